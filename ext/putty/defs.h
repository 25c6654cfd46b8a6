// Basic types shared by the cryptographic code: byte views, forward
// declarations of the sink, source, buffer and algorithm records.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A non-owning view of bytes. Empty views made by the readers point at a
// static empty string, never at null.
struct ptrlen {
    const void *ptr;
    size_t len;
};

struct BinarySink;
struct BinarySource;
struct strbuf;
struct seat_dialog_text;

struct ssh_hashalg;
struct ssh_hash;
struct ssh2_macalg;
struct ssh2_mac;
struct cipher_vtable;
struct cipher_object;
struct cipher_list;

#define lenof(x) (sizeof((x)) / sizeof(*(x)))

static inline ptrlen make_ptrlen(const void *ptr, size_t len)
{
    ptrlen pl = {ptr, len};
    return pl;
}

static inline ptrlen ptrlen_from_asciz(const char *str)
{
    return make_ptrlen(str, strlen(str));
}

#define PTRLEN_LITERAL(stringlit) make_ptrlen("" stringlit, sizeof(stringlit) - 1)
#define PTRLEN_DECL_LITERAL(stringlit) {"" stringlit, sizeof(stringlit) - 1}

// For "%.*s" with a ptrlen argument.
#define PTRLEN_PRINTF(pl) string_length_for_printf((pl).len), (const char *)(pl).ptr
