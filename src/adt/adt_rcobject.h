#pragma once
// Intrusive atomic reference counting and the four smart pointers of the system:
// SharedPtr (a shared counted reference), OwnedPtr (the owner's counted reference, which
// disposes the object when released), UniquePtr and AutoPtr (sole owners that delete).

#include "adt/adt_assert.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace adt {

template <typename T>
class SharedPtr;

class RcObject {
public:
    RcObject() noexcept : _refCount(0) {}
    RcObject(const RcObject&) noexcept : _refCount(0) {} // a copy is a new object
    RcObject& operator=(const RcObject&) noexcept { return *this; }
    virtual ~RcObject() = default;

    // Lets the object cut its links (reference cycles) while sharers may still hold it.
    virtual void dispose() {}

    void addRef() noexcept { _refCount.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept
    {
        if (_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int refCount() const noexcept { return _refCount.load(std::memory_order_relaxed); }

    template <typename T>
    static SharedPtr<T> makeSharedFromThis(T* t);

private:
    std::atomic<int32_t> _refCount;
};

template <typename T>
class SharedPtr {
public:
    using element_type = T;

    SharedPtr() noexcept : _ptr(nullptr) {}
    SharedPtr(std::nullptr_t) noexcept : _ptr(nullptr) {}
    explicit SharedPtr(T* p) noexcept : _ptr(p)
    {
        if (_ptr)
            _ptr->addRef();
    }
    SharedPtr(const SharedPtr& other) noexcept : SharedPtr(other._ptr) {}
    SharedPtr(SharedPtr&& other) noexcept : _ptr(other._ptr) { other._ptr = nullptr; }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SharedPtr(const SharedPtr<U>& other) noexcept : SharedPtr(other.get())
    {
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SharedPtr(SharedPtr<U>&& other) noexcept : _ptr(other.detach())
    {
    }
    ~SharedPtr() { reset(); }

    SharedPtr& operator=(const SharedPtr& other) noexcept
    {
        internalAssign(other._ptr);
        return *this;
    }
    SharedPtr& operator=(SharedPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = _ptr;
            _ptr = other._ptr;
            other._ptr = nullptr;
            if (old)
                old->release();
        }
        return *this;
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SharedPtr& operator=(const SharedPtr<U>& other) noexcept
    {
        internalAssign(other.get());
        return *this;
    }
    SharedPtr& operator=(T* p) noexcept
    {
        internalAssign(p);
        return *this;
    }
    SharedPtr& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    // The new object's reference is taken before the old one is released, so assigning the
    // object that is already held is harmless.
    void internalAssign(T* p) noexcept
    {
        if (p)
            p->addRef();
        T* old = _ptr;
        _ptr = p;
        if (old)
            old->release();
    }
    void reset() noexcept
    {
        T* old = _ptr;
        _ptr = nullptr;
        if (old)
            old->release();
    }
    // Gives up the reference without releasing it.
    T* detach() noexcept
    {
        T* p = _ptr;
        _ptr = nullptr;
        return p;
    }

    template <typename U>
    bool castFrom(const SharedPtr<U>& other)
    {
        T* p = other.get() ? dynamic_cast<T*>(other.get()) : nullptr;
        internalAssign(p);
        return p != nullptr;
    }

    T* operator->() const
    {
        ADT_ASSERT(_ptr);
        return _ptr;
    }
    T& operator*() const
    {
        ADT_ASSERT(_ptr);
        return *_ptr;
    }
    T* get() const noexcept { return _ptr; }
    explicit operator bool() const noexcept { return _ptr != nullptr; }
    bool operator==(const SharedPtr& other) const noexcept { return _ptr == other._ptr; }
    bool operator==(const T* p) const noexcept { return _ptr == p; }
    bool operator==(std::nullptr_t) const noexcept { return _ptr == nullptr; }

private:
    T* _ptr;
};

template <typename T>
SharedPtr<T> RcObject::makeSharedFromThis(T* t)
{
    ADT_ASSERT(t != nullptr);
    return SharedPtr<T>(t);
}

// The owner's reference: releasing it disposes the object first, so the object can break
// its links while other SharedPtr holders keep a valid but disposed object.
template <typename T>
class OwnedPtr {
public:
    using element_type = T;

    OwnedPtr() noexcept : _ptr(nullptr) {}
    OwnedPtr(std::nullptr_t) noexcept : _ptr(nullptr) {}
    explicit OwnedPtr(T* p) noexcept : _ptr(p)
    {
        if (_ptr)
            _ptr->addRef();
    }
    OwnedPtr(const OwnedPtr&) = delete;
    OwnedPtr& operator=(const OwnedPtr&) = delete;
    OwnedPtr(OwnedPtr&& other) noexcept : _ptr(other._ptr) { other._ptr = nullptr; }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    OwnedPtr(OwnedPtr<U>&& other) noexcept : _ptr(other.detach())
    {
    }
    OwnedPtr& operator=(OwnedPtr&& other) noexcept
    {
        if (this != &other) {
            free();
            _ptr = other._ptr;
            other._ptr = nullptr;
        }
        return *this;
    }
    ~OwnedPtr() { free(); }

    void free()
    {
        T* old = _ptr;
        _ptr = nullptr;
        if (old) {
            old->dispose();
            old->release();
        }
    }
    T* detach() noexcept
    {
        T* p = _ptr;
        _ptr = nullptr;
        return p;
    }
    // A shared reference to the owned object.
    SharedPtr<T> share() const noexcept { return SharedPtr<T>(_ptr); }

    T* operator->() const
    {
        ADT_ASSERT(_ptr);
        return _ptr;
    }
    T& operator*() const
    {
        ADT_ASSERT(_ptr);
        return *_ptr;
    }
    T* get() const noexcept { return _ptr; }
    explicit operator bool() const noexcept { return _ptr != nullptr; }
    bool operator==(const T* p) const noexcept { return _ptr == p; }
    bool operator==(std::nullptr_t) const noexcept { return _ptr == nullptr; }

private:
    T* _ptr;
};

// Sole owner of an object of any class; assigned only while empty.
template <typename T>
class UniquePtr {
public:
    using element_type = T;

    UniquePtr() noexcept : _ptr(nullptr) {}
    UniquePtr(std::nullptr_t) noexcept : _ptr(nullptr) {}
    explicit UniquePtr(T* p) noexcept : _ptr(p) {}
    UniquePtr(const UniquePtr&) = delete;
    UniquePtr& operator=(const UniquePtr&) = delete;
    UniquePtr(UniquePtr&& other) noexcept : _ptr(other._ptr) { other._ptr = nullptr; }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    UniquePtr(UniquePtr<U>&& other) noexcept : _ptr(other.detach())
    {
    }
    ~UniquePtr() { free(); }

    UniquePtr& operator=(T* p)
    {
        ADT_ASSERT(_ptr == 0);
        _ptr = p;
        return *this;
    }
    UniquePtr& operator=(UniquePtr&& other)
    {
        if (this != &other) {
            ADT_ASSERT(_ptr == 0);
            _ptr = other._ptr;
            other._ptr = nullptr;
        }
        return *this;
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    UniquePtr& operator=(UniquePtr<U>&& other)
    {
        ADT_ASSERT(_ptr == 0);
        _ptr = other.detach();
        return *this;
    }

    void free()
    {
        T* old = _ptr;
        _ptr = nullptr;
        delete old;
    }
    T* detach() noexcept
    {
        T* p = _ptr;
        _ptr = nullptr;
        return p;
    }

    T* operator->()
    {
        ADT_ASSERT(_ptr);
        return _ptr;
    }
    const T* operator->() const
    {
        ADT_ASSERT(_ptr);
        return _ptr;
    }
    T& operator*()
    {
        ADT_ASSERT(_ptr);
        return *_ptr;
    }
    const T& operator*() const
    {
        ADT_ASSERT(_ptr);
        return *_ptr;
    }
    T* get() const noexcept { return _ptr; }
    explicit operator bool() const noexcept { return _ptr != nullptr; }
    bool operator==(std::nullptr_t) const noexcept { return _ptr == nullptr; }

private:
    T* _ptr;
};

template <typename Type>
class AutoPtr {
public:
    AutoPtr() noexcept : m_ptr(nullptr) {}
    explicit AutoPtr(Type* p) noexcept : m_ptr(p) {}
    AutoPtr(AutoPtr& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    AutoPtr(AutoPtr&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    ~AutoPtr() { Free(); }

    AutoPtr& operator=(Type* p)
    {
        ADT_ASSERT(m_ptr==0);
        m_ptr = p;
        return *this;
    }
    AutoPtr& operator=(AutoPtr& other)
    {
        if (this != &other) {
            ADT_ASSERT(m_ptr==0);
            m_ptr = other.m_ptr;
            other.m_ptr = nullptr;
        }
        return *this;
    }

    void Free()
    {
        Type* old = m_ptr;
        m_ptr = nullptr;
        delete old;
    }
    Type* Detach() noexcept
    {
        Type* p = m_ptr;
        m_ptr = nullptr;
        return p;
    }
    Type* operator->() const
    {
        ADT_ASSERT(m_ptr);
        return m_ptr;
    }
    Type& operator*() const
    {
        ADT_ASSERT(m_ptr);
        return *m_ptr;
    }
    Type* get() const noexcept { return m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }

    Type* m_ptr;
};

template <typename T, typename... Args>
SharedPtr<T> makeShared(Args&&... args)
{
    return SharedPtr<T>(new T(std::forward<Args>(args)...));
}

template <typename T, typename... Args>
OwnedPtr<T> makeOwned(Args&&... args)
{
    return OwnedPtr<T>(new T(std::forward<Args>(args)...));
}

template <typename T, typename... Args>
UniquePtr<T> makeUnique(Args&&... args)
{
    return UniquePtr<T>(new T(std::forward<Args>(args)...));
}

} // namespace adt
