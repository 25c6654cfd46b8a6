#include "adt/adt_tagged_nio.h"

#include <gtest/gtest.h>

#include <string>

using namespace adt;

namespace {

// A receive buffer that the test fills a few bytes at a time.
class Arrivals : public NioTaggedReader {
public:
    void arrive(const std::string& bytes) { _data += bytes; }

protected:
    void nioRead(void* dst, unsigned n) override
    {
        ASSERT_LE(_pos + n, _data.size());
        if (dst)
            std::memcpy(dst, _data.data() + _pos, n);
        _pos += n;
    }
    bool nioAvailable(unsigned n) override { return _data.size() - _pos >= n; }

private:
    std::string _data;
    size_t _pos = 0;
};

std::string bytesOf(MemoryTaggedWriter& w)
{
    MemoryBlock b;
    w.GetMemory(b);
    return std::string(reinterpret_cast<const char*>(b.data), b.size);
}

} // namespace

TEST(NioTaggedReader, HandsOutElementsOnlyWhenComplete)
{
    MemoryTaggedWriter w;
    w.PutSignature();
    w.Put(3, 77);
    MemoryTaggedWriter inner;
    inner.PutRaw(1, std::string(300, 'p').data(), 300);
    inner.Put(2, 42);
    w.Put(4, inner);
    w.PutUtf8(5, LongString("Ωmega"));
    w.PutRaw(6, "skipped", 7);
    w.Put(7, 1);
    std::string all = bytesOf(w);

    Arrivals nio;
    std::vector<Tag> seen;
    int value = 0;
    MemoryTaggedReader nested;
    LongString text;
    for (char c : all) {
        nio.arrive(std::string(1, c));
        while (TagReader* t = nio.next()) {
            seen.push_back(t->tag());
            switch (t->tag()) {
            case 201: t->checkSignature(); break;
            case 3: t->get(&value, sizeof value); break;
            case 4: t->get(nested); break;
            case 5: t->getUtf8(text); break;
            default: break; // left unread: discarded by the next call
            }
        }
    }
    EXPECT_EQ(seen, (std::vector<Tag>{201, 3, 4, 5, 6, 7}));
    EXPECT_EQ(value, 77);
    EXPECT_STREQ(text.c_str(), "Ωmega");
    EXPECT_EQ(nested.NextTag(), 1);
    EXPECT_EQ(nested.NextTag(), 2);
    int inside = 0;
    nested.Get(inside);
    EXPECT_EQ(inside, 42);
    EXPECT_EQ(nio.next(), nullptr);
}

TEST(NioTaggedReader, ChecksReportTagAndSize)
{
    Arrivals nio;
    nio.arrive(std::string("\x03\x02xy\xC9\x06tio\x00\x02\x00", 12));
    TagReader* t = nio.next();
    ASSERT_NE(t, nullptr);
    try {
        t->checkTag(4);
        FAIL();
    } catch (const TaggedReaderException& e) {
        EXPECT_STREQ(e.what(), "Invalid tag [need:4, but:3]");
    }
    int v;
    try {
        t->get(&v, 4);
        FAIL();
    } catch (const TaggedReaderException& e) {
        EXPECT_STREQ(e.what(), "Invalid tag size(3) [need:4, but:2]");
    }
    t = nio.next();
    ASSERT_NE(t, nullptr);
    EXPECT_THROW(t->checkSignature(), TaggedReaderException);
}
