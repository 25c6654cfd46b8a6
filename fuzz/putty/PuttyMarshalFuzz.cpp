// Reads arbitrary bytes with the SSH wire readers, steered by the input
// itself, and checks the readers' contract: the cursor never passes the end,
// errors stick, views stay inside the data. Also decodes Base64 atoms.
#include "putty/misc.h"

#include <cstdint>
#include <cstdlib>

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond))                                                                               \
            abort();                                                                               \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte steers, the rest is the wire data.
    BinarySource src[1];
    BinarySource_BARE_INIT(src, data + 1, size - 1);
    unsigned steer = data[0];
    for (int step = 0; step < 64; step++) {
        size_t before = src->pos;
        bool had_err = get_err(src) != BSE_NO_ERROR;
        switch ((steer + step) % 7) {
        case 0: {
            ptrlen s = get_string(src);
            CHECK(s.ptr != nullptr);
            if (s.len)
                CHECK((const uint8_t *)s.ptr >= data + 1 && (const uint8_t *)s.ptr + s.len <= data + size);
            break;
        }
        case 1: get_uint32(src); break;
        case 2: get_uint64(src); break;
        case 3: get_byte(src); break;
        case 4: get_data(src, steer * 3); break;
        case 5: get_bool(src); break;
        case 6: {
            char *s = get_asciz(src);
            sfree(s);
            break;
        }
        }
        CHECK(src->pos <= src->len);
        if (had_err)
            CHECK(src->pos == before && get_err(src) != BSE_NO_ERROR);
    }

    for (size_t i = 0; i + 4 <= size; i += 4) {
        unsigned char out[3];
        int n = base64_decode_atom((const char *)data + i, out);
        CHECK(n >= 0 && n <= 3);
        if (n) {
            char enc[4];
            base64_encode_atom(out, n, enc);
            unsigned char again[3];
            CHECK(base64_decode_atom(enc, again) == n);
            for (int k = 0; k < n; k++)
                CHECK(again[k] == out[k]);
        }
    }

    strbuf *sb = strbuf_new();
    put_c_string_literal(sb, make_ptrlen(data, size));
    CHECK(sb->len >= size && sb->s[sb->len] == '\0');
    strbuf_free(sb);
    return 0;
}
