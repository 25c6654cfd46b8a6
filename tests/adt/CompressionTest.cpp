#include "adt/adt_compress.h"

#include "StreamDoubles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace adt;
using velt::test::DribbleInput;

namespace {

MemoryBuffer compress(const std::string& data, CompressionMethod method)
{
    MemoryBuffer out;
    MemoryOutputStream target(out);
    CompressionStream c(target, method);
    c.Write(data.data(), static_cast<unsigned>(data.size()));
    c.Flush();
    return out;
}

std::string readAll(InputStream& in, unsigned step = 4096)
{
    std::string out;
    std::string buf(step, 0);
    while (unsigned n = in.Read(buf.data(), step))
        out.append(buf.data(), n);
    return out;
}

std::string noise(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, 0);
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

std::string ioError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const IOException& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(Compression, EachFramingRoundTrips)
{
    MemoryBuffer z = compress("abc", Zlib);
    CompressionMemoryStream zin(z);
    EXPECT_EQ(readAll(zin), "abc");

    MemoryBuffer g = compress("abc", GZip);
    EXPECT_TRUE(isMemoryLikeGZipCompression(g.Data(), g.Size()));
    EXPECT_FALSE(isMemoryLikeGZipCompression(g.Data(), 1));
    CompressionMemoryStream gin(g, 31);
    EXPECT_EQ(readAll(gin), "abc");

    MemoryBuffer r = compress("abc", RawDeflate);
    CompressionMemoryStream rin(r, true);
    EXPECT_EQ(readAll(rin), "abc");

    MemoryBuffer empty;
    CompressionMemoryStream ein(empty);
    char c;
    EXPECT_EQ(ein.Read(&c, 1), 0u);
}

TEST(Compression, MemoryStreamReadsInFullPieces)
{
    std::string data(100000, 0);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 251);
    MemoryBuffer z = compress(data, Zlib);
    CompressionMemoryStream in(z);
    std::string buf(4096, 0);
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(in.Read(buf.data(), 4096), 4096u) << i;
    EXPECT_EQ(in.Read(buf.data(), 4096), 1696u);
    EXPECT_EQ(in.Read(buf.data(), 4096), 0u);
}

TEST(Compression, DamagedMemoryInputThrows)
{
    std::string data = noise(50000, 1);
    MemoryBuffer z = compress(data, Zlib);

    MemoryBuffer cut;
    cut.Assign(z.Data(), z.Size() / 2);
    CompressionMemoryStream cutIn(cut);
    EXPECT_EQ(ioError([&] { readAll(cutIn); }), "zlib buffer error");

    MemoryBuffer bad;
    bad.Assign(z.Data(), z.Size());
    bad.Data()[0] ^= 0x55;
    CompressionMemoryStream badIn(bad);
    EXPECT_EQ(ioError([&] { readAll(badIn); }), "zlib data error");

    // A header asking for a preset dictionary: nothing can ever be read.
    const unsigned char dict[] = {0x78, 0xBB, 0, 0, 0, 1, 0x4B, 0x04, 0};
    MemoryBuffer d;
    d.Assign(dict, sizeof dict);
    CompressionMemoryStream dictIn(d);
    EXPECT_EQ(ioError([&] { readAll(dictIn); }), "zlib data error");
}

TEST(Compression, InputStreamDecompressesAnySource)
{
    std::string data = noise(300000, 2) + std::string(700000, 'r');
    for (CompressionMethod method : {RawDeflate, Zlib, GZip}) {
        MemoryBuffer z = compress(data, method);
        DribbleInput source(z.Data(), z.Size(), 5000);
        CompressionInputStream in(source, method);
        EXPECT_EQ(readAll(in, 1000), data) << method;
    }
}

TEST(Compression, InputStreamReportsDamageInsteadOfEndOfData)
{
    std::string data = noise(100000, 3);
    MemoryBuffer z = compress(data, Zlib);

    MemoryBuffer bad;
    bad.Assign(z.Data(), z.Size());
    bad.Data()[z.Size() / 2] ^= 0xFF;
    bad.Data()[z.Size() / 2 + 1] ^= 0xFF;
    SeekableMemoryInputStream badSource(bad);
    CompressionInputStream badIn(badSource, Zlib);
    EXPECT_NE(ioError([&] { readAll(badIn); }), "no exception");

    SeekableMemoryInputStream cutSource(z);
    MemoryBuffer cut;
    cut.Assign(z.Data(), z.Size() - 10);
    SeekableMemoryInputStream cutIn(cut);
    CompressionInputStream truncated(cutIn, Zlib);
    EXPECT_EQ(ioError([&] { readAll(truncated); }), "zlib buffer error");

    const unsigned char dict[] = {0x78, 0xBB, 0, 0, 0, 1, 0x4B, 0x04, 0};
    MemoryBuffer d;
    d.Assign(dict, sizeof dict);
    SeekableMemoryInputStream dictSource(d);
    CompressionInputStream dictIn(dictSource, Zlib);
    EXPECT_EQ(ioError([&] { readAll(dictIn); }), "zlib data error");
}

TEST(Compression, WritesWithNothingNewDoNotEndTheStream)
{
    MemoryBuffer out;
    MemoryOutputStream target(out);
    CompressionStream c(target, FastCompression, Zlib);
    std::mt19937 rng(4);
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        std::string piece = noise(rng() % 20000, i);
        c.Write(piece.data(), static_cast<unsigned>(piece.size()));
        c.Write("", 0);
        expected += piece;
    }
    c.Flush();
    CompressionMemoryStream in(out);
    EXPECT_EQ(readAll(in), expected);
}

TEST(CompressedTagged, ElementRoundTrip)
{
    CompressedMemoryTaggedWriter cw;
    for (int i = 0; i < 5000; ++i) {
        cw.Put(1, i);
        cw.PutUtf8(2, LongString("элемент"));
    }
    MemoryTaggedWriter outer;
    outer.Put(9, 1);
    cw.WriteAsTag(5, outer);
    outer.Put(9, 2);
    EXPECT_LT(outer.Size(), 5000u * 15 / 4);

    MemoryBuffer bytes;
    outer.AssignTo(bytes);
    TaggedBufferReader source(bytes);
    int v;
    source.Get(9, v);
    ASSERT_EQ(source.NextTag(), 5);
    CompressedMemoryTaggedReader cr;
    cr.ReadAsTag(5, source);
    int count = 0;
    while (Tag tag = cr.NextTag()) {
        if (tag == 1) {
            cr.Get(v);
            EXPECT_EQ(v, count);
        } else {
            LongString s;
            cr.GetUtf8(2, s);
            EXPECT_STREQ(s.c_str(), "элемент");
            ++count;
        }
    }
    EXPECT_EQ(count, 5000);
    source.Get(9, v);
    EXPECT_EQ(v, 2);

    // A second stream through the same objects.
    cw.Put(3, 3.5);
    MemoryTaggedWriter again;
    cw.WriteAsTag(6, again);
    MemoryBuffer againBytes;
    again.AssignTo(againBytes);
    TaggedBufferReader source2(againBytes);
    cr.FreeBuffer();
    cr.ReadAsTag(6, source2);
    double d;
    cr.Get(3, d);
    EXPECT_EQ(d, 3.5);
    EXPECT_EQ(cr.NextTag(), 0);
}

TEST(CompressedTagged, EmptyAndDamagedElements)
{
    CompressedMemoryTaggedWriter nothing;
    MemoryTaggedWriter outer;
    nothing.WriteAsTag(5, outer);
    MemoryBuffer bytes;
    outer.AssignTo(bytes);
    ASSERT_EQ(bytes.Size(), 2u);
    TaggedBufferReader source(bytes);
    CompressedMemoryTaggedReader cr;
    cr.ReadAsTag(5, source);
    EXPECT_EQ(cr.NextTag(), 0);
    cr.FreeBuffer();

    const unsigned char garbage[] = {5, 6, 'n', 'o', 't', 'z', 'i', 'p'};
    TaggedBufferReader g(garbage, sizeof garbage);
    cr.ReadAsTag(5, g);
    EXPECT_EQ(ioError([&] { cr.NextTag(); }), "zlib data error");
    cr.FreeBuffer();

    CompressedMemoryTaggedWriter cw;
    cw.PutRaw(1, noise(3000, 9).data(), 3000);
    MemoryTaggedWriter cutOuter;
    cw.WriteAsTag(5, cutOuter);
    MemoryBuffer cutBytes;
    cutOuter.AssignTo(cutBytes);
    // Shorten the element: payload and header both say fewer bytes.
    unsigned size = cutBytes.Data()[2] | cutBytes.Data()[3] << 8;
    unsigned shorter = size - 100;
    cutBytes.Data()[2] = static_cast<unsigned char>(shorter);
    cutBytes.Data()[3] = static_cast<unsigned char>(shorter >> 8);
    cutBytes.SetSize(cutBytes.Size() - 100);
    TaggedBufferReader cutSource(cutBytes);
    cr.ReadAsTag(5, cutSource);
    EXPECT_EQ(cr.NextTag(), 1);
    EXPECT_NE(ioError([&] { MemoryBuffer b; cr.Get(b); }), "no exception");
}
