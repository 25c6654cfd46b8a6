#pragma once
// Text types of the whole system: LongString (shared copy-on-write text, one pointer wide),
// StringBuffer (growable text being built), StringView (non-owning pointer and length),
// SimpleDecimal (how doubles print) and helpers on fixed character buffers.
// Text is UTF-8 unless a name says Ansi (Windows-1251).

#include "adt/adt_assert.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace adt {

class LongString;
class StringBuffer;
class StringView;

// Header in front of the text of a LongString block; the text follows it and ends with NUL.
struct StringBlockHeader {
    std::atomic<int32_t> refCount;
    int32_t length;
};

namespace detail {
struct EmptyLongStringBlock {
    StringBlockHeader header;
    char text[8];
};
extern EmptyLongStringBlock emptyLongString;
} // namespace detail

class LongString {
public:
    LongString() noexcept : _str(getEmptyString()) {}
    LongString(const LongString& other) noexcept : _str(other._str) { header(_str)->refCount.fetch_add(1, std::memory_order_relaxed); }
    LongString(LongString&& other) noexcept : _str(other._str) { other._str = getEmptyString(); }
    LongString(const char* str);
    LongString(const char* str, int len);
    LongString(StringView view);
    LongString(const StringBuffer& buffer);
    ~LongString() { FreeString(_str); }

    LongString& operator=(const LongString& other) noexcept
    {
        char* old = _str;
        header(other._str)->refCount.fetch_add(1, std::memory_order_relaxed);
        _str = other._str;
        FreeString(old);
        return *this;
    }
    LongString& operator=(LongString&& other) noexcept
    {
        if (this != &other) {
            char* old = _str;
            _str = other._str;
            other._str = getEmptyString();
            FreeString(old);
        }
        return *this;
    }
    LongString& operator=(const char* str) { Assign(str); return *this; }
    LongString& operator=(const StringBuffer& buffer);
    LongString& operator+=(const StringBuffer& buffer);
    LongString& operator+=(const LongString& other) { Add(other.c_str(), other.Length()); return *this; }
    LongString& operator+=(const char* str) { Add(str); return *this; }

    void Assign(const char* str);
    void Assign(const char* str, int len);
    void Assign(const wchar_t* str, int len); // Ansi: one byte per wide character
    void Add(const char* str);
    void Add(const char* str, int len);
    void Clear();
    void SetLength(int len);
    void Unique();

    int Length() const noexcept { return header(_str)->length; }
    bool IsEmpty() const noexcept { return Length() == 0; }
    const char* c_str() const noexcept { return _str; }
    bool Equals(const LongString& other) const;

    void LowerCase();
    void UpperCase();

    bool ValidIndex(int index) const noexcept { return static_cast<unsigned>(index) < static_cast<unsigned>(Length()); }
    char& operator[](int index)
    {
        ADT_ASSERT(ValidIndex(index));
        return _str[index];
    }
    char operator[](int index) const
    {
        ADT_ASSERT(ValidIndex(index));
        return _str[index];
    }

    // Conveniences.
    const char* begin() const noexcept { return _str; }
    const char* end() const noexcept { return _str + Length(); }
    std::string_view view() const noexcept { return {_str, static_cast<size_t>(Length())}; }
    int RefCount() const noexcept { return header(_str)->refCount.load(std::memory_order_relaxed); }
    void Swap(LongString& other) noexcept { char* t = _str; _str = other._str; other._str = t; }

    static char* getEmptyString() noexcept
    {
        detail::emptyLongString.header.refCount.fetch_add(1, std::memory_order_relaxed);
        return detail::emptyLongString.text;
    }
    static char* AllocString(int len);
    static char* ReallocString(char* str, int len);
    static void FreeString(char* str) noexcept
    {
        if (header(str)->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            freeBlock(str);
    }

private:
    static StringBlockHeader* header(const char* str) noexcept
    {
        return reinterpret_cast<StringBlockHeader*>(const_cast<char*>(str) - sizeof(StringBlockHeader));
    }
    static void freeBlock(char* str) noexcept;

    char* _str;
};

bool operator==(const LongString& a, const LongString& b);
bool operator==(const LongString& a, const char* b);
inline bool operator!=(const LongString& a, const LongString& b) { return !(a == b); }
// Bytewise order (for sorting).
bool operator<(const LongString& a, const LongString& b);

class StringBuffer {
public:
    StringBuffer() noexcept : _data(emptyData()), _usedCount(0), _freeCount(0) {}
    explicit StringBuffer(int capacity);
    StringBuffer(const StringBuffer& other);
    StringBuffer(StringBuffer&& other) noexcept : StringBuffer() { Swap(other); }
    StringBuffer& operator=(const StringBuffer& other);
    StringBuffer& operator=(StringBuffer&& other) noexcept { Swap(other); return *this; }
    ~StringBuffer();

    void Clear();
    void Swap(StringBuffer& other) noexcept;
    void ReallocBuffer(int minLen);

    StringBuffer& Append(const char* str, size_t len)
    {
        // Fits without growing: the source cannot overlap the free room it is copied to.
        if (len - 1 < static_cast<size_t>(_freeCount)) {
            memcpy(_data + _usedCount, str, len);
            _usedCount += static_cast<int32_t>(len);
            _freeCount -= static_cast<int32_t>(len);
            _data[_usedCount] = 0;
            return *this;
        }
        return appendSlow(str, len);
    }
    StringBuffer& Append(const char* str);
    StringBuffer& Space();
    StringBuffer& Delimiter();

    StringBuffer& operator<<(char c)
    {
        if (_freeCount >= 1) {
            _data[_usedCount++] = c;
            --_freeCount;
            _data[_usedCount] = 0;
            return *this;
        }
        return appendSlow(&c, 1);
    }
    StringBuffer& operator<<(int v);
    StringBuffer& operator<<(long v);
    StringBuffer& operator<<(long long v);
    StringBuffer& operator<<(unsigned int v);
    StringBuffer& operator<<(unsigned long v);
    StringBuffer& operator<<(unsigned long long v);
    StringBuffer& operator<<(double v);
    StringBuffer& operator<<(const LongString& s) { return Append(s.c_str(), static_cast<size_t>(s.Length())); }
    StringBuffer& operator<<(const char* s) { return Append(s); }
    StringBuffer& operator<<(StringView v);
    StringBuffer& operator<<(const StringBuffer& b) { return Append(b._data, static_cast<size_t>(b._usedCount)); }

    bool operator==(StringView v) const;
    bool Equals(const StringBuffer& other) const;

    char& operator[](int index)
    {
        ADT_ASSERT(index>=0 && index<Length());
        return _data[index];
    }

    const char* Begin() const noexcept { return _data; }
    char* Begin() noexcept { return _data; }
    const char* c_str() const noexcept { return _data; }
    int Length() const noexcept { return _usedCount; }
    bool IsEmpty() const noexcept { return _usedCount == 0; }
    int FreeCount() const noexcept { return _freeCount; }
    // Bytes allocated (0 while nothing was allocated).
    int Capacity() const noexcept { return _data == emptyData() ? 0 : _usedCount + _freeCount + 1; }
    std::string_view view() const noexcept { return {_data, static_cast<size_t>(_usedCount)}; }

private:
    static char* emptyData() noexcept;
    StringBuffer& appendSlow(const char* str, size_t len);

    char* _data;
    int32_t _usedCount;
    int32_t _freeCount;
};

class StringView {
public:
    constexpr StringView() noexcept : _ptr(nullptr), _len(0) {}
    constexpr StringView(const char* ptr, size_t len) noexcept : _ptr(ptr), _len(len) {}
    StringView(const char* str) noexcept : _ptr(str), _len(str ? strlen(str) : 0) {}
    StringView(const LongString& s) noexcept : _ptr(s.c_str()), _len(static_cast<size_t>(s.Length())) {}
    StringView(const StringBuffer& b) noexcept : _ptr(b.Begin()), _len(static_cast<size_t>(b.Length())) {}
    constexpr StringView(std::string_view v) noexcept : _ptr(v.data()), _len(v.size()) {}
    StringView& operator=(const char* str) noexcept
    {
        _ptr = str;
        _len = str ? strlen(str) : 0;
        return *this;
    }

    size_t size() const noexcept { return _len; }
    bool isEmpty() const noexcept { return _len == 0; }
    const char* data() const noexcept { return _ptr; }
    const char* begin() const noexcept { return _ptr; }
    const char* end() const noexcept { return _ptr + _len; }
    char operator[](size_t i) const noexcept { return _ptr[i]; }
    std::string_view view() const noexcept { return _len ? std::string_view(_ptr, _len) : std::string_view(); }

    void trimLeft();
    void trimRight();
    void trim();
    void trimEol();
    void removePrefix(const char* p);
    void removePrefix(size_t n);
    void removeSuffix(const char* p);
    void removeSuffix(size_t n);

    StringView first(size_t n) const;
    StringView first(const char* p) const;
    StringView last(size_t n) const;
    StringView last(const char* p) const;
    StringView substr(size_t pos, size_t n) const;
    StringView substr(const char* p, size_t n) const;

    const char* find(char c) const;
    const char* rfind(char c) const;
    bool contains(char c) const { return find(c) != nullptr; }
    const char* find(StringView needle) const;
    const char* find(const char* needle) const { return find(StringView(needle)); }
    const char* findNewLine() const;
    void extractLine();

    bool startsWith(char c) const { return _len > 0 && _ptr[0] == c; }
    bool endsWith(char c) const { return _len > 0 && _ptr[_len - 1] == c; }
    bool startsWith(StringView prefix) const;
    bool startsWith(const char* prefix) const { return startsWith(StringView(prefix)); }
    bool endsWith(StringView suffix) const;
    bool endsWith(const char* suffix) const { return endsWith(StringView(suffix)); }

    bool equals(StringView other) const;
    bool operator==(StringView other) const { return equals(other); }
    bool operator==(const char* other) const { return equals(StringView(other)); }
    bool operator==(const LongString& other) const { return equals(StringView(other)); }
    bool equalsIgnoreCase(StringView other) const;
    bool equalsIgnoreCase(const char* other) const { return equalsIgnoreCase(StringView(other)); }
    const char* findIgnoreCase(StringView needle) const;
    const char* findIgnoreCase(const char* needle) const { return findIgnoreCase(StringView(needle)); }

private:
    const char* _ptr;
    uint64_t _len;
};

inline LongString::LongString(StringView view) : LongString(view.data(), static_cast<int>(view.size())) {}
inline StringBuffer& StringBuffer::operator<<(StringView v) { return Append(v.data(), v.size()); }

// A decimal value mantissa x 10^exponent; decides how doubles print.
class SimpleDecimal {
public:
    static constexpr short kInfinity = 0x7FFF;
    static constexpr short kNaN = -0x8000;

    SimpleDecimal() noexcept : _mantissa(0), _exponent(0) {}
    SimpleDecimal(double v) { assign(v); }
    SimpleDecimal(long mantissa, short exponent) noexcept : _mantissa(mantissa), _exponent(exponent) {}
    SimpleDecimal(const SimpleDecimal&) = default;
    SimpleDecimal& operator=(const SimpleDecimal&) = default;
    SimpleDecimal& operator=(double v) { assign(v); return *this; }

    void assign(double v);
    void normalize();
    bool isFinite() const noexcept { return _exponent != kInfinity && _exponent != kNaN; }
    bool isNaN() const noexcept { return _exponent == kNaN; }
    double toDouble() const;
    void toString(StringBuffer& out) const;
    void finiteToString(StringBuffer& out) const;

    long mantissa() const noexcept { return _mantissa; }
    short exponent() const noexcept { return _exponent; }

private:
    int64_t _mantissa;
    int16_t _exponent;
};

// A fixed character array held by value: room for size characters and the terminator.
template <int size>
class String {
public:
    String() noexcept { _data[0] = 0; }
    char& operator[](int index)
    {
        ADT_ASSERT(index<size);
        return _data[index];
    }
    char operator[](int index) const
    {
        ADT_ASSERT(index<size);
        return _data[index];
    }
    char* data() noexcept { return _data; }
    const char* c_str() const noexcept { return _data; }
    static constexpr int capacity() noexcept { return size; }

private:
    char _data[size + 1];
};

// 16-bit text block laid out like the LongString block.
class Utf16String {
public:
    struct Header {
        std::atomic<int32_t> refCount;
        uint32_t length;
    };

    static char16_t* allocString(size_t len);
    static char16_t* reallocString(char16_t* units, size_t len);
    static void freeString(char16_t* units) noexcept;
    static size_t length(const char16_t* units) noexcept { return header(units)->length; }

private:
    static Header* header(const char16_t* units) noexcept
    {
        return reinterpret_cast<Header*>(reinterpret_cast<char*>(const_cast<char16_t*>(units)) - sizeof(Header));
    }
};

// Helpers on fixed character buffers.
void cstrAppend(char* dest, size_t destSize, const char* src);
void cstrAppend(char* dest, size_t destSize, char c);
void cstrAppend(char* dest, size_t destSize, StringView src);
void cstrAppend(char* dest, size_t destSize, const LongString& src);
void cstrAssign(char* dest, size_t destSize, const char* src);
void AddToString(char* dest, const char* src, unsigned size);
void AddToString(char* dest, char c, unsigned size);
void AssignString(char* dest, const char* src, unsigned size);
int StringCompare(const char* a, const char* b);
String<8> Hexify(unsigned value);
void doubleToString(StringBuffer& out, double value);
void StringToLower(char* str);

} // namespace adt
