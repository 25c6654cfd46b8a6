// Memory, string and buffer utilities of the cryptographic code.
#pragma once

#include "putty/defs.h"

// ---- Allocation. Nothing here returns null: exhaustion ends in
// out_of_memory(), which throws the system's out-of-memory exception.

// Throws adt::Exception with the text "eddsa: out of memory".
[[noreturn]] void out_of_memory(void);

void *safemalloc(size_t factor1, size_t factor2, size_t addend);
void *saferealloc(void *ptr, size_t count, size_t size);
void safefree(void *ptr);
void *safegrowarray(void *ptr, size_t *allocated, size_t eltsize, size_t oldlen, size_t extralen,
                    bool secret);

#define snew(type) ((type *)safemalloc(1, sizeof(type), 0))
#define snewn(n, type) ((type *)safemalloc((n), sizeof(type), 0))
#define snew_plus(type, extra) ((type *)safemalloc(1, sizeof(type), (extra)))
#define snew_plus_get_aux(ptr) ((void *)((ptr) + 1))
#define sresize(ptr, n, type) ((type *)saferealloc((ptr), (n), sizeof(type)))
#define sfree safefree

// Make room in 'array' (with 'size' elements allocated) for oldlen + extralen
// elements, keeping at least one spare element beyond them.
#define sgrowarrayn(array, size, oldlen, extralen)                                                 \
    ((array) = (decltype(array))safegrowarray((array), &(size), sizeof(*(array)), (oldlen),        \
                                              (extralen), false))
#define sgrowarray(array, size, index) sgrowarrayn(array, size, index, 1)
#define sgrowarrayn_nm(array, size, oldlen, extralen)                                              \
    ((array) = (decltype(array))safegrowarray((array), &(size), sizeof(*(array)), (oldlen),        \
                                              (extralen), true))
#define sgrowarray_nm(array, size, index) sgrowarrayn_nm(array, size, index, 1)

// ---- Wiping and comparison.

void smemclr(void *ptr, size_t len);
bool smemeq(const void *a, const void *b, size_t len);
void memxor(unsigned char *out, const unsigned char *a, const unsigned char *b, size_t len);
void burnstr(char *string);

// ---- Strings (every result is the caller's, freed with sfree).

char *dupstr(const char *s);
char *dupcat_fn(const char *s1, ...);
#define dupcat(...) dupcat_fn(__VA_ARGS__, (const char *)nullptr)
char *dupprintf(const char *fmt, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 1, 2)))
#endif
    ;
char *dupvprintf(const char *fmt, va_list ap);
int string_length_for_printf(size_t len);
bool ptrlen_eq_string(ptrlen pl, const char *str);
bool ptrlen_eq_ptrlen(ptrlen pl1, ptrlen pl2);
char *mkstr(ptrlen pl);

// ---- Byte order.

static inline uint32_t GET_32BIT_MSB_FIRST(const void *vp)
{
    const uint8_t *p = (const uint8_t *)vp;
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}
static inline void PUT_32BIT_MSB_FIRST(void *vp, uint32_t v)
{
    uint8_t *p = (uint8_t *)vp;
    p[0] = (uint8_t)(v >> 24), p[1] = (uint8_t)(v >> 16), p[2] = (uint8_t)(v >> 8), p[3] = (uint8_t)v;
}
static inline uint32_t GET_32BIT_LSB_FIRST(const void *vp)
{
    const uint8_t *p = (const uint8_t *)vp;
    return ((uint32_t)p[3] << 24) | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
}
static inline void PUT_32BIT_LSB_FIRST(void *vp, uint32_t v)
{
    uint8_t *p = (uint8_t *)vp;
    p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8), p[2] = (uint8_t)(v >> 16), p[3] = (uint8_t)(v >> 24);
}
static inline uint64_t GET_64BIT_MSB_FIRST(const void *vp)
{
    const uint8_t *p = (const uint8_t *)vp;
    return ((uint64_t)GET_32BIT_MSB_FIRST(p) << 32) | GET_32BIT_MSB_FIRST(p + 4);
}
static inline void PUT_64BIT_MSB_FIRST(void *vp, uint64_t v)
{
    uint8_t *p = (uint8_t *)vp;
    PUT_32BIT_MSB_FIRST(p, (uint32_t)(v >> 32));
    PUT_32BIT_MSB_FIRST(p + 4, (uint32_t)v);
}
static inline uint64_t GET_64BIT_LSB_FIRST(const void *vp)
{
    const uint8_t *p = (const uint8_t *)vp;
    return ((uint64_t)GET_32BIT_LSB_FIRST(p + 4) << 32) | GET_32BIT_LSB_FIRST(p);
}
static inline void PUT_64BIT_LSB_FIRST(void *vp, uint64_t v)
{
    uint8_t *p = (uint8_t *)vp;
    PUT_32BIT_LSB_FIRST(p, (uint32_t)v);
    PUT_32BIT_LSB_FIRST(p + 4, (uint32_t)(v >> 32));
}
static inline uint16_t GET_16BIT_MSB_FIRST(const void *vp)
{
    const uint8_t *p = (const uint8_t *)vp;
    return (uint16_t)((p[0] << 8) | p[1]);
}
static inline void PUT_16BIT_MSB_FIRST(void *vp, uint16_t v)
{
    uint8_t *p = (uint8_t *)vp;
    p[0] = (uint8_t)(v >> 8), p[1] = (uint8_t)v;
}

// ---- Base64 atoms: 1 to 3 bytes <-> 4 characters.

void base64_encode_atom(const unsigned char *data, int n, char *out);
int base64_decode_atom(const char *atom, unsigned char *out);

// ---- Clock: wall-clock milliseconds; only differences mean anything.

unsigned long getticks(void);

// ---- Display items built for a dialog: pairs of a type and an owned text.

struct seat_dialog_text_item {
    int type;
    char *text;
};
struct seat_dialog_text {
    size_t nitems, itemsize;
    seat_dialog_text_item *items;
};
enum {
    SDT_MORE_INFO_KEY = 6,
    SDT_MORE_INFO_VALUE_SHORT = 7,
};
seat_dialog_text *seat_dialog_text_new(void);
void seat_dialog_text_free(seat_dialog_text *sdt);
char *seat_dialog_text_append(seat_dialog_text *sdt, int type, const char *fmt, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// strbuf lives with the marshalling code, since it is a sink.
#include "putty/marshal.h"
