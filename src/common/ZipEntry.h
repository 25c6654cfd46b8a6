#pragma once
// One entry of a ZIP archive as the reader and the writer see it.
#include "adt/adt_date.h"
#include "adt/adt_strings.h"

#include <cstdint>

namespace zip {

struct ZipEntry {
    adt::LongString name;        // UTF-8
    uint64_t compressedSize = 0; // bytes of the entry's data in the archive (with salt, verifier and code)
    uint64_t uncompressedSize = 0;
    adt::DateTime time;
    uint64_t localHeaderOffset = 0;
    uint64_t dataOffset = 0;
    bool compressed = false;
    uint32_t crc = 0;
    bool encrypted = false;

    // A name that is safe to use as a relative path: not empty, no NUL, not
    // absolute (no leading separator, no drive), and no ".." component.
    bool hasSafeName() const;
    // The name, when it is safe; otherwise throws adt::Exception.
    const adt::LongString& checkedName() const;
};

} // namespace zip
