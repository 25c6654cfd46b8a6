#include "adt/adt_hooks.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace adt {

namespace {

struct Entry {
    void* hook;
    size_t size;
    const char* name;
    std::vector<unsigned char> defaults;
};

// Function-local so that hooks registering from other libraries' static initialisers find
// it constructed, whatever the order of initialisation.
struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
};

Registry& registry()
{
    static Registry* r = new Registry; // never destroyed: hooks may reset during exit
    return *r;
}

Entry* find(Registry& r, const void* hook)
{
    for (Entry& e : r.entries)
        if (e.hook == hook)
            return &e;
    return nullptr;
}

} // namespace

void HookRegistry::RegisterBytes(void* hook, size_t size, const char* name)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (find(r, hook))
        return;
    const auto* bytes = static_cast<const unsigned char*>(hook);
    r.entries.push_back(Entry{hook, size, name, std::vector<unsigned char>(bytes, bytes + size)});
}

void HookRegistry::ResetBytes(void* hook)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (Entry* e = find(r, hook))
        memcpy(e->hook, e->defaults.data(), e->size);
}

void HookRegistry::ResetAll()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (Entry& e : r.entries)
        memcpy(e.hook, e.defaults.data(), e.size);
}

size_t HookRegistry::Count()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.entries.size();
}

struct HookRegistry::Snapshot::Saved {
    // Parallel to the registry's entries at the time of the snapshot; entries are only ever
    // appended, so index i still names the same hook later.
    std::vector<std::vector<unsigned char>> values;
};

HookRegistry::Snapshot::Snapshot() : _saved(new Saved)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    _saved->values.reserve(r.entries.size());
    for (const Entry& e : r.entries) {
        const auto* bytes = static_cast<const unsigned char*>(e.hook);
        _saved->values.emplace_back(bytes, bytes + e.size);
    }
}

HookRegistry::Snapshot::~Snapshot() = default;

void HookRegistry::Snapshot::Restore() const
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (size_t i = 0; i < r.entries.size(); ++i) {
        Entry& e = r.entries[i];
        const std::vector<unsigned char>& value = i < _saved->values.size() ? _saved->values[i] : e.defaults;
        memcpy(e.hook, value.data(), e.size);
    }
}

} // namespace adt
