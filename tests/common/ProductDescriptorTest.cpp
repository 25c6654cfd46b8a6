#include "common/ProductDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> bytesOf(adt::MemoryTaggedWriter& w)
{
    adt::MemoryBlock b;
    w.GetMemory(b);
    return std::vector<unsigned char>(b.data, b.data + b.size);
}

} // namespace

TEST(ProductDescriptor, ThisClientIsStoredInOrder)
{
    adt::MemoryTaggedWriter w;
    productDescriptor.store(w);
    std::string expected("\x01\x0bvelt-client\x02\x05linux\x03\x03x64\x04\x01r\x05\x04\x15\x00\x00\x00", 34);
    std::vector<unsigned char> bytes = bytesOf(w);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

    adt::StringBuffer code;
    productDescriptor.appendTo(code);
    EXPECT_STREQ(code.Begin(), "lin");
}

TEST(ProductDescriptor, OptionalCodes)
{
    struct Case {
        const char* letter;
        int number;
        std::string tail;
    } cases[] = {
        {"", 0, ""},
        {"", 7, std::string("\x05\x04\x07\x00\x00\x00", 6)},
        {nullptr, 7, ""},
    };
    for (const Case& c : cases) {
        ProductDescriptorRec rec{"p", nullptr, "a", "x", c.letter, c.number};
        adt::MemoryTaggedWriter w;
        rec.store(w);
        std::vector<unsigned char> bytes = bytesOf(w);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("\x01\x01p\x02\x00\x03\x01" "a", 8) + c.tail);
    }
}

TEST(ProductDescriptor, LoadsWhatWasStoredAndRejectsBadNumbers)
{
    adt::MemoryTaggedWriter w;
    w.Put(1, 3.0); // an unrelated element before the nested one
    productDescriptor.storeTo(128, w);
    adt::MemoryBuffer bytes;
    w.AssignTo(bytes);

    adt::TaggedBufferReader r(bytes);
    ASSERT_EQ(r.NextTag(), 1);
    r.NextTag();
    ProductDescriptor d;
    d.loadFrom(128, r);
    EXPECT_STREQ(d.productName.c_str(), "velt-client");
    EXPECT_STREQ(d.operatingSystem.c_str(), "linux");
    EXPECT_STREQ(d.architecture.c_str(), "x64");
    EXPECT_STREQ(d.codeLetter.c_str(), "r");
    EXPECT_EQ(d.codeNumber, 21);

    const unsigned char badNumber[] = {9, 1, 'z', 5, 2, 1, 0};
    adt::TaggedBufferReader bad(badNumber, sizeof badNumber);
    ProductDescriptor e;
    try {
        e.load(bad);
        FAIL();
    } catch (const adt::TaggedReaderException& ex) {
        EXPECT_STREQ(ex.what(), "Invalid tag size(5) [need:4, but:2]");
    }
}
