#include "adt/adt_date.h"
#include "adt/adt_tagged.h"
#include "adt/adt_unicode.h"

#include "StreamDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace adt;
using velt::test::DribbleInput;
using velt::test::RecordingOutput;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes contentOf(MemoryTaggedWriter& w)
{
    MemoryBlock block;
    w.GetMemory(block);
    return Bytes(block.data, block.data + block.size);
}

Bytes element(Tag tag, const std::string& payload)
{
    MemoryTaggedWriter w;
    w.PutRaw(tag, payload.data(), payload.size());
    return contentOf(w);
}

std::string readerError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TaggedReaderException& e) {
        return e.what();
    }
    return "no exception";
}

// Every reader variant over the same bytes: the in-place buffer reader, a
// nested memory reader, and stream readers fed whole and a few bytes at a time.
struct ReaderCase {
    const char* name;
    std::function<std::unique_ptr<TaggedReader>(const Bytes&)> make;
};

std::vector<ReaderCase> readerCases()
{
    struct OverStream : StreamTaggedReader {
        explicit OverStream(std::unique_ptr<InputStream> s) : StreamTaggedReader(s.get()), source(std::move(s)) {}
        std::unique_ptr<InputStream> source;
    };
    struct OverBuffer : TaggedBufferReader {
        explicit OverBuffer(const Bytes& b) : bytes(b) { SetBuffer(bytes.data(), bytes.size()); }
        Bytes bytes;
    };
    return {
        {"buffer", [](const Bytes& b) { return std::make_unique<OverBuffer>(b); }},
        {"nested",
         [](const Bytes& b) {
             auto r = std::make_unique<MemoryTaggedReader>();
             std::memcpy(r->AllocBuffer(static_cast<unsigned>(b.size())), b.data(), b.size());
             return r;
         }},
        {"stream", [](const Bytes& b) { return std::make_unique<OverStream>(std::make_unique<DribbleInput>(b.data(), b.size(), 100000)); }},
        {"dribble", [](const Bytes& b) { return std::make_unique<OverStream>(std::make_unique<DribbleInput>(b.data(), b.size(), 7)); }},
    };
}

} // namespace

TEST(TaggedFormat, HeaderFormFollowsPayloadSize)
{
    EXPECT_EQ(element(7, ""), (Bytes{7, 0}));
    Bytes b240 = element(9, std::string(240, 'x'));
    ASSERT_EQ(b240.size(), 242u);
    EXPECT_EQ(b240[0], 9);
    EXPECT_EQ(b240[1], 240);
    Bytes b241 = element(9, std::string(241, 'x'));
    ASSERT_EQ(b241.size(), 247u);
    EXPECT_EQ(Bytes(b241.begin(), b241.begin() + 6), (Bytes{255, 9, 241, 0, 0, 0}));
}

TEST(TaggedFormat, SignatureIsWrittenAndChecked)
{
    MemoryTaggedWriter w;
    w.PutSignature();
    Bytes sig = contentOf(w);
    EXPECT_EQ(sig, (Bytes{201, 6, 116, 105, 111, 0, 1, 0}));
    EXPECT_TRUE(TaggedReader::ContainsSignature(sig.data(), 8));

    TaggedBufferReader good(sig.data(), sig.size());
    EXPECT_NO_THROW(good.GetSignature());
    EXPECT_EQ(good.NextTag(), 0);

    for (size_t index : {6u, 7u}) {
        Bytes bad = sig;
        bad[index] = index == 6 ? 2 : 1;
        TaggedBufferReader r(bad.data(), bad.size());
        EXPECT_EQ(readerError([&] { r.GetSignature(); }), "Invalid tag stream format") << index;
    }
    Bytes other = element(5, "abcdef");
    TaggedBufferReader r(other.data(), other.size());
    EXPECT_EQ(readerError([&] { r.GetSignature(); }), "Invalid tag stream format");
}

TEST(TaggedFormat, StaticProbes)
{
    const unsigned char shortEl[] = {12, 0};
    const unsigned char longEl[] = {255, 12, 1, 0, 0, 0, 'x'};
    EXPECT_TRUE(TaggedReader::ContainsTag(12, shortEl, 2));
    EXPECT_FALSE(TaggedReader::ContainsTag(12, shortEl, 1));
    EXPECT_TRUE(TaggedReader::ContainsTag(12, longEl, 7));
    EXPECT_FALSE(TaggedReader::ContainsTag(12, longEl, 5));
    EXPECT_TRUE(TaggedReader::ContainsEmptyTag(12, shortEl, 2));
    EXPECT_FALSE(TaggedReader::ContainsEmptyTag(12, longEl, 7));
    EXPECT_FALSE(TaggedReader::ContainsSignature(shortEl, 2));
}

TEST(TaggedFormat, TypedValuesRoundTripThroughEveryReader)
{
    MemoryTaggedWriter w;
    w.Put(1, int8_t(-5));
    w.Put(2, uint16_t(65000));
    w.Put(3, int32_t(-123456789));
    w.Put(4, uint64_t(0x0102030405060708ULL));
    w.Put(5, 2.5);
    w.Put(6, true);
    w.PutEmpty(7);
    w.PutUtf8(8, LongString("Привет, мир"));
    w.PutRaw(9, std::string(5000, 'q').data(), 5000);
    w.PutUnicodeUtf8(10, LongString("aЖ€"));
    w.Put(11, DateTime(45000.25));
    Bytes bytes = contentOf(w);

    for (const ReaderCase& rc : readerCases()) {
        SCOPED_TRACE(rc.name);
        auto r = rc.make(bytes);
        int8_t i8;
        uint16_t u16;
        int32_t i32;
        uint64_t u64;
        double d;
        bool b = false, flag = false;
        LongString text, wide;
        MemoryBuffer big;
        ASSERT_EQ(r->NextTag(), 1);
        r->Get(i8);
        ASSERT_EQ(r->NextTag(), 2);
        r->Get(2, u16);
        ASSERT_EQ(r->NextTag(), 3);
        r->Get(i32);
        ASSERT_EQ(r->NextTag(), 4);
        r->Get(u64);
        ASSERT_EQ(r->NextTag(), 5);
        r->Get(d);
        ASSERT_EQ(r->NextTag(), 6);
        r->GetBool(b, false);
        ASSERT_EQ(r->NextTag(), 7);
        r->GetBool(flag, true);
        ASSERT_EQ(r->NextTag(), 8);
        r->GetUtf8(text);
        ASSERT_EQ(r->NextTag(), 9);
        r->Get(big);
        ASSERT_EQ(r->NextTag(), 10);
        r->GetUnicodeAsUtf8(wide);
        DateTime when;
        r->Get(11, when);
        EXPECT_EQ(r->NextTag(), 0);
        EXPECT_EQ(r->NextTag(), 0);

        EXPECT_EQ(i8, -5);
        EXPECT_EQ(u16, 65000);
        EXPECT_EQ(i32, -123456789);
        EXPECT_EQ(u64, 0x0102030405060708ULL);
        EXPECT_EQ(d, 2.5);
        EXPECT_TRUE(b);
        EXPECT_TRUE(flag);
        EXPECT_STREQ(text.c_str(), "Привет, мир");
        EXPECT_EQ(big.Size(), 5000u);
        EXPECT_EQ(big.Data()[4999], 'q');
        EXPECT_STREQ(wide.c_str(), "aЖ€");
        EXPECT_EQ(when.value, 45000.25);
    }
}

TEST(TaggedFormat, LoaderThatIgnoresTagsStaysInStep)
{
    MemoryTaggedWriter w;
    std::string longPayload(70000, 'L');
    for (int i = 0; i < 20; ++i) {
        w.PutRaw(3, longPayload.data(), longPayload.size() - i);
        w.Put(4, i);
        w.PutRaw(5, "abc", 3);
    }
    Bytes bytes = contentOf(w);
    for (const ReaderCase& rc : readerCases()) {
        SCOPED_TRACE(rc.name);
        auto r = rc.make(bytes);
        std::vector<int> seen;
        while (Tag tag = r->NextTag()) {
            if (tag == 4) {
                int v;
                r->Get(v);
                seen.push_back(v);
            }
        }
        ASSERT_EQ(seen.size(), 20u);
        EXPECT_EQ(seen[19], 19);
    }
}

TEST(TaggedFormat, LongFormOfASmallPayloadReadsLikeTheShortForm)
{
    const unsigned char bytes[] = {255, 6, 5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 6, 5, 'w', 'o', 'r', 'l', 'd'};
    TaggedBufferReader r(bytes, sizeof bytes);
    LongString a, b;
    r.GetAnsi(6, a);
    r.GetAnsi(6, b);
    EXPECT_STREQ(a.c_str(), "hello");
    EXPECT_STREQ(b.c_str(), "world");
}

TEST(TaggedFormat, TruncatedInputThrowsEverywhere)
{
    Bytes longHeader = {255};                               // cut one byte into a long header
    Bytes cutHeader = {255, 3, 10, 0};                      // cut inside the size
    Bytes cutPayload = {3, 10, 'a', 'b', 'c'};              // cut in the middle of a payload
    Bytes cutLong = {255, 3, 0, 1, 0, 0, 'a', 'b', 'c'};    // long payload cut short
    Bytes hugeClaim = {255, 3, 0xFF, 0xFF, 0xFF, 0x7F, 'x'}; // announces 2 GiB
    for (const ReaderCase& rc : readerCases()) {
        SCOPED_TRACE(rc.name);
        for (const Bytes* input : {&longHeader, &cutHeader}) {
            auto r = rc.make(*input);
            EXPECT_EQ(readerError([&] { r->NextTag(); }), "Tag stream unexpected eof");
        }
        for (const Bytes* input : {&cutPayload, &cutLong, &hugeClaim}) {
            std::vector<std::function<void(TaggedReader&)>> getters = {
                [](TaggedReader& r) { r.NextTag(); r.NextTag(); },
                [](TaggedReader& r) { MemoryBuffer b; r.Get(3, b); },
                [](TaggedReader& r) { LongString s; r.GetAnsi(3, s); },
                [](TaggedReader& r) { LongString s; r.GetUtf8(3, s); },
                [](TaggedReader& r) { MemoryTaggedReader n; r.Get(3, n); },
                [](TaggedReader& r) { MemoryTaggedWriter w; r.TransferTag(w); },
                [](TaggedReader& r) { char s[4]; r.GetAnsiChars(3, s, sizeof s); },
            };
            for (auto& get : getters) {
                auto r = rc.make(*input);
                EXPECT_EQ(readerError([&] { get(*r); }), "Tag stream unexpected eof");
            }
        }
    }
}

TEST(TaggedFormat, GetterMismatchMessages)
{
    MemoryTaggedWriter w;
    w.Put(3, int16_t(0x0102));
    w.PutRaw(4, "\x02", 1);
    w.PutRaw(5, "abc", 3);
    Bytes bytes = contentOf(w);

    TaggedBufferReader r(bytes.data(), bytes.size());
    int32_t v = -1;
    EXPECT_EQ(readerError([&] { r.GetRaw(&v, 4); }), "Invalid tag size(3) [need:4, but:2]");

    r.SetBuffer(bytes.data(), bytes.size());
    EXPECT_EQ(readerError([&] { r.GetRaw(9, &v, 2); }), "Invalid tag [need:9, but:3]");

    r.SetBuffer(bytes.data(), bytes.size());
    r.GetEx(&v, 4);
    EXPECT_EQ(v, 0x0102);
    bool b = false;
    r.GetBool(b, false);
    EXPECT_TRUE(b);
    EXPECT_EQ(readerError([&] { r.GetBool(b, false); }), "Invalid tag size(5) [need:1, but:3]");

    // An odd "Unicode" size is reported before a wrong tag.
    r.SetBuffer(bytes.data(), bytes.size());
    r.NextTag();
    r.NextTag();
    r.NextTag();
    LongString s;
    EXPECT_EQ(readerError([&] { r.GetUnicodeAsUtf8(9, s); }), "Invalid tag size(5) [need:4, but:3]");
}

TEST(TaggedFormat, TolerantGetsAndCharArrays)
{
    MemoryTaggedWriter w;
    w.PutRaw(1, "abcdefgh", 8);
    w.PutRaw(2, "xyz", 3);
    w.PutRaw(3, "0123456789", 10);
    Bytes bytes = contentOf(w);
    TaggedBufferReader r(bytes.data(), bytes.size());
    char four[4];
    r.GetEx(four, 4);
    EXPECT_EQ(std::string(four, 4), "abcd");
    r.GetEx(nullptr, 0);
    char text[6];
    r.GetAnsiChars(3, text, sizeof text);
    EXPECT_STREQ(text, "01234");
    EXPECT_EQ(r.NextTag(), 0);
}

TEST(TaggedFormat, Utf8StringForms)
{
    struct Case {
        const char* text;
        Bytes payload;
    } cases[] = {
        {"abc", {'a', 'b', 'c'}},
        {"Жук", {0xC6, 0xF3, 0xEA}},
        {"αβ", {0x07, 0x0B, 0xCE, 0xB1, 0xCE, 0xB2}},
        {"", {}},
    };
    for (const Case& c : cases) {
        MemoryTaggedWriter w;
        w.PutUtf8(2, LongString(c.text));
        Bytes bytes = contentOf(w);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(Bytes(bytes.begin() + 2, bytes.end()), c.payload) << c.text;
        TaggedBufferReader r(bytes.data(), bytes.size());
        LongString back("previous");
        r.GetUtf8(2, back);
        EXPECT_STREQ(back.c_str(), c.text);
    }
    const unsigned char markerOnly[] = {2, 2, 0x07, 0x0B};
    TaggedBufferReader r(markerOnly, sizeof markerOnly);
    LongString s("x");
    r.GetUtf8(s);
    EXPECT_TRUE(s.IsEmpty());
}

// The stored form must be exactly the code page's marked form, however the
// writer and reader get there.
TEST(TaggedFormat, Utf8FormsMatchTheCodePageConversions)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string texts[] = {
        "Ёлка ёж №5 € „кавычки“ — тире…", "日本語", "mixed Ж and 中", std::string("\xEF\xBF\xBD"),
        std::string("\x80 stray"), std::string("cut \xD0"), std::string("over\xC0\x80long"),
        std::string("nul\0inside Ж", 14), std::string(300, 'z') + "Ж", std::string(1100, 'y') + "Ж", all,
    };
    for (const std::string& t : texts) {
        LongString text(t.data(), static_cast<int>(t.size()));
        LongString expected;
        ConvertToBomUtf8(text, expected);
        MemoryTaggedWriter w;
        w.PutUtf8(1, text);
        Bytes bytes = contentOf(w);
        TaggedBufferReader r(bytes.data(), bytes.size());
        LongString stored;
        r.GetAnsi(1, stored);
        EXPECT_EQ(std::string(stored.c_str(), stored.Length()), std::string(expected.c_str(), expected.Length())) << t;
    }
    // Every code-page byte, alone and in a long text, reads as the conversion gives it.
    for (size_t len : {1u, 255u, 600u}) {
        for (int first = 0; first < 256; first += len == 1 ? 1 : 256) {
            std::string payload;
            for (size_t i = 0; i < len; ++i)
                payload += static_cast<char>(first + i);
            MemoryTaggedWriter w;
            w.PutRaw(2, payload.data(), payload.size());
            Bytes bytes = contentOf(w);
            TaggedBufferReader r(bytes.data(), bytes.size());
            LongString got, expected;
            r.GetUtf8(2, got);
            AnsiStringViewToUtf8LongString(StringView(payload.data(), payload.size()), expected);
            ASSERT_EQ(std::string(got.c_str(), got.Length()), std::string(expected.c_str(), expected.Length())) << first;
        }
    }
}

TEST(TaggedFormat, ConditionalAndAnsiPuts)
{
    MemoryTaggedWriter w;
    w.PutUtf8If(1, LongString());
    w.PutUtf8If(2, LongString("same"), LongString("same"));
    w.PutUtf8If(3, LongString("other"), LongString("same"));
    w.PutAnsiCharsIf(4, "");
    w.PutAnsiCharsIf(5, nullptr);
    w.PutAnsiChars(6, nullptr);
    w.PutAnsiCharsUtf8(7, "Ёж");
    w.PutAnsiCharsUtf8If(8, "");
    Bytes bytes = contentOf(w);
    EXPECT_EQ(bytes, (Bytes{3, 5, 'o', 't', 'h', 'e', 'r', 6, 0, 7, 2, 0xA8, 0xE6}));
}

TEST(TaggedFormat, UnicodeElements)
{
    MemoryTaggedWriter w;
    w.PutUnicodeUtf8(1, LongString("aЖ"));
    UnicodeString wide;
    wide.AssignUtf8("Юг");
    w.PutUnicode(2, wide);
    Bytes bytes = contentOf(w);
    EXPECT_EQ(bytes, (Bytes{1, 4, 0x61, 0, 0x16, 0x04, 2, 4, 0x2E, 0x04, 0x33, 0x04}));

    TaggedBufferReader r(bytes.data(), bytes.size());
    UnicodeString back;
    r.GetUnicode(back);
    ASSERT_EQ(back.Length(), 2);
    EXPECT_EQ(back[0], L'a');
    EXPECT_EQ(back[1], wchar_t(0x416));
    LongString utf8;
    r.GetUnicodeAsUtf8(2, utf8);
    EXPECT_STREQ(utf8.c_str(), "Юг");
}

TEST(TaggedFormat, TagBackReturnsTheSameElementAgain)
{
    MemoryTaggedWriter w;
    w.Put(1, 10);
    w.Put(2, 20);
    Bytes bytes = contentOf(w);
    TaggedBufferReader r(bytes.data(), bytes.size());
    EXPECT_EQ(r.NextTag(), 1);
    r.TagBack();
    EXPECT_EQ(r.NextTag(), 1);
    int v;
    r.Get(1, v);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(r.NextTag(), 2);
    EXPECT_EQ(r.CurrentTagSize(), 4u);
}

TEST(TaggedFormat, NestedStreamsOfEverySize)
{
    for (size_t size : {0u, 100u, 4096u, 5000u, 300000u}) {
        MemoryTaggedWriter inner;
        std::string payload(size, 'n');
        if (size)
            inner.PutRaw(8, payload.data(), size - std::min<size_t>(size, 6));
        MemoryTaggedWriter outer;
        outer.Put(1, inner);
        outer.Put(2, 7);
        Bytes bytes = contentOf(outer);

        for (const ReaderCase& rc : readerCases()) {
            SCOPED_TRACE(std::string(rc.name) + " " + std::to_string(size));
            auto r = rc.make(bytes);
            MemoryTaggedReader nested;
            r->Get(1, nested);
            size_t got = 0;
            while (Tag tag = nested.NextTag()) {
                MemoryBuffer b;
                nested.Get(tag, b);
                got += b.Size();
            }
            EXPECT_EQ(got, size ? size - std::min<size_t>(size, 6) : 0);
            int v;
            r->Get(2, v);
            EXPECT_EQ(v, 7);
        }
    }
}

TEST(TaggedFormat, TransferCopiesElementsWithTheirHeaders)
{
    MemoryTaggedWriter w;
    w.PutRaw(1, "ab", 2);
    std::string big(1000, 'b');
    w.PutRaw(2, big.data(), big.size());
    w.PutEmpty(3);
    Bytes bytes = contentOf(w);
    for (const ReaderCase& rc : readerCases()) {
        SCOPED_TRACE(rc.name);
        auto r = rc.make(bytes);
        MemoryTaggedWriter copy;
        while (r->NextTag())
            r->TransferTag(copy);
        EXPECT_EQ(contentOf(copy), bytes);
    }
}

TEST(TaggedWriter, WriteCombiningKeepsOrderAndNeverSplitsAnElement)
{
    RecordingOutput out;
    {
        StreamTaggedWriter w(&out);
        w.allocBuffer(16);
        w.Put(1, 1);      // 6 bytes pending
        w.Put(2, 2);      // 12 pending
        std::string big(20, 'z');
        w.PutRaw(3, big.data(), big.size());
        w.Put(4, 4);      // pending again
        w.Flush();
    }
    ASSERT_EQ(out.calls.size(), 2u);
    ASSERT_EQ(out.calls[0].kind, "vector");
    ASSERT_EQ(out.calls[0].pieces.size(), 3u);
    EXPECT_EQ(out.calls[0].pieces[0].size(), 12u);
    EXPECT_EQ(out.calls[0].pieces[1], std::string("\x03\x14", 2));
    EXPECT_EQ(out.calls[0].pieces[2].size(), 20u);
    EXPECT_EQ(out.calls[1].kind, "write");
    EXPECT_EQ(out.calls[1].pieces[0].size(), 6u);

    MemoryTaggedWriter direct;
    direct.Put(1, 1);
    direct.Put(2, 2);
    direct.PutRaw(3, std::string(20, 'z').data(), 20);
    direct.Put(4, 4);
    Bytes expected = contentOf(direct);
    EXPECT_EQ(out.bytes, std::string(expected.begin(), expected.end()));
}

TEST(TaggedWriter, PendingBytesReachTheContentAndDestructorsFlush)
{
    MemoryTaggedWriter w;
    w.allocBuffer(64);
    w.Put(1, 5);
    EXPECT_FALSE(w.IsEmpty());
    EXPECT_EQ(w.Size(), 6u);
    MemoryTaggedWriter outer;
    outer.Put(9, w);
    EXPECT_EQ(contentOf(outer), (Bytes{9, 6, 1, 4, 5, 0, 0, 0}));

    MemoryBuffer target;
    {
        TaggedBufferWriter bw(target);
        bw.allocBuffer(32);
        bw.Put(2, uint8_t(7));
        EXPECT_EQ(target.Size(), 0u);
    }
    ASSERT_EQ(target.Size(), 3u);
    EXPECT_EQ(target.Data()[2], 7);

    RecordingOutput out;
    {
        StreamTaggedWriter sw(&out);
        sw.Put(1, uint8_t(1));
    }
    EXPECT_EQ(out.bytes, std::string("\x01\x01\x01", 3));
}

TEST(TaggedWriter, OversizedPayloadIsRefusedBeforeAnythingIsWritten)
{
    RecordingOutput out;
    StreamTaggedWriter w(&out);
    static const char probe = 0;
    // The pointer is never read: the size check comes first.
    EXPECT_THROW(w.PutRaw(3, &probe, size_t(TAG_MAX_SIZE) + 1), TaggedWriterException);
    w.Flush();
    EXPECT_TRUE(out.bytes.empty());
}

TEST(TaggedWriter, AssignToCopiesCompleteContent)
{
    MemoryTaggedWriter w;
    w.allocBuffer(100);
    w.Put(1, 3.0);
    MemoryBuffer b;
    w.AssignTo(b);
    EXPECT_EQ(b.Size(), 10u);
    unsigned char raw[10];
    EXPECT_EQ(w.AssignTo(raw, sizeof raw), 10u);
    EXPECT_EQ(raw[0], 1);
    EXPECT_THROW(w.AssignTo(raw, 9), Exception);
}
