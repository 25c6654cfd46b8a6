#pragma once
// Versions of client builds, and the update offer the server sends about them.

#include "common/ProductDescriptor.h"

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

#include <cstdint>

namespace core {

struct VersionInfo {
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;
    adt::LongString letters{"r"};

    // "6.3.12r45": major, minor, build, letters and revision; "6.12" is major and build.
    void parse(const char* text);
    // The text before the version, the version and the text after it; true only when the
    // version and the rest are both present.
    static bool split(const char* text, adt::LongString& prefix, adt::LongString& number, adt::LongString& rest);

    // The source revision this build was made from, and its date.
    static const char* commit_string();
    static const char* commit_date();
};

struct ProductUpdateInfo {
    struct Entry {
        int32_t numbers[4] = {0, 0, 0, 0};
        adt::LongString text;
    };

    VersionInfo version;
    ProductDescriptor descriptor;
    adt::Array<Entry> entries;
    int32_t value = 0;
    adt::LongString ansiText; // CP1251
    adt::LongString utf8Text;
    bool present = false;
    bool loaded = false;

    void load(adt::TaggedReader& reader);
    // Empties every field but the UTF-8 text.
    void clear();
    void storeForUpadate(adt::TaggedWriter& writer) const;
};

} // namespace core
