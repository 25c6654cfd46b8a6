// The buffering around a block compression function, shared by the SHA
// implementations: data is copied into the block buffer in runs as large as
// the free space allows, each full buffer compressed where it lies.
#pragma once

#include "putty/ssh.h"

#include <cassert>

// One object layout per family: chaining state, buffer and counters, the
// object's own sink, and the ssh_hash header last.
template <class Word, size_t NWORDS, size_t BLOCKLEN> struct sha_object {
    Word h[NWORDS];
    unsigned char block[BLOCKLEN];
    size_t used;
    uint64_t lenhi, lenlo;  // 32-bit-word hashes count bytes in lenlo only
    BinarySink_IMPLEMENTATION;
    ssh_hash hash;
};

template <class Obj> static inline Obj *sha_from_hash(ssh_hash *hash)
{
    return (Obj *)((char *)hash - offsetof(Obj, hash));
}

// Selects the first available candidate of a null-terminated list.
static inline ssh_hash *sha_select_from(const ssh_hashalg *const *list)
{
    for (size_t i = 0; list[i]; i++) {
        const sha_impl_extra *extra = (const sha_impl_extra *)list[i]->extra;
        // The check is pure, so two threads filling the cache at once store
        // the same answer; the atomics only order the two stores.
        if (!__atomic_load_n(&extra->cache->check_done, __ATOMIC_ACQUIRE)) {
            __atomic_store_n(&extra->cache->is_available, extra->check_available(), __ATOMIC_RELAXED);
            __atomic_store_n(&extra->cache->check_done, true, __ATOMIC_RELEASE);
        }
        if (__atomic_load_n(&extra->cache->is_available, __ATOMIC_RELAXED))
            return ssh_hash_new(list[i]);
    }
    return nullptr;
}

bool cpu_has_sha_ni(void);
