// Picks the first available AES implementation for a selector record.
#include "aes.h"

#include <cassert>
#include <cstdlib>

cipher_object *aes_select(const cipher_vtable *alg)
{
    const cipher_vtable *const *candidates = (const cipher_vtable *const *)alg->extra;
    for (size_t i = 0; candidates[i]; i++) {
        const aes_impl_extra *extra = (const aes_impl_extra *)candidates[i]->extra;
        if (!extra->cache->known) {
            extra->cache->available = extra->check_available();
            extra->cache->known = true;
        }
        if (extra->cache->available)
            return candidates[i]->create(candidates[i]);
    }
    assert(false && "aes_select ran off the end of its list");
    abort();
}
