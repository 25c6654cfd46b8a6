// strbuf: a growable, NUL-terminated byte buffer that wipes itself when freed.
#include "putty/misc.h"

#include <cassert>

void strbuf_catfv_inner(strbuf *buf, const char *fmt, va_list ap);

static void strbuf_BinarySink_write(BinarySink *bs, const void *data, size_t len)
{
    strbuf *buf = BinarySink_DOWNCAST(bs, strbuf);
    // An empty write may come with a null pointer (an empty ptrlen), which memcpy must not see.
    if (len)
        memcpy(strbuf_append(buf, len), data, len);
}

static void strbuf_BinarySink_writefmtv(BinarySink *bs, const char *fmt, va_list ap)
{
    strbuf_catfv_inner(BinarySink_DOWNCAST(bs, strbuf), fmt, ap);
}

static strbuf *strbuf_new_general(bool nm)
{
    strbuf *buf = snew(strbuf);
    buf->s = nullptr;
    buf->size = 0;
    buf->len = 0;
    buf->nm = nm;
    sgrowarrayn_nm(buf->s, buf->size, 0, 512);
    buf->s[0] = '\0';
    buf->u = (unsigned char *)buf->s;
    BinarySink_INIT(buf, strbuf_BinarySink_write);
    buf->binarysink_->writefmtv = strbuf_BinarySink_writefmtv;
    return buf;
}

strbuf *strbuf_new(void) { return strbuf_new_general(false); }
strbuf *strbuf_new_nm(void) { return strbuf_new_general(true); }

strbuf *strbuf_dup(ptrlen string)
{
    strbuf *buf = strbuf_new();
    put_datapl(buf, string);
    return buf;
}

strbuf *strbuf_dup_nm(ptrlen string)
{
    strbuf *buf = strbuf_new_nm();
    put_datapl(buf, string);
    return buf;
}

void *strbuf_append(strbuf *buf, size_t len)
{
    buf->s = (char *)safegrowarray(buf->s, &buf->size, 1, buf->len + 1, len, buf->nm);
    buf->u = (unsigned char *)buf->s;
    char *toret = buf->s + buf->len;
    buf->len += len;
    buf->s[buf->len] = '\0';
    return toret;
}

void strbuf_shrink_to(strbuf *buf, size_t new_len)
{
    assert(new_len <= buf->len);
    buf->len = new_len;
    buf->s[buf->len] = '\0';
}

void strbuf_shrink_by(strbuf *buf, size_t amount_to_remove)
{
    assert(amount_to_remove <= buf->len);
    strbuf_shrink_to(buf, buf->len - amount_to_remove);
}

bool strbuf_chomp(strbuf *buf, char char_to_remove)
{
    if (buf->len > 0 && buf->s[buf->len - 1] == char_to_remove) {
        strbuf_shrink_by(buf, 1);
        return true;
    }
    return false;
}

void strbuf_free(strbuf *buf)
{
    if (!buf)
        return;
    smemclr(buf->s, buf->size);
    sfree(buf->s);
    sfree(buf);
}

char *strbuf_to_str(strbuf *buf)
{
    char *ret = buf->s;
    sfree(buf);
    return ret;
}
