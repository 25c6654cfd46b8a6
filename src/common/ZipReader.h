#pragma once
// Reads a ZIP archive held whole in memory. Archives come from outside
// (exchange packages, update archives, script archives): every size and
// offset is checked against the archive, entries are checked against their
// CRC-32, and ZipEntry::checkedName() gives a name safe to use as a path.
#include "adt/adt_array.h"
#include "adt/adt_membuf.h"
#include "adt/adt_stream.h"
#include "common/ZipCryptoStream.h"
#include "common/ZipEntry.h"
#include "common/ZipStreams.h"

#include <memory>

namespace zip {

class ZipReader : public adt::InputStream {
public:
    static constexpr int kMaxPasswordLength = 128;

    ZipReader(const adt::LongString& path, const adt::LongString& password);
    ZipReader(adt::MemoryBuffer&& data, const adt::LongString& password);
    ~ZipReader() override;
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The archive itself yields no bytes.
    unsigned int Read(void*, unsigned int) override { return 0; }
    size_t Available() override { return 0; }

    uint64_t entryCount() const { return _entries.count(); }
    ZipEntry* getEntry(int index);
    int indexOfEntry(adt::LongString name) const;
    ZipEntry* getEntryByName(adt::LongString name);
    void getContentEntry(int index, adt::MemoryBuffer& out);
    void getContentEntryByName(adt::LongString name, adt::MemoryBuffer& out);
    uint64_t fileSize() const { return _data.Size(); }
    bool isEncrypted() const { return _crypto != nullptr; }
    void close() {}

    static uint64_t getCentralDirOffset(const void* data, unsigned long size);
    static adt::DateTime DOSToDateTime(unsigned short date, unsigned short time);

private:
    void parse();
    void readLocalHeader(ZipEntry& e);

    adt::MemoryBuffer _data;
    adt::SeekableMemoryInputStream _input;
    adt::Array<ZipEntry> _entries;
    uint64_t _centralDirOffset = 0;
    uint64_t _centralDirSize = 0;
    bool _zip64 = false;
    adt::LongString _password;
    std::unique_ptr<CompressedInputStream> _decompressor;
    std::unique_ptr<CryptoStream> _crypto;
};

} // namespace zip
