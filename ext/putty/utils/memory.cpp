// Overflow-checked allocation with a single out-of-memory exit, wiping and
// constant-time comparison.
#include "putty/misc.h"

#include "adt/adt_exception.h"

#include <cassert>
#include <cstdlib>

void out_of_memory(void)
{
    throw adt::Exception("eddsa: out of memory");
}

void *safemalloc(size_t factor1, size_t factor2, size_t addend)
{
    if (factor1 > SIZE_MAX / (factor2 ? factor2 : 1))
        out_of_memory();
    size_t product = factor1 * factor2;
    if (addend > SIZE_MAX - product)
        out_of_memory();
    size_t size = product + addend;
    if (size == 0)
        size = 1;
    void *p = malloc(size);
    if (!p)
        out_of_memory();
    return p;
}

void *saferealloc(void *ptr, size_t count, size_t size)
{
    if (!size || count > (size_t)INT32_MAX / size)
        out_of_memory();
    size_t total = count * size;
    void *p = ptr ? realloc(ptr, total ? total : 1) : malloc(total ? total : 1);
    if (!p)
        out_of_memory();
    return p;
}

void safefree(void *ptr)
{
    if (ptr)
        free(ptr);
}

void *safegrowarray(void *ptr, size_t *allocated, size_t eltsize, size_t oldlen, size_t extralen,
                    bool secret)
{
    assert(eltsize > 0);
    const size_t maxsize = SIZE_MAX / eltsize;
    size_t oldsize = *allocated;
    assert(oldsize <= maxsize);
    assert(oldlen <= maxsize);
    assert(extralen <= maxsize - oldlen);

    if (oldsize > oldlen + extralen)
        return ptr;

    size_t increment = (oldlen + extralen) - oldsize;
    if (increment < 256 / eltsize)
        increment = 256 / eltsize;
    if (increment < oldsize / 16)
        increment = oldsize / 16;
    if (increment > maxsize - oldsize)
        increment = maxsize - oldsize;
    size_t newsize = oldsize + increment;

    void *toret;
    if (secret) {
        toret = safemalloc(newsize, eltsize, 0);
        if (oldsize) {
            memcpy(toret, ptr, oldsize * eltsize);
            smemclr(ptr, oldsize * eltsize);
            sfree(ptr);
        }
    } else {
        toret = saferealloc(ptr, newsize, eltsize);
    }
    *allocated = newsize;
    return toret;
}

// Reached through a volatile pointer after zeroing, so the compiler cannot
// prove the zeroed bytes are dead.
static void no_op(void *, size_t) {}
static void (*const volatile maybe_read)(void *, size_t) = no_op;

void smemclr(void *ptr, size_t len)
{
    if (!ptr || !len)
        return;
    memset(ptr, 0, len);
    maybe_read(ptr, len);
}

bool smemeq(const void *av, const void *bv, size_t len)
{
    const unsigned char *a = (const unsigned char *)av, *b = (const unsigned char *)bv;
    unsigned val = 0;
    for (size_t i = 0; i < len; i++)
        val |= a[i] ^ b[i];
    // (val - 1) has bit 8 set exactly when val was 0 (val < 256).
    return (bool)(1 & ((val - 1) >> 8));
}

void memxor(unsigned char *out, const unsigned char *a, const unsigned char *b, size_t len)
{
    // Word at a time; memcpy keeps it safe for any alignment and for out
    // being the same buffer as a or b.
    size_t i = 0;
    for (; i + 8 <= len; i += 8) {
        uint64_t x, y;
        memcpy(&x, a + i, 8);
        memcpy(&y, b + i, 8);
        x ^= y;
        memcpy(out + i, &x, 8);
    }
    for (; i < len; i++)
        out[i] = a[i] ^ b[i];
}

void burnstr(char *string)
{
    if (string) {
        smemclr(string, strlen(string));
        sfree(string);
    }
}
