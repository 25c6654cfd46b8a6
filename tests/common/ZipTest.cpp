#include "common/ZipReader.h"
#include "common/ZipWriter.h"

#include "adt/adt_exception.h"
#include "adt/adt_unicode.h"
#include "common/ZipFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <zlib.h>

using namespace zip;

namespace {

struct Item {
    std::string name;
    std::string data;
    adt::CompressionLevel level;
};

adt::MemoryBuffer makeArchive(const std::vector<Item>& items, const char* password = "", bool utf8 = true,
                              const std::vector<unsigned>& chunks = {})
{
    adt::MemoryBuffer out;
    ZipWriter w(out, password, utf8);
    for (const Item& it : items) {
        w.nextEntry(it.name.c_str(), it.level, adt::DateTime(45000.5));
        if (chunks.empty()) {
            w.Write(it.data.data(), static_cast<unsigned>(it.data.size()));
        } else {
            size_t at = 0;
            for (unsigned c : chunks) {
                w.Write(it.data.data() + at, c);
                at += c;
            }
        }
        w.Flush();
    }
    w.finish();
    return out;
}

std::string extract(ZipReader& r, int i)
{
    adt::MemoryBuffer b;
    r.getContentEntry(i, b);
    return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

adt::MemoryBuffer copyOf(const adt::MemoryBuffer& b)
{
    adt::MemoryBuffer c;
    c.Assign(b.Data(), b.Size());
    return c;
}

std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Fields of the first local header.
uint16_t localMethod(const adt::MemoryBuffer& b) { return get16(b.Data() + 8); }
uint32_t localCompressed(const adt::MemoryBuffer& b) { return get32(b.Data() + 18); }

std::string text(size_t n)
{
    std::string s;
    while (s.size() < n)
        s += "Строка отчёта " + std::to_string(s.size()) + "; ";
    s.resize(n);
    return s;
}

} // namespace

TEST(Zip, SmallEntriesAreStoredLargerOnesDeflated)
{
    struct Case {
        size_t size;
        adt::CompressionLevel level;
        uint16_t method;
    } cases[] = {{100, adt::DefaultCompression, 0}, {200, adt::DefaultCompression, 8}, {200, adt::NoCompression, 0},
                 {0, adt::BestCompression, 0}};
    for (const Case& c : cases) {
        std::string data = text(c.size);
        adt::MemoryBuffer a = makeArchive({{"a.txt", data, c.level}});
        EXPECT_EQ(localMethod(a), c.method) << c.size;
        if (c.method == 0)
            EXPECT_EQ(localCompressed(a), c.size);
        ZipReader r(std::move(a), "");
        ASSERT_EQ(r.entryCount(), 1u);
        EXPECT_EQ(extract(r, 0), data);
        EXPECT_DOUBLE_EQ(r.getEntry(0)->time.value, 45000.5);
    }
    // three writes of 50: the third takes the total over the limit and all are deflated together
    std::string data = text(150);
    adt::MemoryBuffer a = makeArchive({{"a", data, adt::FastCompression}}, "", true, {50, 50, 50});
    EXPECT_EQ(localMethod(a), 8);
    ZipReader r(std::move(a), "");
    EXPECT_EQ(extract(r, 0), data);
}

TEST(Zip, NamesInUtf8OrCp1251)
{
    std::string cyr = "Отчёт.txt";
    adt::MemoryBuffer ansi = makeArchive({{"plain.txt", "1", adt::NoCompression}, {cyr, "2", adt::NoCompression}}, "", false);
    EXPECT_EQ(get16(ansi.Data() + 6) & kFlagUtf8, 0);
    adt::LongString expectedRaw;
    adt::Utf8LongStringToAnsiLongString(cyr.c_str(), expectedRaw);
    ZipReader ra(copyOf(ansi), "");
    EXPECT_EQ(std::string(ra.getEntry(0)->name.c_str()), "plain.txt");
    EXPECT_EQ(std::string(ra.getEntry(1)->name.c_str()), cyr);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(ansi.Data()), ansi.Size()).find(expectedRaw.c_str()),
              std::string::npos);

    adt::MemoryBuffer utf = makeArchive({{cyr, "2", adt::NoCompression}});
    EXPECT_EQ(get16(utf.Data() + 6), kFlagUtf8);
    uint16_t extraLen = get16(utf.Data() + 28);
    ASSERT_EQ(extraLen, 9 + cyr.size());
    const unsigned char* extra = utf.Data() + 30 + cyr.size();
    EXPECT_EQ(get16(extra), kUnicodePathExtraId);
    EXPECT_EQ(get32(extra + 5), static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(cyr.data()), cyr.size())));
    ZipReader ru(std::move(utf), "");
    EXPECT_EQ(ru.indexOfEntry(cyr.c_str()), 0);
    EXPECT_EQ(ru.indexOfEntry("missing"), -1);
    EXPECT_EQ(messageOf([&] { ru.getEntryByName("missing"); }), "Не найден \"missing\" в архиве");
}

TEST(Zip, MsDosNamesAreReadAsCp866)
{
    // the CP866 bytes of "Привет", stored by an MS-DOS archiver, then by a Unix one
    adt::MemoryBuffer a = makeArchive({{"xxxxxx", "1", adt::NoCompression}}, "", false);
    const unsigned char oem[] = {0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2};
    uint32_t dir = get32(a.Data() + a.Size() - 6);
    memcpy(a.Data() + 30, oem, 6);
    memcpy(a.Data() + dir + 46, oem, 6);
    put16(a.Data() + dir + 4, 20); // host 0, version 20
    ZipReader dos(copyOf(a), "");
    EXPECT_EQ(std::string(dos.getEntry(0)->name.c_str()), "Привет");
    put16(a.Data() + dir + 4, (3 << 8) | 20);
    ZipReader unix(std::move(a), "");
    adt::LongString expected;
    adt::AnsiLongStringToUtf8LongString(adt::LongString(reinterpret_cast<const char*>(oem), 6), expected);
    EXPECT_EQ(unix.getEntry(0)->name, expected);
}

TEST(Zip, EncryptedArchivesRoundTrip)
{
    std::string big = text(5000), small = text(20);
    adt::MemoryBuffer a = makeArchive({{"big", big, adt::DefaultCompression}, {"small", small, adt::NoCompression}}, "секрет");
    EXPECT_EQ(get16(a.Data() + 4), 51);
    EXPECT_EQ(get16(a.Data() + 6), kFlagEncrypted | kFlagUtf8);
    EXPECT_EQ(get16(a.Data() + 8), kMethodAes);
    EXPECT_EQ(get32(a.Data() + 14), 0u);
    const unsigned char* aes = a.Data() + 30 + 3;
    EXPECT_EQ(get16(aes), kAesExtraId);
    EXPECT_EQ(get16(aes + 9), 8); // the actual method
    {
        ZipReader r(copyOf(a), "секрет");
        EXPECT_TRUE(r.isEncrypted());
        EXPECT_EQ(extract(r, 0), big);
        EXPECT_EQ(extract(r, 1), small);
        EXPECT_EQ(r.getEntry(1)->compressedSize, 16 + 2 + small.size() + 10);
    }
    ZipReader wrong(copyOf(a), "другой");
    std::string m = messageOf([&] { extract(wrong, 0); });
    EXPECT_TRUE(m == "Zip: неверный пароль" || m == "Zip: архив повреждён (неверный HMAC)") << m;
    ZipReader none(copyOf(a), "");
    EXPECT_EQ(messageOf([&] { extract(none, 0); }), "Zip: архив зашифрован, требуется пароль");

    // an entry that fails to inflate leaves the shared decryption stream ready for the next
    adt::MemoryBuffer broken = makeArchive({{"bad", std::string(300, '\xFF'), adt::NoCompression},
                                            {"good", big, adt::DefaultCompression}}, "секрет");
    broken.Data()[30 + 3 + 9] = 8; // the local AES field claims deflate over data that is none
    {
        ZipReader r(std::move(broken), "секрет");
        EXPECT_EQ(messageOf([&] { extract(r, 0); }), "zlib data error");
        EXPECT_EQ(extract(r, 1), big);
    }

    // a flipped data byte fails the authentication code
    uint64_t at = ZipReader(copyOf(a), "секрет").getEntry(1)->dataOffset + 20;
    a.Data()[at] ^= 1;
    ZipReader tampered(std::move(a), "секрет");
    EXPECT_EQ(messageOf([&] { extract(tampered, 1); }), "Zip: архив повреждён (неверный HMAC)");
    adt::MemoryBuffer unused;
    EXPECT_EQ(messageOf([&] { ZipWriter w(unused, std::string(129, 'x').c_str(), true); }),
              "ZipWriter: длина пароля превышает допустимый лимит (128)");
}

TEST(Zip, DamagedArchivesAreRefusedCleanly)
{
    std::string data = text(1000);
    adt::MemoryBuffer good = makeArchive({{"a.txt", data, adt::DefaultCompression}, {"b.txt", "tiny", adt::NoCompression}});
    uint32_t dir = get32(good.Data() + good.Size() - 6);
    auto damaged = [&](auto change) {
        adt::MemoryBuffer b = copyOf(good);
        change(b);
        return messageOf([&] {
            ZipReader r(std::move(b), "");
            for (int i = 0; i < static_cast<int>(r.entryCount()); ++i)
                extract(r, i);
        });
    };
    EXPECT_EQ(damaged([](adt::MemoryBuffer& b) { b.Data()[b.Size() - 22] = 0; }), "Файл повреждён: не найдена сигнатура EOCD");
    EXPECT_EQ(damaged([&](adt::MemoryBuffer& b) { b.Data()[dir] = 0; }), "Файл повреждён: не найдена сигнатура CFH");
    EXPECT_EQ(damaged([](adt::MemoryBuffer& b) { b.Data()[0] = 0; }), "Файл повреждён: не найдена сигнатура LFH.");
    EXPECT_EQ(damaged([](adt::MemoryBuffer& b) { put16(b.Data() + 8, 12); }), "Неизвестный метод компресии.");
    EXPECT_EQ(damaged([&](adt::MemoryBuffer& b) { put32(b.Data() + dir + 16, 0x12345678); }),
              "Файл повреждён: неверная контрольная сумма");
    // the stored entry's CRC is checked too
    uint32_t second = dir + 46 + 5;
    EXPECT_EQ(damaged([&](adt::MemoryBuffer& b) { put32(b.Data() + second + 16, 1); }),
              "Файл повреждён: неверная контрольная сумма");
    EXPECT_EQ(damaged([&](adt::MemoryBuffer& b) { put32(b.Data() + dir + 42, 0x7FFFFFF0); }),
              "Файл повреждён: неверный размер или смещение записи");
    EXPECT_EQ(damaged([&](adt::MemoryBuffer& b) { put32(b.Data() + dir + 24, 0xFFFFFFF0); }),
              "Файл повреждён: неверный размер или смещение записи"); // a size the data cannot hold
    EXPECT_EQ(damaged([&](adt::MemoryBuffer& b) { put16(b.Data() + b.Size() - 12, 60000); }),
              "Файл повреждён: неверный размер или смещение записи"); // an entry count beyond the directory
    // the smallest archive there is, an empty one, is refused like a damaged one
    adt::MemoryBuffer empty = makeArchive({});
    EXPECT_EQ(empty.Size(), 22u);
    EXPECT_EQ(messageOf([&] { ZipReader r(std::move(empty), ""); }), "Файл повреждён: не найдена сигнатура EOCD");
}

TEST(Zip, CommentsAreSkipped)
{
    adt::MemoryBuffer a = makeArchive({{"a", "first", adt::NoCompression}, {"b", "second", adt::NoCompression}});
    // give the first central header a comment and the archive one too
    uint32_t dir = get32(a.Data() + a.Size() - 6);
    std::string bytes(reinterpret_cast<const char*>(a.Data()), a.Size());
    std::string comment = "entry comment";
    size_t afterFirst = dir + 46 + 1;
    bytes.insert(afterFirst, comment);
    put16(reinterpret_cast<unsigned char*>(&bytes[dir + 32]), static_cast<uint16_t>(comment.size()));
    size_t end = bytes.size() - 22;
    put32(reinterpret_cast<unsigned char*>(&bytes[end + 12]), get32(reinterpret_cast<unsigned char*>(&bytes[end + 12])) + comment.size());
    std::string archiveComment = "made by hand";
    put16(reinterpret_cast<unsigned char*>(&bytes[end + 20]), static_cast<uint16_t>(archiveComment.size()));
    bytes += archiveComment;
    adt::MemoryBuffer b;
    b.Assign(bytes.data(), bytes.size());
    EXPECT_EQ(ZipReader::getCentralDirOffset(b.Data(), b.Size()), dir);
    ZipReader r(std::move(b), "");
    ASSERT_EQ(r.entryCount(), 2u);
    EXPECT_EQ(extract(r, 1), "second");
}

TEST(Zip, Zip64FieldsReplaceTheMarkedValues)
{
    adt::MemoryBuffer a = makeArchive({{"n", "0123456789", adt::NoCompression}});
    uint32_t dir = get32(a.Data() + a.Size() - 6);
    std::string bytes(reinterpret_cast<const char*>(a.Data()), a.Size());
    // central header: sizes at their maximum, then a ZIP64 field with both
    unsigned char field[20];
    put16(field, kZip64ExtraId);
    put16(field + 2, 16);
    put32(field + 4, 10);
    put32(field + 8, 0);
    put32(field + 12, 10);
    put32(field + 16, 0);
    size_t extraAt = dir + 46 + 1;
    bytes.insert(extraAt, reinterpret_cast<char*>(field), sizeof field);
    auto* h = reinterpret_cast<unsigned char*>(&bytes[dir]);
    put32(h + 20, 0xFFFFFFFF);
    put32(h + 24, 0xFFFFFFFF);
    put16(h + 30, sizeof field);
    size_t end = bytes.size() - 22;
    put32(reinterpret_cast<unsigned char*>(&bytes[end + 12]), 46 + 1 + sizeof field);
    adt::MemoryBuffer b;
    b.Assign(bytes.data(), bytes.size());
    ZipReader r(std::move(b), "");
    EXPECT_EQ(r.getEntry(0)->uncompressedSize, 10u);
    EXPECT_EQ(extract(r, 0), "0123456789");
}

TEST(Zip, CheckedNamesRefuseEscapes)
{
    const char* unsafe[] = {"../x", "a/../../x", "a\\..\\x", "/etc/passwd", "\\x", "C:x", ""};
    for (const char* n : unsafe) {
        ZipEntry e;
        e.name = n;
        EXPECT_FALSE(e.hasSafeName()) << n;
        EXPECT_THROW(e.checkedName(), adt::Exception) << n;
    }
    ZipEntry nul;
    nul.name = adt::LongString("a\0b", 3);
    EXPECT_FALSE(nul.hasSafeName());
    const char* safe[] = {"a", "dir/file.txt", "..x/y", "a/..b", "Папка/Файл"};
    for (const char* n : safe) {
        ZipEntry e;
        e.name = n;
        EXPECT_TRUE(e.hasSafeName()) << n;
    }
}

TEST(Zip, CryptoStreamFramesAndKeystream)
{
    adt::MemoryBuffer out;
    adt::MemoryOutputStream sink(out);
    CryptoStream w("pw", true);
    w.SetBase(sink);
    w.Open();
    std::string data = text(40);
    w.Write(data.data(), 40);
    w.Flush();
    ASSERT_EQ(out.Size(), 16u + 2 + 40 + 10);

    adt::SeekableMemoryInputStream in(out);
    CryptoStream r("pw", false);
    r.SetBase(in);
    r.SetMaxTotalIn(static_cast<unsigned>(out.Size()));
    r.Open();
    char back[64] = {};
    unsigned got = 0, n;
    while ((n = r.Read(back + got, sizeof back - got)) > 0)
        got += n;
    EXPECT_EQ(got, 40u); // stops before the code
    r.Flush();
    EXPECT_EQ(std::string(back, got), data);

    adt::MemoryBuffer shortSalt;
    shortSalt.Assign(out.Data(), 10);
    adt::SeekableMemoryInputStream shortIn(shortSalt);
    CryptoStream s("pw", false);
    s.SetBase(shortIn);
    s.SetMaxTotalIn(10);
    EXPECT_EQ(messageOf([&] { s.Open(); }), "Zip: архив повреждён (не удалось прочитать заголовок шифрования)");
}
