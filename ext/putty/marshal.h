// Byte sinks and sources of the SSH wire encoding (big-endian integers,
// strings with a 32-bit length prefix) and the growable buffer strbuf.
#pragma once

#include "putty/defs.h"

// The sink record, embedded in each implementing object. binarysink_ points
// at the sink itself, so an object that delegates to another object's sink
// (a MAC writing into its hash) can hold just that pointer under the same
// member name.
struct BinarySink {
    void (*write)(BinarySink *sink, const void *data, size_t len);
    void (*writefmtv)(BinarySink *sink, const char *fmt, va_list ap);
    BinarySink *binarysink_;
};

// In an implementing struct: BinarySink_IMPLEMENTATION; then BinarySink_INIT.
#define BinarySink_IMPLEMENTATION BinarySink binarysink_[1]
#define BinarySink_DELEGATE_IMPLEMENTATION BinarySink *binarysink_
#define BinarySink_INIT(obj, writefn)                                                              \
    ((obj)->binarysink_->write = (writefn), (obj)->binarysink_->writefmtv = nullptr,               \
     (obj)->binarysink_->binarysink_ = (obj)->binarysink_)
#define BinarySink_DELEGATE_INIT(obj, othersink) ((obj)->binarysink_ = BinarySink_UPCAST(othersink))

// The implementing object's address from its sink: the sink is a member at
// a fixed place.
#define BinarySink_DOWNCAST(sink, type)                                                            \
    ((type *)((char *)(sink) - offsetof(type, binarysink_)))

static inline BinarySink *BinarySink_UPCAST(BinarySink *bs) { return bs->binarysink_; }
template <class T> static inline BinarySink *BinarySink_UPCAST(T *obj)
{
    return obj->binarysink_->binarysink_;
}

void BinarySink_put_data(BinarySink *bs, const void *data, size_t len);
void BinarySink_put_datapl(BinarySink *bs, ptrlen pl);
void BinarySink_put_byte(BinarySink *bs, unsigned char val);
void BinarySink_put_bool(BinarySink *bs, bool val);
void BinarySink_put_uint16(BinarySink *bs, unsigned long val);
void BinarySink_put_uint32(BinarySink *bs, unsigned long val);
void BinarySink_put_uint64(BinarySink *bs, uint64_t val);
void BinarySink_put_string(BinarySink *bs, const void *data, size_t len);
void BinarySink_put_stringpl(BinarySink *bs, ptrlen pl);
void BinarySink_put_stringz(BinarySink *bs, const char *str);
void BinarySink_put_stringsb(BinarySink *bs, strbuf *buf);
void BinarySink_put_padding(BinarySink *bs, size_t len, unsigned char padbyte);
void BinarySink_put_fmt(BinarySink *bs, const char *fmt, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 2, 3)))
#endif
    ;
void BinarySink_put_fmtv(BinarySink *bs, const char *fmt, va_list ap);
void BinarySink_put_c_string_literal(BinarySink *bs, ptrlen str);
// Little-endian forms used by Argon2's parameter encoding.
void BinarySink_put_uint32_le(BinarySink *bs, unsigned long val);
void BinarySink_put_stringpl_le(BinarySink *bs, ptrlen pl);

// Short forms taking any sink-implementing object (strbuf, ssh_hash, ssh2_mac,
// a bare BinarySink).
#define put_data(bs, data, len) BinarySink_put_data(BinarySink_UPCAST(bs), data, len)
#define put_datapl(bs, pl) BinarySink_put_datapl(BinarySink_UPCAST(bs), pl)
#define put_datalit(bs, lit) BinarySink_put_data(BinarySink_UPCAST(bs), lit, sizeof(lit) - 1)
#define put_byte(bs, v) BinarySink_put_byte(BinarySink_UPCAST(bs), v)
#define put_bool(bs, v) BinarySink_put_bool(BinarySink_UPCAST(bs), v)
#define put_uint16(bs, v) BinarySink_put_uint16(BinarySink_UPCAST(bs), v)
#define put_uint32(bs, v) BinarySink_put_uint32(BinarySink_UPCAST(bs), v)
#define put_uint64(bs, v) BinarySink_put_uint64(BinarySink_UPCAST(bs), v)
#define put_string(bs, data, len) BinarySink_put_string(BinarySink_UPCAST(bs), data, len)
#define put_stringpl(bs, pl) BinarySink_put_stringpl(BinarySink_UPCAST(bs), pl)
#define put_stringz(bs, s) BinarySink_put_stringz(BinarySink_UPCAST(bs), s)
#define put_stringsb(bs, sb) BinarySink_put_stringsb(BinarySink_UPCAST(bs), sb)
#define put_padding(bs, len, b) BinarySink_put_padding(BinarySink_UPCAST(bs), len, b)
#define put_fmt(bs, ...) BinarySink_put_fmt(BinarySink_UPCAST(bs), __VA_ARGS__)
#define put_fmtv(bs, fmt, ap) BinarySink_put_fmtv(BinarySink_UPCAST(bs), fmt, ap)
#define put_c_string_literal(bs, pl) BinarySink_put_c_string_literal(BinarySink_UPCAST(bs), pl)
#define put_uint32_le(bs, v) BinarySink_put_uint32_le(BinarySink_UPCAST(bs), v)
#define put_stringpl_le(bs, pl) BinarySink_put_stringpl_le(BinarySink_UPCAST(bs), pl)

// ---- Sources.

enum BinarySourceError {
    BSE_NO_ERROR = 0,
    BSE_OUT_OF_DATA = 1,
    BSE_INVALID = 2,
};

// A cursor over bytes it does not own. Errors are sticky: once err is set,
// every reader returns its empty value and leaves pos alone.
struct BinarySource {
    const void *data;
    size_t pos;
    size_t len;
    BinarySourceError err;
    BinarySource *binarysource_;
};

#define BinarySource_IMPLEMENTATION BinarySource binarysource_[1]

static inline void BinarySource_INIT__(BinarySource *src, ptrlen data)
{
    src->data = data.ptr;
    src->len = data.len;
    src->pos = 0;
    src->err = BSE_NO_ERROR;
    src->binarysource_ = src;
}
#define BinarySource_BARE_INIT(src, data, len) BinarySource_INIT__(src, make_ptrlen(data, len))
#define BinarySource_BARE_INIT_PL(src, pl) BinarySource_INIT__(src, pl)
#define BinarySource_INIT(obj, data, len) BinarySource_INIT__((obj)->binarysource_, make_ptrlen(data, len))
#define BinarySource_INIT_PL(obj, pl) BinarySource_INIT__((obj)->binarysource_, pl)

static inline BinarySource *BinarySource_UPCAST(BinarySource *src) { return src->binarysource_; }
template <class T> static inline BinarySource *BinarySource_UPCAST(T *obj)
{
    return obj->binarysource_->binarysource_;
}

#define get_err(src) (BinarySource_UPCAST(src)->err)
#define get_avail(src) (BinarySource_UPCAST(src)->len - BinarySource_UPCAST(src)->pos)
#define get_ptr(src)                                                                               \
    ((const void *)((const unsigned char *)BinarySource_UPCAST(src)->data +                       \
                    BinarySource_UPCAST(src)->pos))

// Rewinding clears the error.
static inline void BinarySource_REWIND_TO__(BinarySource *src, size_t pos)
{
    src->err = BSE_NO_ERROR;
    src->pos = pos < src->len ? pos : src->len;
}
#define BinarySource_REWIND_TO(src, pos) BinarySource_REWIND_TO__(BinarySource_UPCAST(src), pos)
#define BinarySource_REWIND(src) BinarySource_REWIND_TO__(BinarySource_UPCAST(src), 0)

ptrlen BinarySource_get_data(BinarySource *src, size_t len);
unsigned char BinarySource_get_byte(BinarySource *src);
bool BinarySource_get_bool(BinarySource *src);
unsigned BinarySource_get_uint16(BinarySource *src);
unsigned long BinarySource_get_uint32(BinarySource *src);
uint64_t BinarySource_get_uint64(BinarySource *src);
ptrlen BinarySource_get_string(BinarySource *src);
// A string's bytes as a new NUL-terminated C string (the caller frees it).
char *BinarySource_get_asciz(BinarySource *src);
ptrlen BinarySource_get_rest(BinarySource *src);

#define get_data(src, len) BinarySource_get_data(BinarySource_UPCAST(src), len)
#define get_byte(src) BinarySource_get_byte(BinarySource_UPCAST(src))
#define get_bool(src) BinarySource_get_bool(BinarySource_UPCAST(src))
#define get_uint16(src) BinarySource_get_uint16(BinarySource_UPCAST(src))
#define get_uint32(src) BinarySource_get_uint32(BinarySource_UPCAST(src))
#define get_uint64(src) BinarySource_get_uint64(BinarySource_UPCAST(src))
#define get_string(src) BinarySource_get_string(BinarySource_UPCAST(src))
#define get_asciz(src) BinarySource_get_asciz(BinarySource_UPCAST(src))
#define get_rest(src) BinarySource_get_rest(BinarySource_UPCAST(src))

// ---- strbuf: owned, growable, always NUL-terminated; also a sink.

struct strbuf {
    char *s;
    unsigned char *u;  // the same bytes as s
    size_t len;
    size_t size;       // capacity; always > len
    bool nm;           // non-moving: growth never leaves a stale copy behind
    BinarySink_IMPLEMENTATION;
};

strbuf *strbuf_new(void);
strbuf *strbuf_new_nm(void);
strbuf *strbuf_dup(ptrlen string);
strbuf *strbuf_dup_nm(ptrlen string);
void strbuf_free(strbuf *buf);
void *strbuf_append(strbuf *buf, size_t len);
void strbuf_shrink_to(strbuf *buf, size_t new_len);
void strbuf_shrink_by(strbuf *buf, size_t amount_to_remove);
bool strbuf_chomp(strbuf *buf, char char_to_remove);
char *strbuf_to_str(strbuf *buf);
static inline void strbuf_clear(strbuf *buf) { strbuf_shrink_to(buf, 0); }

static inline ptrlen ptrlen_from_strbuf(strbuf *sb) { return make_ptrlen(sb->u, sb->len); }
