// Picks the first available AES implementation for a selector record.
#include "aes.h"

#include <cassert>
#include <cstdlib>

cipher_object *aes_select(const cipher_vtable *alg)
{
    const cipher_vtable *const *candidates = (const cipher_vtable *const *)alg->extra;
    for (size_t i = 0; candidates[i]; i++) {
        const aes_impl_extra *extra = (const aes_impl_extra *)candidates[i]->extra;
        // The check is pure, so two threads filling the cache at once store
        // the same answer; the atomics only order the two stores.
        if (!__atomic_load_n(&extra->cache->known, __ATOMIC_ACQUIRE)) {
            __atomic_store_n(&extra->cache->available, extra->check_available(), __ATOMIC_RELAXED);
            __atomic_store_n(&extra->cache->known, true, __ATOMIC_RELEASE);
        }
        if (__atomic_load_n(&extra->cache->available, __ATOMIC_RELAXED))
            return candidates[i]->create(candidates[i]);
    }
    assert(false && "aes_select ran off the end of its list");
    abort();
}
