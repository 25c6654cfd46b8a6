// The put_ and get_ operations of the SSH wire encoding.
#include "putty/misc.h"

#include <cassert>

void BinarySink_put_data(BinarySink *bs, const void *data, size_t len)
{
    bs->write(bs, data, len);
}

void BinarySink_put_datapl(BinarySink *bs, ptrlen pl)
{
    BinarySink_put_data(bs, pl.ptr, pl.len);
}

void BinarySink_put_padding(BinarySink *bs, size_t len, unsigned char padbyte)
{
    unsigned char buf[16];
    memset(buf, padbyte, sizeof(buf));
    while (len > 0) {
        size_t thislen = len < sizeof(buf) ? len : sizeof(buf);
        bs->write(bs, buf, thislen);
        len -= thislen;
    }
}

void BinarySink_put_byte(BinarySink *bs, unsigned char val)
{
    bs->write(bs, &val, 1);
}

void BinarySink_put_bool(BinarySink *bs, bool val)
{
    unsigned char cval = val ? 1 : 0;
    bs->write(bs, &cval, 1);
}

void BinarySink_put_uint16(BinarySink *bs, unsigned long val)
{
    unsigned char data[2];
    PUT_16BIT_MSB_FIRST(data, (uint16_t)val);
    bs->write(bs, data, sizeof(data));
}

void BinarySink_put_uint32(BinarySink *bs, unsigned long val)
{
    unsigned char data[4];
    PUT_32BIT_MSB_FIRST(data, (uint32_t)val);
    bs->write(bs, data, sizeof(data));
}

void BinarySink_put_uint64(BinarySink *bs, uint64_t val)
{
    unsigned char data[8];
    PUT_64BIT_MSB_FIRST(data, val);
    bs->write(bs, data, sizeof(data));
}

void BinarySink_put_uint32_le(BinarySink *bs, unsigned long val)
{
    unsigned char data[4];
    PUT_32BIT_LSB_FIRST(data, (uint32_t)val);
    bs->write(bs, data, sizeof(data));
}

void BinarySink_put_string(BinarySink *bs, const void *data, size_t len)
{
    // Lengths must fit the 32-bit prefix.
    assert((len >> 31) < 2);
    BinarySink_put_uint32(bs, len);
    bs->write(bs, data, len);
}

void BinarySink_put_stringpl(BinarySink *bs, ptrlen pl)
{
    BinarySink_put_string(bs, pl.ptr, pl.len);
}

void BinarySink_put_stringpl_le(BinarySink *bs, ptrlen pl)
{
    assert((pl.len >> 31) < 2);
    BinarySink_put_uint32_le(bs, pl.len);
    bs->write(bs, pl.ptr, pl.len);
}

void BinarySink_put_stringz(BinarySink *bs, const char *str)
{
    BinarySink_put_string(bs, str, strlen(str));
}

void BinarySink_put_stringsb(BinarySink *bs, strbuf *buf)
{
    BinarySink_put_string(bs, buf->s, buf->len);
    strbuf_free(buf);
}

void BinarySink_put_fmtv(BinarySink *bs, const char *fmt, va_list ap)
{
    if (bs->writefmtv) {
        bs->writefmtv(bs, fmt, ap);
    } else {
        char *str = dupvprintf(fmt, ap);
        bs->write(bs, str, strlen(str));
        burnstr(str);
    }
}

void BinarySink_put_fmt(BinarySink *bs, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    BinarySink_put_fmtv(bs, fmt, ap);
    va_end(ap);
}

void BinarySink_put_c_string_literal(BinarySink *bs, ptrlen str)
{
    const unsigned char *p = (const unsigned char *)str.ptr;
    for (size_t i = 0; i < str.len; i++) {
        unsigned char c = p[i];
        switch (c) {
        case '\n': bs->write(bs, "\\n", 2); break;
        case '\r': bs->write(bs, "\\r", 2); break;
        case '\t': bs->write(bs, "\\t", 2); break;
        case '\b': bs->write(bs, "\\b", 2); break;
        case '\\': bs->write(bs, "\\\\", 2); break;
        case '"': bs->write(bs, "\\\"", 2); break;
        default:
            if (c >= 32 && c <= 126) {
                bs->write(bs, &c, 1);
            } else {
                char oct[4] = {'\\', (char)('0' + (c >> 6)), (char)('0' + ((c >> 3) & 7)),
                               (char)('0' + (c & 7))};
                bs->write(bs, oct, 4);
            }
        }
    }
}

// ---- Sources.

static const char empty_bytes[1] = "";

static bool BinarySource_data_avail(BinarySource *src, size_t wanted)
{
    if (src->err)
        return false;
    if (wanted <= src->len - src->pos)
        return true;
    src->err = BSE_OUT_OF_DATA;
    return false;
}

static const unsigned char *here(BinarySource *src)
{
    return (const unsigned char *)src->data + src->pos;
}

ptrlen BinarySource_get_data(BinarySource *src, size_t wanted)
{
    if (!BinarySource_data_avail(src, wanted))
        return make_ptrlen(empty_bytes, 0);
    ptrlen pl = make_ptrlen(here(src), wanted);
    src->pos += wanted;
    return pl;
}

ptrlen BinarySource_get_rest(BinarySource *src)
{
    return BinarySource_get_data(src, src->err ? 0 : src->len - src->pos);
}

unsigned char BinarySource_get_byte(BinarySource *src)
{
    if (!BinarySource_data_avail(src, 1))
        return 0;
    unsigned char v = *here(src);
    src->pos += 1;
    return v;
}

bool BinarySource_get_bool(BinarySource *src)
{
    return BinarySource_get_byte(src) != 0;
}

unsigned BinarySource_get_uint16(BinarySource *src)
{
    if (!BinarySource_data_avail(src, 2))
        return 0;
    unsigned v = GET_16BIT_MSB_FIRST(here(src));
    src->pos += 2;
    return v;
}

unsigned long BinarySource_get_uint32(BinarySource *src)
{
    if (!BinarySource_data_avail(src, 4))
        return 0;
    unsigned long v = GET_32BIT_MSB_FIRST(here(src));
    src->pos += 4;
    return v;
}

uint64_t BinarySource_get_uint64(BinarySource *src)
{
    if (!BinarySource_data_avail(src, 8))
        return 0;
    uint64_t v = GET_64BIT_MSB_FIRST(here(src));
    src->pos += 8;
    return v;
}

ptrlen BinarySource_get_string(BinarySource *src)
{
    if (!BinarySource_data_avail(src, 4))
        return make_ptrlen(empty_bytes, 0);
    size_t len = GET_32BIT_MSB_FIRST(here(src));
    src->pos += 4;
    return BinarySource_get_data(src, len);
}

char *BinarySource_get_asciz(BinarySource *src)
{
    return mkstr(BinarySource_get_string(src));
}
