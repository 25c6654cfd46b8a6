// Allocation, buffers, sinks and sources of the cryptographic code.
#include "putty/misc.h"

#include "adt/adt_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::string str(ptrlen pl) { return std::string((const char *)pl.ptr, pl.len); }
std::string str(strbuf *sb) { return std::string(sb->s, sb->len); }

void expectOutOfMemory(void (*fn)())
{
    try {
        fn();
        FAIL() << "no exception";
    } catch (const adt::Exception &e) {
        EXPECT_STREQ(e.what(), "eddsa: out of memory");
    }
}

TEST(PuttyMemory, SafemallocChecksOverflow)
{
    void *p = safemalloc(0, 8, 0);
    ASSERT_NE(p, nullptr);
    sfree(p);
    sfree(nullptr);
    expectOutOfMemory([] { safemalloc((size_t)1 << 63, 2, 0); });
    expectOutOfMemory([] { safemalloc(1, SIZE_MAX, 1); });
    expectOutOfMemory([] { saferealloc(nullptr, (size_t)1 << 31, 1); });
}

TEST(PuttyMemory, GrowthRule)
{
    struct Case {
        size_t oldsize, oldlen, extralen, expected;
    } cases[] = {
        {0, 0, 1, 256},          // 256-byte floor
        {4096, 4096, 1, 4352},   // floor beats a sixteenth
        {16384, 16384, 1, 17408},  // a sixteenth beats the floor
        {100, 10, 20, 100},      // room already there
        {100, 99, 1, 356},       // no spare element left: grow
        {0, 0, 1000, 1000},      // the shortfall itself
    };
    for (bool secret : {false, true}) {
        for (const Case &c : cases) {
            size_t size = c.oldsize;
            unsigned char *p = c.oldsize ? snewn(c.oldsize, unsigned char) : nullptr;
            if (c.oldsize)
                memset(p, 0xA5, c.oldsize);
            p = (unsigned char *)safegrowarray(p, &size, 1, c.oldlen, c.extralen, secret);
            EXPECT_EQ(size, c.expected) << c.oldsize << " " << c.oldlen << " " << c.extralen;
            if (c.oldsize) {
                EXPECT_EQ(p[c.oldsize - 1], 0xA5);
            }
            sfree(p);
        }
    }
    // Element size rounds the floor down to whole elements.
    size_t size = 0;
    uint64_t *w = nullptr;
    sgrowarray(w, size, 0);
    EXPECT_EQ(size, 32u);
    sfree(w);
}

TEST(PuttyMemory, WipeCompareXor)
{
    unsigned char a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, b[8];
    memcpy(b, a, 8);
    EXPECT_TRUE(smemeq(a, b, 0));
    EXPECT_TRUE(smemeq(a, b, 8));
    b[7] ^= 0x80;
    EXPECT_FALSE(smemeq(a, b, 8));
    b[7] ^= 0x81;
    EXPECT_FALSE(smemeq(a, b, 8));
    EXPECT_TRUE(smemeq(a, b, 7));

    unsigned char out[8];
    memxor(out, a, b, 8);
    EXPECT_EQ(out[7], 1);
    memxor(a, a, b, 8);  // in place
    EXPECT_EQ(memcmp(a, out, 8), 0);

    smemclr(a, 8);
    smemclr(nullptr, 8);
    for (unsigned char c : a)
        EXPECT_EQ(c, 0);
}

TEST(PuttyStrbuf, CapacityAndGrowth)
{
    strbuf *sb = strbuf_new();
    EXPECT_EQ(sb->len, 0u);
    EXPECT_EQ(sb->s[0], '\0');
    EXPECT_EQ(sb->size, 512u);
    memset(strbuf_append(sb, 510), 'x', 510);
    EXPECT_EQ(sb->size, 512u);
    memset(strbuf_append(sb, 1), 'y', 1);
    EXPECT_EQ(sb->size, 768u);
    EXPECT_EQ(sb->len, 511u);
    EXPECT_EQ(sb->s[511], '\0');
    EXPECT_EQ(sb->s[510], 'y');

    strbuf_shrink_to(sb, 3);
    EXPECT_EQ(str(sb), "xxx");
    // An empty piece may arrive as a null pointer; it adds nothing.
    put_data(sb, nullptr, 0);
    put_datapl(sb, make_ptrlen(nullptr, 0));
    EXPECT_EQ(str(sb), "xxx");
    strbuf_clear(sb);
    EXPECT_EQ(sb->len, 0u);
    EXPECT_EQ(sb->s[0], '\0');
    strbuf_free(sb);
}

TEST(PuttyStrbuf, NonMovingKeepsContents)
{
    strbuf *sb = strbuf_new_nm();
    std::string expected;
    for (int i = 0; i < 3000; i++) {
        put_byte(sb, 'a' + i % 26);
        expected += (char)('a' + i % 26);
    }
    EXPECT_EQ(str(sb), expected);
    strbuf_free(sb);

    strbuf *dup = strbuf_dup_nm(PTRLEN_LITERAL("key"));
    EXPECT_EQ(str(dup), "key");
    char *s = strbuf_to_str(dup);
    EXPECT_STREQ(s, "key");
    sfree(s);
}

TEST(PuttyStrbuf, Chomp)
{
    strbuf *sb = strbuf_new();
    EXPECT_FALSE(strbuf_chomp(sb, '='));
    put_datalit(sb, "ab==");
    EXPECT_TRUE(strbuf_chomp(sb, '='));
    EXPECT_EQ(str(sb), "ab=");
    EXPECT_FALSE(strbuf_chomp(sb, 'x'));
    strbuf_free(sb);
}

TEST(PuttyStrings, Formatting)
{
    std::string longtext(700, 'q');
    char *s = dupprintf("%s!", longtext.c_str());
    EXPECT_EQ(std::string(s), longtext + "!");
    sfree(s);

    strbuf *sb = strbuf_new();
    memset(strbuf_append(sb, 100), 'p', 100);
    put_fmt(sb, "%s", longtext.c_str());
    EXPECT_EQ(str(sb), std::string(100, 'p') + longtext);
    strbuf_free(sb);

    // A sink without a formatted path of its own formats through a temporary.
    struct Collect {
        std::string got;
        BinarySink_IMPLEMENTATION;
    } c;
    BinarySink_INIT(&c, [](BinarySink *bs, const void *p, size_t n) {
        BinarySink_DOWNCAST(bs, Collect)->got.append((const char *)p, n);
    });
    put_fmt(&c, "%d-%s", 42, "x");
    EXPECT_EQ(c.got, "42-x");

    char *cat = dupcat("ab", "", "cd", "e");
    EXPECT_STREQ(cat, "abcde");
    sfree(cat);
    EXPECT_EQ(dupstr(nullptr), nullptr);

    EXPECT_EQ(string_length_for_printf((size_t)1 << 40), 2147483647);
    EXPECT_TRUE(ptrlen_eq_string(PTRLEN_LITERAL("abc"), "abc"));
    EXPECT_FALSE(ptrlen_eq_string(PTRLEN_LITERAL("ab"), "abc"));
    EXPECT_TRUE(ptrlen_eq_ptrlen(PTRLEN_LITERAL("ab"), PTRLEN_LITERAL("ab")));
    EXPECT_FALSE(ptrlen_eq_ptrlen(PTRLEN_LITERAL("ab"), PTRLEN_LITERAL("ac")));
}

TEST(PuttyMarshal, SinkEncodings)
{
    strbuf *sb = strbuf_new();
    put_stringpl(sb, PTRLEN_LITERAL(""));
    put_uint32(sb, 258);
    put_uint64(sb, 0x0102030405060708ULL);
    put_byte(sb, 0xFF);
    put_stringz(sb, "hi");
    put_uint32_le(sb, 0x01020304);
    put_padding(sb, 40, 0xEE);
    strbuf *inner = strbuf_new();
    put_datalit(inner, "in");
    put_stringsb(sb, inner);  // consumes inner

    std::string expected("\0\0\0\0" "\0\0\1\2" "\1\2\3\4\5\6\7\x08" "\xFF" "\0\0\0\2hi" "\4\3\2\1", 27);
    expected += std::string(40, '\xEE');
    expected += std::string("\0\0\0\2in", 6);
    EXPECT_EQ(str(sb), expected);
    strbuf_free(sb);
}

TEST(PuttyMarshal, CStringLiteral)
{
    strbuf *sb = strbuf_new();
    const char in[] = {'a', 0, (char)0xE9, '"', '\n', '\r', '\t', '\b', '\\', 127};
    put_c_string_literal(sb, make_ptrlen(in, sizeof(in)));
    EXPECT_EQ(str(sb), "a\\000\\351\\\"\\n\\r\\t\\b\\\\\\177");
    strbuf_free(sb);
}

TEST(PuttyMarshal, SourceReadsAndStickyErrors)
{
    const unsigned char data[] = {0, 0, 0, 5, 'a', 'b'};
    BinarySource src[1];
    BinarySource_BARE_INIT(src, data, sizeof(data));
    ptrlen s = get_string(src);
    EXPECT_EQ(s.len, 0u);
    EXPECT_NE(s.ptr, nullptr);
    EXPECT_EQ(get_err(src), BSE_OUT_OF_DATA);
    EXPECT_EQ(src->pos, 4u);
    EXPECT_EQ(get_byte(src), 0);
    EXPECT_EQ(src->pos, 4u);

    BinarySource_REWIND(src);
    EXPECT_EQ(get_err(src), BSE_NO_ERROR);
    EXPECT_EQ(get_uint32(src), 5u);
    EXPECT_EQ(get_avail(src), 2u);
    EXPECT_EQ(str(get_data(src, 2)), "ab");
    EXPECT_EQ(get_err(src), BSE_NO_ERROR);
    EXPECT_EQ(get_avail(src), 0u);

    BinarySource_BARE_INIT(src, data, 3);
    EXPECT_EQ(get_uint32(src), 0u);
    EXPECT_EQ(get_err(src), BSE_OUT_OF_DATA);

    const unsigned char wire[] = {0, 0, 0, 2, 'o', 'k', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    BinarySource_BARE_INIT(src, wire, sizeof(wire));
    EXPECT_EQ(str(get_string(src)), "ok");
    EXPECT_EQ(get_uint64(src), 0x0102030405060708ULL);
    EXPECT_EQ(get_byte(src), 9);
    EXPECT_EQ(get_uint64(src), 0u);
    EXPECT_EQ(get_err(src), BSE_OUT_OF_DATA);
}

TEST(PuttyBase64, Atoms)
{
    struct {
        const char *atom;
        int n;
        const char *bytes;
    } cases[] = {
        {"QQ==", 1, "A"}, {"QUI=", 2, "AB"}, {"QUJD", 3, "ABC"}, {"/w==", 1, "\xFF"},
        {"Q=Q=", 0, ""},  {"=AAA", 0, ""},   {"A=AA", 0, ""},    {"QU!D", 0, ""},
    };
    for (const auto &c : cases) {
        unsigned char out[3];
        int n = base64_decode_atom(c.atom, out);
        EXPECT_EQ(n, c.n) << c.atom;
        EXPECT_EQ(std::string((char *)out, n > 0 ? n : 0), c.bytes) << c.atom;
        if (n) {
            char enc[4];
            base64_encode_atom(out, n, enc);
            EXPECT_EQ(std::string(enc, 4), c.atom);
        }
    }
    const unsigned char ff = 0xFF;
    char enc[4];
    base64_encode_atom(&ff, 0, enc);  // below 1 counts as 1
    EXPECT_EQ(std::string(enc, 4), "/w==");
}

TEST(PuttyMisc, DialogTextAndTicks)
{
    seat_dialog_text *sdt = seat_dialog_text_new();
    EXPECT_EQ(sdt->nitems, 0u);
    for (int i = 0; i < 40; i++)
        seat_dialog_text_append(sdt, i % 2 ? SDT_MORE_INFO_VALUE_SHORT : SDT_MORE_INFO_KEY, "item %d", i);
    ASSERT_EQ(sdt->nitems, 40u);
    EXPECT_STREQ(sdt->items[39].text, "item 39");
    EXPECT_EQ(sdt->items[0].type, 6);
    EXPECT_EQ(sdt->items[1].type, 7);
    seat_dialog_text_free(sdt);

    unsigned long a = getticks(), b = getticks();
    EXPECT_LE(b - a, 1000u);
}

} // namespace
