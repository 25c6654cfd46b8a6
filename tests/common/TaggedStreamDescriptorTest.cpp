#include "common/TaggedStreamDescriptor.h"

#include "adt/adt_date.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs one formatter over one element.
template <class Put>
std::string format(TagValueFormatter f, Put put)
{
    adt::MemoryTaggedWriter w;
    put(w);
    adt::MemoryBuffer bytes;
    w.AssignTo(bytes);
    adt::TaggedBufferReader r(bytes);
    r.NextTag();
    adt::StringBuffer out;
    f(r, out);
    return std::string(out.Begin(), out.Length());
}

double dateTime(int y, int mo, int d, int h, int mi, int s, int ms)
{
    adt::TimeInfo ti{ms, s, mi, h, d, mo, y};
    return adt::CreateDateTime(ti);
}

} // namespace

TEST(TaggedStreamDescriptor, BuilderChainsOnTheCurrentTag)
{
    auto root = adt::makeShared<TaggedStreamDescriptor>();
    adt::SharedPtr<TaggedStreamDescriptor> child = root->newStream();
    root->add(1, "count").value(tagInt32).add(2, "items").stream(child).add(1, "total");
    child->add(7, "name").value(tagString);

    adt::SharedPtr<TagDescriptor> one = root->find(1);
    ASSERT_TRUE(one);
    EXPECT_STREQ(one->name.c_str(), "total"); // the same tag twice: one descriptor
    EXPECT_EQ(one->value, tagInt32);
    EXPECT_EQ(root->find(2)->stream.get(), child.get());
    EXPECT_FALSE(root->find(3));

    root->modify(2).nextStream(child).endTag(one);
    EXPECT_EQ(root->find(2)->endTag.get(), one.get());
    root->modify(99);
    EXPECT_FALSE(root->current());
    EXPECT_THROW(root->value(tagRaw), adt::Exception);
}

TEST(TaggedStreamDescriptor, NumberFormatters)
{
    EXPECT_EQ(format(tagInt32, [](auto& w) { w.Put(1, int32_t(-42)); }), "-42");
    EXPECT_EQ(format(tagUint32, [](auto& w) { w.Put(1, uint32_t(4000000000u)); }), "4000000000");
    EXPECT_EQ(format(tagHex32, [](auto& w) { w.Put(1, uint32_t(0x00ABCDEF)); }), "abcdef");
    EXPECT_EQ(format(tagInt64, [](auto& w) { w.Put(1, int64_t(-9000000000LL)); }), "-9000000000");
    EXPECT_EQ(format(tagUint64, [](auto& w) { w.Put(1, uint64_t(18000000000000000000ULL)); }), "18000000000000000000");
    EXPECT_EQ(format(tagByte, [](auto& w) { w.Put(1, uint8_t(200)); }), "200");
    EXPECT_EQ(format(tagBool, [](auto& w) { w.Put(1, uint8_t(2)); }), "true");
    EXPECT_EQ(format(tagBool, [](auto& w) { w.Put(1, uint8_t(0)); }), "false");
    EXPECT_EQ(format(tagRaw, [](auto& w) { w.PutRaw(1, "12345", 5); }), "raw:5");
    EXPECT_EQ(format(tagRawHex, [](auto& w) { w.PutRaw(1, "\x0A\xFF", 2); }), "0x0AFF");
    EXPECT_EQ(format(tagRawHex, [](auto& w) { w.PutEmpty(1); }), "");
    EXPECT_EQ(format(tagEmpty, [](auto& w) { w.PutEmpty(1); }), "");
    try {
        format(tagInt32, [](auto& w) { w.Put(1, int16_t(1)); });
        FAIL();
    } catch (const adt::TaggedReaderException& e) {
        EXPECT_STREQ(e.what(), "Invalid tag size(1) [need:4, but:2]");
    }
}

TEST(TaggedStreamDescriptor, DateFormatter)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {dateTime(2024, 3, 1, 0, 0, 0, 0), "01.03.2024"},
        {dateTime(2024, 3, 1, 9, 5, 7, 0), "01.03.202409:05:07"},
        {dateTime(2024, 3, 1, 9, 5, 7, 45), "01.03.202409:05:07.045"},
        {dateTime(9, 1, 2, 0, 0, 1, 0), "02.01.000900:00:01"},
        {-1.25, "29.12.189906:00:00"},
        {0.0 / 0.0, "00.00.0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format(tagDate, [&](auto& w) { w.Put(1, c.value); }), c.text);
}

TEST(TaggedStreamDescriptor, EscapedText)
{
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\n\"", "\"a\\n\\\"\""},
        {"\r\t\x01", "\"\\r\\t\\0x1\""},
        {"Жук", "\"Жук\""},
        {"\x85z", "\"\\0xffffff85z\""},
        {"\\", "\"\\\""},
    };
    for (const Case& c : cases) {
        adt::StringBuffer out;
        addEscaped(out, adt::StringView(c.in.data(), c.in.size()));
        EXPECT_EQ(std::string(out.Begin(), out.Length()), c.out);
    }
    EXPECT_EQ(format(tagString, [](auto& w) { w.PutUtf8(1, adt::LongString("a\tб")); }), "\"a\\tб\"");
    EXPECT_EQ(format(tagUnicode, [](auto& w) { w.PutUnicodeUtf8(1, adt::LongString("ю\"")); }), "\"ю\\\"\"");
}
