#include "common/ZipReader.h"

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_unicode.h"
#include "common/ZipFormat.h"

#include <cstring>
#include <zlib.h>

namespace zip {

namespace {

const char* const kDamaged = "Файл повреждён: неверный размер или смещение записи";

[[noreturn]] void fail(const char* text)
{
    throw adt::Exception(text);
}

// The deflate format cannot expand data by more than this factor.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Bounds of a record inside the archive.
void need(uint64_t offset, uint64_t length, uint64_t size)
{
    if (offset > size || length > size - offset)
        fail(kDamaged);
}

// The end record: the last 22 bytes, or further back when a comment follows it.
bool findEndRecord(const unsigned char* data, uint64_t size, uint64_t& at)
{
    if (size < kEndOfCentralDirSize)
        return false;
    uint64_t last = size - kEndOfCentralDirSize;
    uint64_t first = last > 0xFFFF ? last - 0xFFFF : 0;
    for (uint64_t pos = last + 1; pos-- > first;) {
        if (get32(data + pos) == kEndOfCentralDirSignature && get16(data + pos + 20) == size - pos - kEndOfCentralDirSize) {
            at = pos;
            return true;
        }
    }
    return false;
}

struct Directory {
    uint64_t count;
    uint64_t size;
    uint64_t offset;
    bool zip64;
};

bool readDirectory(const unsigned char* data, uint64_t size, Directory& dir, const char** error)
{
    uint64_t end;
    if (!findEndRecord(data, size, end)) {
        *error = "Файл повреждён: не найдена сигнатура EOCD";
        return false;
    }
    const unsigned char* e = data + end;
    dir.count = get16(e + 10);
    dir.size = get32(e + 12);
    dir.offset = get32(e + 16);
    dir.zip64 = false;
    if (dir.count < 0xFFFF && dir.size < 0xFFFFFFFFu && dir.offset < 0xFFFFFFFFu)
        return true;
    dir.zip64 = true;
    if (end < kZip64LocatorSize || get32(data + end - kZip64LocatorSize) != kZip64LocatorSignature) {
        *error = "Файл повреждён: не найдена сигнатура Z64EOCDL";
        return false;
    }
    uint64_t recordAt = get64(data + end - kZip64LocatorSize + 8);
    if (recordAt > size || kZip64EndSize > size - recordAt || get32(data + recordAt) != kZip64EndSignature) {
        *error = "Файл повреждён: не найдена сигнатура Z64EOCD";
        return false;
    }
    dir.count = get64(data + recordAt + 32);
    dir.size = get64(data + recordAt + 40);
    dir.offset = get64(data + recordAt + 48);
    return true;
}

// CP866 letters to CP1251, byte by byte.
void oemToAnsi(adt::LongString& name)
{
    name.Unique();
    for (int i = 0; i < name.Length(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80 && c <= 0xAF)
            c = static_cast<unsigned char>(c + 0x40);
        else if (c >= 0xE0 && c <= 0xEF)
            c = static_cast<unsigned char>(c + 0x10);
        else if (c == 0xF0)
            c = 0xA8;
        else if (c == 0xF1)
            c = 0xB8;
        name[i] = static_cast<char>(c);
    }
}

bool namedInOem(uint16_t madeBy, uint32_t external)
{
    unsigned host = madeBy >> 8;
    unsigned version = madeBy & 0xFF;
    if (host == 0)
        return !((external >> 16) != 0 && (version == 25 || version == 26));
    return host == 6 || (host == 11 && version == 50);
}

} // namespace

ZipReader::ZipReader(const adt::LongString& path, const adt::LongString& password)
    : _input(_data), _password(password)
{
    adt::File f(path.c_str(), adt::FILE_READ);
    size_t size = f.Size();
    _data.SetSize(size);
    size_t got = 0;
    while (got < size) {
        unsigned chunk = size - got > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size - got);
        unsigned n = f.Read(_data.Data() + got, chunk);
        if (n == 0)
            break;
        got += n;
    }
    _data.SetSize(got);
    parse();
}

ZipReader::ZipReader(adt::MemoryBuffer&& data, const adt::LongString& password)
    : _data(std::move(data)), _input(_data), _password(password)
{
    parse();
}

ZipReader::~ZipReader() = default;

void ZipReader::parse()
{
    if (_password.Length() > kMaxPasswordLength) {
        adt::StringBuffer text;
        text << "ZipReader: длина пароля превышает допустимый лимит (" << kMaxPasswordLength << ")";
        fail(text.c_str());
    }
    const unsigned char* data = _data.Data();
    uint64_t size = _data.Size();
    // Too short for any entry: refused like any other damaged archive.
    if (size <= kEndOfCentralDirSize)
        fail("Файл повреждён: не найдена сигнатура EOCD");
    Directory dir;
    const char* error = nullptr;
    if (!readDirectory(data, size, dir, &error))
        fail(error);
    _zip64 = dir.zip64;
    _centralDirOffset = dir.offset;
    _centralDirSize = dir.size;
    if (dir.offset == 0)
        fail(kDamaged);
    need(dir.offset, dir.size, size);
    // Every header takes at least 46 bytes: a count beyond that is a lie.
    if (dir.count > dir.size / kCentralHeaderSize)
        fail(kDamaged);
    _entries.reserve(static_cast<size_t>(dir.count));
    uint64_t pos = dir.offset;
    uint64_t dirEnd = dir.offset + dir.size;
    for (uint64_t i = 0; i < dir.count; ++i) {
        need(pos, kCentralHeaderSize, dirEnd);
        const unsigned char* h = data + pos;
        if (get32(h) != kCentralHeaderSignature)
            fail("Файл повреждён: не найдена сигнатура CFH");
        uint16_t madeBy = get16(h + 4);
        uint16_t flags = get16(h + 8);
        uint16_t nameLength = get16(h + 28);
        uint16_t extraLength = get16(h + 30);
        uint16_t commentLength = get16(h + 32);
        uint32_t external = get32(h + 38);
        need(pos + kCentralHeaderSize, uint64_t(nameLength) + extraLength + commentLength, dirEnd);
        ZipEntry e;
        e.crc = get32(h + 16);
        e.compressedSize = get32(h + 20);
        e.uncompressedSize = get32(h + 24);
        e.localHeaderOffset = get32(h + 42);
        const char* rawName = reinterpret_cast<const char*>(h + kCentralHeaderSize);
        adt::LongString raw(rawName, nameLength);
        bool unicodeField = false;
        adt::LongString unicodeName;
        const unsigned char* extra = h + kCentralHeaderSize + nameLength;
        for (unsigned at = 0; at + 4 <= extraLength;) {
            uint16_t id = get16(extra + at);
            uint16_t len = get16(extra + at + 2);
            if (at + 4 + len > extraLength)
                break;
            const unsigned char* d = extra + at + 4;
            if (id == kZip64ExtraId) {
                unsigned k = 0;
                if (get32(h + 24) == 0xFFFFFFFFu && k + 8 <= len) {
                    e.uncompressedSize = get64(d + k);
                    k += 8;
                }
                if (get32(h + 20) == 0xFFFFFFFFu && k + 8 <= len) {
                    e.compressedSize = get64(d + k);
                    k += 8;
                }
                if (get32(h + 42) == 0xFFFFFFFFu && k + 8 <= len)
                    e.localHeaderOffset = get64(d + k);
            } else if (id == kUnicodePathExtraId) {
                unicodeField = true;
                if (len >= 5 && d[0] == 1 && !(flags & kFlagUtf8) &&
                    get32(d + 1) == static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(rawName), nameLength)))
                    unicodeName = adt::LongString(reinterpret_cast<const char*>(d + 5), len - 5);
            }
            at += 4u + len;
        }
        if (flags & kFlagUtf8) {
            e.name = raw;
        } else if (!unicodeName.IsEmpty()) {
            e.name = unicodeName;
        } else {
            if (!unicodeField && namedInOem(madeBy, external))
                oemToAnsi(raw);
            adt::AnsiLongStringToUtf8LongString(raw, e.name);
        }
        readLocalHeader(e);
        _entries.pushBack(e);
        pos += kCentralHeaderSize + uint64_t(nameLength) + extraLength + commentLength;
    }
}

void ZipReader::readLocalHeader(ZipEntry& e)
{
    const unsigned char* data = _data.Data();
    uint64_t size = _data.Size();
    need(e.localHeaderOffset, kLocalHeaderSize, size);
    const unsigned char* h = data + e.localHeaderOffset;
    if (get32(h) != kLocalHeaderSignature)
        fail("Файл повреждён: не найдена сигнатура LFH.");
    uint16_t method = get16(h + 8);
    if (method > 8 && method != kMethodAes)
        fail("Неизвестный метод компресии.");
    e.compressed = method != 0;
    e.time = DOSToDateTime(get16(h + 12), get16(h + 10));
    uint16_t nameLength = get16(h + 26);
    uint16_t extraLength = get16(h + 28);
    uint64_t extraAt = e.localHeaderOffset + kLocalHeaderSize + nameLength;
    need(extraAt, extraLength, size);
    const unsigned char* extra = data + extraAt;
    for (unsigned at = 0; at + 4 <= extraLength;) {
        uint16_t id = get16(extra + at);
        uint16_t len = get16(extra + at + 2);
        if (at + 4 + len > extraLength)
            break;
        const unsigned char* d = extra + at + 4;
        if (id == kZip64ExtraId) {
            unsigned k = 0;
            if (get32(h + 22) == 0xFFFFFFFFu && k + 8 <= len) {
                e.uncompressedSize = get64(d + k);
                k += 8;
            }
            if (get32(h + 18) == 0xFFFFFFFFu && k + 8 <= len)
                e.compressedSize = get64(d + k);
        } else if (id == kAesExtraId && method == kMethodAes && len >= 7) {
            e.encrypted = true;
            e.compressed = get16(d + 5) != 0;
            if (!_password.IsEmpty() && !_crypto)
                _crypto = std::make_unique<CryptoStream>(_password, false);
        }
        at += 4u + len;
    }
    e.dataOffset = extraAt + extraLength;
    need(e.dataOffset, e.compressedSize, size);
}

ZipEntry* ZipReader::getEntry(int index)
{
    ADT_ASSERT(_entries.validIndex(static_cast<size_t>(index)));
    return &_entries[static_cast<size_t>(index)];
}

int ZipReader::indexOfEntry(adt::LongString name) const
{
    for (size_t i = 0; i < _entries.count(); ++i)
        if (_entries[i].name == name)
            return static_cast<int>(i);
    return -1;
}

ZipEntry* ZipReader::getEntryByName(adt::LongString name)
{
    int i = indexOfEntry(name);
    if (i < 0) {
        adt::StringBuffer text;
        text << "Не найден \"" << name << "\" в архиве";
        fail(text.c_str());
    }
    return &_entries[static_cast<size_t>(i)];
}

void ZipReader::getContentEntryByName(adt::LongString name, adt::MemoryBuffer& out)
{
    getContentEntry(static_cast<int>(getEntryByName(name) - &_entries[0]), out);
}

void ZipReader::getContentEntry(int index, adt::MemoryBuffer& out)
{
    const ZipEntry& e = *getEntry(index);
    CryptoStream* crypto = nullptr;
    uint64_t payload = e.compressedSize;
    if (e.encrypted) {
        if (!_crypto)
            fail("Zip: архив зашифрован, требуется пароль");
        if (payload < CryptoStream::kOverhead)
            fail("Zip: архив повреждён (не удалось прочитать заголовок шифрования)");
        payload -= CryptoStream::kOverhead;
        crypto = _crypto.get();
    }
    // An entry is extracted in one read: sizes beyond that, or beyond what
    // its stored bytes can hold, are damage.
    if (e.uncompressedSize > 0xFFFFFFFFu || e.compressedSize > 0xFFFFFFFFu)
        fail(kDamaged);
    if (e.compressed ? e.uncompressedSize > payload * kMaxDeflateRatio + 1024 : e.uncompressedSize != payload)
        fail(kDamaged);
    _input.Seek(e.dataOffset);
    adt::InputStream* source = &_input;
    if (crypto) {
        crypto->SetBase(_input);
        crypto->SetMaxTotalIn(static_cast<unsigned>(e.compressedSize));
        crypto->Open();
        source = crypto;
    }
    // The one decryption stream serves every entry: a failed entry must not leave it open.
    struct CloseOnFailure {
        CryptoStream* crypto;
        ~CloseOnFailure()
        {
            if (crypto && crypto->isOpen())
                crypto->abandon();
        }
    } closeOnFailure{crypto};
    auto size = static_cast<unsigned>(e.uncompressedSize);
    unsigned got = 0;
    if (e.compressed) {
        if (!_decompressor)
            _decompressor = std::make_unique<CompressedInputStream>();
        _decompressor->SetBase(*source);
        _decompressor->SetMaxTotalIn(crypto ? 0 : e.compressedSize);
        _decompressor->Open();
        // The buffer grows with what really comes out, not with what the
        // header claims.
        uint64_t start = payload * 4 > 65536 ? payload * 4 : 65536;
        out.SetSize(0);
        out.SetSize(static_cast<size_t>(start < size ? start : size));
        while (got < size) {
            if (got == out.Size()) {
                uint64_t next = uint64_t(out.Size()) * 2;
                out.SetSize(static_cast<size_t>(next < size ? next : size));
            }
            unsigned n = _decompressor->Read(out.Data() + got, static_cast<unsigned>(out.Size() - got));
            if (n == 0)
                break;
            got += n;
        }
        _decompressor->Close();
    } else {
        out.SetSize(size);
        while (got < size) {
            unsigned n = source->Read(out.Data() + got, size - got);
            if (n == 0)
                break;
            got += n;
        }
    }
    if (crypto)
        crypto->Flush();
    if (got != size)
        fail(kDamaged);
    // AE-2 entries carry no CRC: their authentication code stands for it.
    if (!e.encrypted || e.crc != 0) {
        auto crc = static_cast<uint32_t>(crc32_z(0, out.Data(), size));
        if (crc != e.crc)
            fail("Файл повреждён: неверная контрольная сумма");
    }
}

uint64_t ZipReader::getCentralDirOffset(const void* data, unsigned long size)
{
    if (size <= kEndOfCentralDirSize)
        return 0;
    Directory dir;
    const char* error;
    if (!readDirectory(static_cast<const unsigned char*>(data), size, dir, &error))
        return 0;
    return dir.offset;
}

adt::DateTime ZipReader::DOSToDateTime(unsigned short date, unsigned short time)
{
    adt::TimeInfo ti{};
    ti.year = (date >> 9) + 1980;
    ti.month = (date >> 5) & 0x0F;
    ti.day = date & 0x1F;
    ti.hour = time >> 11;
    ti.min = (time >> 5) & 0x3F;
    ti.sec = 2 * (time & 0x1F);
    return adt::DateTime(ti);
}

} // namespace zip
