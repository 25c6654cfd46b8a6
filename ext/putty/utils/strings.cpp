// Owned strings, formatted output into growing buffers, Base64 atoms, the
// millisecond clock and dialog text lists.
#include "putty/misc.h"

#include <cassert>
#include <cstdio>
#include <sys/time.h>

char *dupstr(const char *s)
{
    if (!s)
        return nullptr;
    size_t len = strlen(s);
    char *p = snewn(len + 1, char);
    memcpy(p, s, len + 1);
    return p;
}

char *dupcat_fn(const char *s1, ...)
{
    size_t len = 0;
    va_list ap;
    va_start(ap, s1);
    for (const char *s = s1; s; s = va_arg(ap, const char *))
        len += strlen(s);
    va_end(ap);

    char *p = snewn(len + 1, char);
    char *q = p;
    va_start(ap, s1);
    for (const char *s = s1; s; s = va_arg(ap, const char *)) {
        size_t n = strlen(s);
        memcpy(q, s, n);
        q += n;
    }
    va_end(ap);
    *q = '\0';
    return p;
}

// Formats into buf after its first oldlen bytes, growing it (always by the
// wiping method) until the text and its NUL fit. *sizeptr is the allocated
// size in and out; *lenout the length of the new text.
static char *dupvprintf_inner(char *buf, size_t oldlen, size_t *sizeptr, size_t *lenout,
                              const char *fmt, va_list ap)
{
    size_t size = *sizeptr;
    sgrowarrayn_nm(buf, size, oldlen, 512);

    while (true) {
        va_list aq;
        va_copy(aq, ap);
        int len = vsnprintf(buf + oldlen, size - oldlen, fmt, aq);
        va_end(aq);

        if (len >= 0 && (size_t)len < size - oldlen) {
            *sizeptr = size;
            *lenout = (size_t)len;
            return buf;
        } else if (len > 0) {
            sgrowarrayn_nm(buf, size, oldlen + 1, (size_t)len);
        } else {
            sgrowarray_nm(buf, size, size);
        }
    }
}

char *dupvprintf(const char *fmt, va_list ap)
{
    size_t size = 0, len;
    return dupvprintf_inner(nullptr, 0, &size, &len, fmt, ap);
}

char *dupprintf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    char *ret = dupvprintf(fmt, ap);
    va_end(ap);
    return ret;
}

// Used by strbuf's formatted write.
void strbuf_catfv_inner(strbuf *buf, const char *fmt, va_list ap)
{
    size_t len;
    buf->s = dupvprintf_inner(buf->s, buf->len, &buf->size, &len, fmt, ap);
    buf->u = (unsigned char *)buf->s;
    buf->len += len;
}

int string_length_for_printf(size_t len)
{
    return len > (size_t)INT32_MAX ? INT32_MAX : (int)len;
}

bool ptrlen_eq_string(ptrlen pl, const char *str)
{
    size_t len = strlen(str);
    return pl.len == len && !memcmp(pl.ptr, str, len);
}

bool ptrlen_eq_ptrlen(ptrlen pl1, ptrlen pl2)
{
    return pl1.len == pl2.len && !memcmp(pl1.ptr, pl2.ptr, pl1.len);
}

char *mkstr(ptrlen pl)
{
    char *p = snewn(pl.len + 1, char);
    memcpy(p, pl.ptr, pl.len);
    p[pl.len] = '\0';
    return p;
}

static const char base64_chars[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void base64_encode_atom(const unsigned char *data, int n, char *out)
{
    if (n < 2)
        n = 1;
    if (n > 3)
        n = 3;
    unsigned word = (unsigned)data[0] << 16;
    if (n > 1)
        word |= (unsigned)data[1] << 8;
    if (n > 2)
        word |= data[2];
    out[0] = base64_chars[(word >> 18) & 0x3F];
    out[1] = base64_chars[(word >> 12) & 0x3F];
    out[2] = n > 1 ? base64_chars[(word >> 6) & 0x3F] : '=';
    out[3] = n > 2 ? base64_chars[word & 0x3F] : '=';
}

int base64_decode_atom(const char *atom, unsigned char *out)
{
    int vals[4];
    for (int i = 0; i < 4; i++) {
        char c = atom[i];
        if (c >= 'A' && c <= 'Z')
            vals[i] = c - 'A';
        else if (c >= 'a' && c <= 'z')
            vals[i] = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            vals[i] = c - '0' + 52;
        else if (c == '+')
            vals[i] = 62;
        else if (c == '/')
            vals[i] = 63;
        else if (c == '=')
            vals[i] = -1;
        else
            return 0;
    }

    int len;
    if (vals[0] == -1 || vals[1] == -1)
        return 0;
    if (vals[2] == -1 && vals[3] != -1)
        return 0;
    if (vals[3] == -1)
        len = vals[2] == -1 ? 1 : 2;
    else
        len = 3;

    unsigned word = ((unsigned)vals[0] << 18) | ((unsigned)vals[1] << 12) |
                    ((unsigned)(vals[2] & 0x3F) << 6) | (unsigned)(vals[3] & 0x3F);
    out[0] = (unsigned char)(word >> 16);
    if (len > 1)
        out[1] = (unsigned char)(word >> 8);
    if (len > 2)
        out[2] = (unsigned char)word;
    return len;
}

unsigned long getticks(void)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (unsigned long)tv.tv_sec * 1000 + (unsigned long)tv.tv_usec / 1000;
}

seat_dialog_text *seat_dialog_text_new(void)
{
    seat_dialog_text *sdt = snew(seat_dialog_text);
    sdt->nitems = sdt->itemsize = 0;
    sdt->items = nullptr;
    return sdt;
}

void seat_dialog_text_free(seat_dialog_text *sdt)
{
    for (size_t i = 0; i < sdt->nitems; i++)
        sfree(sdt->items[i].text);
    sfree(sdt->items);
    sfree(sdt);
}

char *seat_dialog_text_append(seat_dialog_text *sdt, int type, const char *fmt, ...)
{
    sgrowarray(sdt->items, sdt->itemsize, sdt->nitems);
    va_list ap;
    va_start(ap, fmt);
    seat_dialog_text_item *item = &sdt->items[sdt->nitems++];
    item->type = type;
    item->text = dupvprintf(fmt, ap);
    va_end(ap);
    return item->text;
}
