#include "adt/adt_exception.h"
#include "adt/adt_membuf.h"
#include "adt/adt_stream.h"

#include <gtest/gtest.h>

#include <string>

using namespace adt;

namespace {

std::string text(const MemoryBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

} // namespace

TEST(MemoryBuffer, AppendGrowth)
{
    MemoryBuffer a;
    a.Append("0123456789", 10);
    EXPECT_EQ(a.AllocSize(), 256u);
    EXPECT_TRUE(a.IsOwned());

    MemoryBuffer b;
    std::string big(300, 'x');
    b.Append(big.data(), big.size());
    EXPECT_EQ(b.AllocSize(), 300u);
    b.Append("y", 1);
    EXPECT_EQ(b.AllocSize(), 856u);

    // Appending a piece of its own content must survive the move to new storage.
    b.Append(b.Data(), 100);
    EXPECT_EQ(b.Size(), 401u);
    EXPECT_EQ(text(b).substr(301), std::string(100, 'x'));
}

TEST(MemoryBuffer, TempBufferStaysInlineUpToItsSize)
{
    TempBuffer t;
    std::string k(1024, 'k');
    t.Append(k.data(), k.size());
    EXPECT_FALSE(t.IsOwned());
    EXPECT_EQ(t.AllocSize(), 1024u);
    t.Append("!", 1);
    EXPECT_TRUE(t.IsOwned());
    EXPECT_EQ(t.AllocSize(), 2304u);
    EXPECT_EQ(text(t), k + "!");

    unsigned char storage[8];
    ExternalBuffer e(storage, sizeof storage);
    e.Append("abcdefgh", 8);
    EXPECT_EQ(e.Data(), storage);
    e.Append("i", 1);
    EXPECT_NE(e.Data(), storage);
    EXPECT_EQ(text(e), "abcdefghi");
}

TEST(MemoryBuffer, MovesTakeOnlyOwnedMemory)
{
    TempBuffer inlineContent;
    inlineContent.Append("abc", 3);
    EXPECT_THROW(MemoryBuffer taken(std::move(inlineContent)), Exception);

    TempBuffer owning;
    std::string big(2000, 'o');
    owning.Append(big.data(), big.size());
    MemoryBuffer taken(std::move(owning));
    EXPECT_EQ(taken.Size(), 2000u);
    EXPECT_TRUE(owning.IsEmpty());

    MemoryBuffer other;
    other.Append("zz", 2);
    other.MoveFrom(taken);
    EXPECT_EQ(other.Size(), 2000u);
    other.MoveFrom(other);
    EXPECT_EQ(other.Size(), 2000u);
}

TEST(MemoryBuffer, EditingOperations)
{
    MemoryBuffer b;
    b.Assign("abcdef", 6);
    b.Shift(3);
    EXPECT_EQ(text(b), "def");
    b.Shift(10);
    EXPECT_TRUE(b.IsEmpty());

    b.Assign("hello", 5);
    char out[3];
    b.Copy(out, 3);
    EXPECT_EQ(std::string(out, 3), "hel");
    EXPECT_TRUE(b.InRange(b.Data() + 1, 4));
    EXPECT_FALSE(b.InRange(b.Data() + 1, 5));

    MemoryBuffer c;
    c.Assign("hello", 5);
    EXPECT_TRUE(MemoryBuffer::IsEquals(b, c));
    c.Clear();
    EXPECT_FALSE(MemoryBuffer::IsEquals(b, c));
    EXPECT_EQ(c.AllocSize(), 0u);
    EXPECT_EQ(b.SizeI(), 5);
}

TEST(MemoryStreams, SeekableOutputOverwritesAndExtends)
{
    MemoryBuffer b;
    b.Assign("abcdef", 6);
    SeekableMemoryOutputStream out(b);
    out.Seek(4);
    out.Write("XYZ", 3);
    EXPECT_EQ(text(b), "abcdXYZ");
    out.Write("!", 1);
    EXPECT_EQ(text(b), "abcdXYZ!");
    try {
        out.Seek(9);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "The memory pointer cannot be set after the end of the file.");
    }
    EXPECT_EQ(out.Position(), 8u);
}

TEST(MemoryStreams, SeekableInputReadsAndSkips)
{
    MemoryBuffer b;
    b.Assign("12345", 5);
    SeekableMemoryInputStream in(b);
    char buf[3];
    EXPECT_EQ(in.Read(buf, 3), 3u);
    EXPECT_EQ(in.Read(buf, 3), 2u);
    EXPECT_EQ(in.Read(buf, 3), 0u);
    in.Seek(10);
    EXPECT_EQ(in.Read(buf, 3), 0u);

    MemoryBuffer big;
    big.SetSize(5000);
    SeekableMemoryInputStream skipper(big);
    skipper.Skip(1500);
    EXPECT_EQ(skipper.Position(), 1500u);
    skipper.Skip(10000); // the end of the data ends the skip quietly
    EXPECT_EQ(skipper.Position(), 5000u);
}
