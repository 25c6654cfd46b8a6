#include "common/ZipWriter.h"

#include "adt/adt_exception.h"
#include "adt/adt_unicode.h"
#include "common/ZipFormat.h"

#include <cstring>
#include <zlib.h>

namespace zip {

void dosDateTime(adt::DateTime time, uint16_t& date, uint16_t& dosTime)
{
    adt::TimeInfo ti;
    time.Decode(&ti);
    if (ti.year < 1980) {
        ti = adt::TimeInfo{};
        ti.year = 1980;
        ti.month = 1;
        ti.day = 1;
    } else if (ti.year > 2107) {
        ti.year = 2107;
    }
    date = static_cast<uint16_t>(((ti.year - 1980) << 9) | (ti.month << 5) | ti.day);
    dosTime = static_cast<uint16_t>((ti.hour << 11) | (ti.min << 5) | (ti.sec / 2));
}

ZipWriter::ZipWriter(adt::MemoryBuffer& out, const adt::LongString& password, bool utf8Names)
    : _out(out), _utf8Names(utf8Names)
{
    if (password.Length() > kMaxPasswordLength) {
        adt::StringBuffer text;
        text << "ZipWriter: длина пароля превышает допустимый лимит (" << kMaxPasswordLength << ")";
        throw adt::Exception(text.c_str());
    }
    if (!password.IsEmpty())
        _crypto = std::make_unique<CryptoStream>(password, true);
}

ZipWriter::~ZipWriter()
{
    // Finish the streams but write no central directory.
    try {
        if (_compressor && _compressor->isOpen())
            _compressor->Flush();
        if (_crypto && _crypto->isOpen())
            _crypto->Flush();
    } catch (...) {
    }
}

CompressedOutputStream& ZipWriter::compressor()
{
    if (!_compressor)
        _compressor = std::make_unique<CompressedOutputStream>();
    return *_compressor;
}

adt::LongString ZipWriter::rawName(const ZipEntry& e) const
{
    if (_utf8Names)
        return e.name;
    adt::LongString ansi;
    adt::Utf8LongStringToAnsiLongString(e.name, ansi);
    return ansi;
}

bool ZipWriter::needsUnicodeField(const adt::LongString& raw) const
{
    if (!_utf8Names)
        return false;
    for (int i = 0; i < raw.Length(); ++i)
        if (static_cast<unsigned char>(raw[i]) >= 0x80)
            return true;
    return false;
}

uint16_t ZipWriter::extraLength(const adt::LongString& raw) const
{
    unsigned n = _crypto ? 11 : 0;
    if (needsUnicodeField(raw))
        n += 9 + static_cast<unsigned>(raw.Length());
    return static_cast<uint16_t>(n);
}

void ZipWriter::writeRaw(const void* data, unsigned n)
{
    _out.Write(data, n);
}

void ZipWriter::writeExtras(const ZipEntry& e, const adt::LongString& raw)
{
    if (_crypto) {
        unsigned char aes[11];
        unsigned char* p = put16(aes, kAesExtraId);
        p = put16(p, 7);
        p = put16(p, 2); // AE-2
        *p++ = 'A';
        *p++ = 'E';
        *p++ = 3; // AES-256
        put16(p, e.compressed ? 8 : 0);
        writeRaw(aes, sizeof aes);
    }
    if (needsUnicodeField(raw)) {
        unsigned char head[9];
        unsigned char* p = put16(head, kUnicodePathExtraId);
        p = put16(p, static_cast<uint16_t>(raw.Length() + 5));
        *p++ = 1;
        put32(p, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(raw.c_str()), static_cast<uInt>(raw.Length()))));
        writeRaw(head, sizeof head);
        writeRaw(e.name.c_str(), static_cast<unsigned>(e.name.Length()));
    }
}

void ZipWriter::writeLocalHeader(const ZipEntry& e, bool provisional)
{
    adt::LongString raw = rawName(e);
    unsigned char h[kLocalHeaderSize] = {};
    put32(h, kLocalHeaderSignature);
    if (!provisional) {
        uint16_t date, time;
        dosDateTime(e.time, date, time);
        put16(h + 4, _crypto ? 51 : 20);
        put16(h + 6, static_cast<uint16_t>((_utf8Names ? kFlagUtf8 : 0) | (_crypto ? kFlagEncrypted : 0)));
        put16(h + 8, _crypto ? kMethodAes : (e.compressed ? 8 : 0));
        put16(h + 10, time);
        put16(h + 12, date);
        put32(h + 14, _crypto ? 0 : e.crc);
        put32(h + 18, clamp32(e.compressedSize));
        put32(h + 22, clamp32(e.uncompressedSize));
    }
    put16(h + 26, static_cast<uint16_t>(raw.Length()));
    put16(h + 28, extraLength(raw));
    writeRaw(h, sizeof h);
    writeRaw(raw.c_str(), static_cast<unsigned>(raw.Length()));
    writeExtras(e, raw);
}

void ZipWriter::nextEntry(adt::LongString name, adt::CompressionLevel level, adt::DateTime time)
{
    closeEntry();
    _level = level;
    _mode = HoldingBack;
    _heldCount = 0;
    _entry = ZipEntry{};
    _entry.name = name;
    _entry.time = time.value < 0 ? adt::CurrentDateTime() : time;
    if (_crypto) {
        _crypto->SetBase(_out);
        _entry.compressed = level != adt::NoCompression;
        if (_entry.compressed) {
            compressor().SetBase(*_crypto);
            _mode = Deflated;
        } else {
            _mode = Stored;
        }
    }
    _entry.localHeaderOffset = _out.Position();
    writeLocalHeader(_entry, true);
    if (_crypto) {
        _crypto->Open();
        if (_entry.compressed)
            compressor().Open(adt::RawDeflate, _level);
    }
    _entry.dataOffset = _out.Position();
    entryActive = true;
}

void ZipWriter::Write(const void* data, unsigned int n)
{
    if (_mode == NoEntry)
        throw adt::Exception("ZipWriter: не задан входной файл");
    _entry.crc = static_cast<uint32_t>(crc32(_entry.crc, static_cast<const Bytef*>(data), n));
    _entry.uncompressedSize += n;
    switch (_mode) {
    case HoldingBack:
        if (n <= kHoldBack - _heldCount) {
            memcpy(_held + _heldCount, data, n);
            _heldCount += n;
            return;
        }
        if (_level == adt::NoCompression) {
            _mode = Stored;
            writeRaw(_held, _heldCount);
            writeRaw(data, n);
        } else {
            _mode = Deflated;
            _entry.compressed = true;
            CompressedOutputStream& c = compressor();
            c.SetBase(_out);
            c.Open(adt::RawDeflate, _level);
            c.Write(_held, _heldCount);
            c.Write(data, n);
        }
        _heldCount = 0;
        return;
    case Stored:
        if (_crypto)
            _crypto->Write(data, n);
        else
            writeRaw(data, n);
        return;
    default:
        compressor().Write(data, n);
        return;
    }
}

void ZipWriter::Flush()
{
    if (_mode == HoldingBack && _heldCount) {
        _mode = Stored;
        writeRaw(_held, _heldCount);
        _heldCount = 0;
    }
}

void ZipWriter::closeEntry()
{
    if (!entryActive)
        return;
    entryActive = false;
    if (_mode == HoldingBack && _heldCount) {
        writeRaw(_held, _heldCount);
        _heldCount = 0;
    }
    if (_compressor && _compressor->isOpen())
        _compressor->Flush();
    if (_crypto) {
        _crypto->Flush();
        _entry.compressedSize = _crypto->totalOut();
    } else {
        _entry.compressedSize = _out.Position() - _entry.dataOffset;
    }
    _mode = NoEntry;
    _entries.pushBack(_entry);
}

void ZipWriter::finish()
{
    closeEntry();
    uint64_t dirStart = _out.Position();
    for (size_t i = 0; i < _entries.count(); ++i) {
        _out.Seek(_entries[i].localHeaderOffset);
        writeLocalHeader(_entries[i], false);
    }
    _out.Seek(dirStart);
    for (size_t i = 0; i < _entries.count(); ++i) {
        const ZipEntry& e = _entries[i];
        adt::LongString raw = rawName(e);
        uint16_t date, time;
        dosDateTime(e.time, date, time);
        unsigned char h[kCentralHeaderSize] = {};
        put32(h, kCentralHeaderSignature);
        put16(h + 4, 20);
        put16(h + 6, _crypto ? 51 : 20);
        put16(h + 8, static_cast<uint16_t>((_utf8Names ? kFlagUtf8 : 0) | (_crypto ? kFlagEncrypted : 0)));
        put16(h + 10, _crypto ? kMethodAes : (e.compressed ? 8 : 0));
        put16(h + 12, time);
        put16(h + 14, date);
        put32(h + 16, _crypto ? 0 : e.crc);
        put32(h + 20, clamp32(e.compressedSize));
        put32(h + 24, clamp32(e.uncompressedSize));
        put16(h + 28, static_cast<uint16_t>(raw.Length()));
        put16(h + 30, extraLength(raw));
        put32(h + 38, 32); // the MS-DOS archive bit
        put32(h + 42, clamp32(e.localHeaderOffset));
        writeRaw(h, sizeof h);
        writeRaw(raw.c_str(), static_cast<unsigned>(raw.Length()));
        writeExtras(e, raw);
    }
    uint64_t dirSize = _out.Position() - dirStart;
    unsigned char end[kEndOfCentralDirSize] = {};
    put32(end, kEndOfCentralDirSignature);
    uint16_t count = _entries.count() >= 0xFFFF ? 0xFFFF : static_cast<uint16_t>(_entries.count());
    put16(end + 8, count);
    put16(end + 10, count);
    put32(end + 12, clamp32(dirSize));
    put32(end + 16, clamp32(dirStart));
    writeRaw(end, sizeof end);
}

} // namespace zip
