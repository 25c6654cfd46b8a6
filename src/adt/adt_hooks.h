#pragma once
// A lower layer reaches an upper one through hooks: a function pointer, or a structure of
// them, that the upper layer sets at start-up and tests replace. Every hook registers here
// once, with its value at registration as its default, so that all hooks of the process can
// be put back at once (a test's scoped guard does that when the test ends).

#include <cstddef>
#include <memory>
#include <type_traits>

namespace adt {

class HookRegistry {
public:
    // Records the hook's current value as its default. Registering it again does nothing.
    template <class T>
    static void Register(T& hook, const char* name)
    {
        static_assert(std::is_trivially_copyable_v<T>, "a hook is copied byte for byte");
        RegisterBytes(&hook, sizeof(T), name);
    }
    // Puts one hook back to its default; nothing for a hook never registered.
    template <class T>
    static void Reset(T& hook)
    {
        ResetBytes(&hook);
    }
    // Puts every registered hook back to its default.
    static void ResetAll();
    static size_t Count();

    // The values of every registered hook at one moment.
    class Snapshot {
    public:
        Snapshot();
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

        // Writes the saved values back; a hook registered after the snapshot gets its default.
        void Restore() const;

    private:
        struct Saved;
        std::unique_ptr<Saved> _saved;
    };

private:
    static void RegisterBytes(void* hook, size_t size, const char* name);
    static void ResetBytes(void* hook);
};

// Registers a hook during static initialisation, next to its definition:
//   static const adt::HookRegistrar registrar(hookVariable, "ns::hookVariable");
class HookRegistrar {
public:
    template <class T>
    HookRegistrar(T& hook, const char* name)
    {
        HookRegistry::Register(hook, name);
    }
};

} // namespace adt
