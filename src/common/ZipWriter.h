#pragma once
// Writes a ZIP archive into a caller's buffer: entries stored or deflated,
// names in UTF-8 or CP1251, optionally every entry encrypted with a password
// (WinZip AES). Local headers are patched in place by finish().
#include "adt/adt_array.h"
#include "adt/adt_compress.h"
#include "adt/adt_membuf.h"
#include "adt/adt_stream.h"
#include "common/ZipCryptoStream.h"
#include "common/ZipEntry.h"
#include "common/ZipStreams.h"

#include <memory>

namespace zip {

class ZipWriter : public adt::OutputStream {
public:
    static constexpr int kMaxPasswordLength = 128;
    static constexpr unsigned kHoldBack = 128;

    ZipWriter(adt::MemoryBuffer& out, const adt::LongString& password, bool utf8Names);
    ~ZipWriter() override;
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // A negative time means now.
    void nextEntry(adt::LongString name, adt::CompressionLevel level, adt::DateTime time);
    void Write(const void* data, unsigned int n) override;
    void Flush() override;
    void finish();
    bool isEncrypted() const { return _crypto != nullptr; }

private:
    enum Mode { NoEntry = 0, HoldingBack = 1, Stored = 2, Deflated = 3 };

    void closeEntry();
    void writeLocalHeader(const ZipEntry& e, bool provisional);
    void writeExtras(const ZipEntry& e, const adt::LongString& rawName);
    void writeRaw(const void* data, unsigned n);
    adt::LongString rawName(const ZipEntry& e) const;
    bool needsUnicodeField(const adt::LongString& raw) const;
    uint16_t extraLength(const adt::LongString& raw) const;
    CompressedOutputStream& compressor();

    adt::Array<ZipEntry> _entries;
    ZipEntry _entry;
    adt::CompressionLevel _level = adt::NoCompression;
    int _mode = NoEntry;
    bool entryActive = false;
    unsigned char _held[kHoldBack];
    unsigned _heldCount = 0;
    adt::SeekableMemoryOutputStream _out;
    bool _utf8Names;
    std::unique_ptr<CompressedOutputStream> _compressor;
    std::unique_ptr<CryptoStream> _crypto;
};

} // namespace zip
