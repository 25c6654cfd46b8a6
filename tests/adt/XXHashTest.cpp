#include "adt/adt_xxhash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using adt::XXHash;

TEST(XXHash, PublishedVectors)
{
    EXPECT_EQ(XXHash().digest(), 0xEF46DB3751D8E999ULL);
    EXPECT_EQ(XXHash::digest("", 0), 0xEF46DB3751D8E999ULL);
    EXPECT_EQ(XXHash::digest("a", 1), 0xD24EC4F1A98C6E5BULL);
    EXPECT_EQ(XXHash::digest("abc", 3), 0x44BC2CF5AD770999ULL);
}

TEST(XXHash, ScalarsHashAsTheirBytes)
{
    XXHash h;
    h.add(1);
    EXPECT_EQ(XXHash::digest(1), XXHash::digest("\1\0\0\0", 4));
    EXPECT_EQ(h.digest(), XXHash::digest(1));

    XXHash s, u;
    s.add(short(-1));
    u.add(static_cast<unsigned short>(65535));
    EXPECT_EQ(s.digest(), u.digest());
    EXPECT_EQ(XXHash::digest(short(-1)), XXHash::digest(static_cast<unsigned short>(65535)));
    EXPECT_EQ(XXHash::digest(static_cast<signed char>(-2)), XXHash::digest(static_cast<unsigned char>(254)));
    EXPECT_EQ(XXHash::digest(-3L), XXHash::digest(static_cast<unsigned long>(-3L)));
    double d = 1.25;
    EXPECT_EQ(XXHash::digest(d), XXHash::digest(&d, sizeof d));
}

TEST(XXHash, IncrementalEqualsOneShotAtEverySplit)
{
    std::vector<unsigned char> data(200);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 37 + 11);
    for (size_t len : {0u, 1u, 3u, 4u, 8u, 31u, 32u, 33u, 64u, 100u, 200u}) {
        uint64_t expected = XXHash::digest(data.data(), len);
        for (size_t split = 0; split <= len; split += 7) {
            XXHash h;
            h.add(data.data(), split);
            h.add(data.data() + split, len - split);
            EXPECT_EQ(h.digest(), expected) << len << " " << split;
        }
    }
    XXHash a, b;
    a.add(data.data(), 31);
    a.add(data.data() + 31, 1);
    b.add(data.data(), 32);
    EXPECT_EQ(a.digest(), b.digest());

    // Mixed scalars go through the same block as raw bytes do, and digest() leaves the state alone.
    XXHash mixed, raw;
    for (int i = 0; i < 25; ++i) {
        mixed.add(i);
        mixed.add(double(i));
        mixed.add(static_cast<unsigned char>(i));
        double d = i;
        unsigned char c = static_cast<unsigned char>(i);
        raw.add(&i, 4);
        raw.add(&d, 8);
        raw.add(&c, 1);
        EXPECT_EQ(mixed.digest(), raw.digest());
    }
}
