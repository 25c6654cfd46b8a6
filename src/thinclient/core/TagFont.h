#pragma once
// The font of controls, charts, grids, documents and reports as stored descriptions keep it:
// a packed 39-byte record, or an 8-byte short form that names one of 21 common faces by
// index.

#include "adt/adt_tagged.h"

#include <cstdint>

namespace core {

extern const char* const stableFontNames[21];

#pragma pack(push, 1)
struct TagFont {
    int32_t color;        // a toolkit colour after load; the stored form keeps the designer's
    unsigned char style;  // style bits
    unsigned char size;   // points
    unsigned char charset; // 204 is Cyrillic
    char name[32];        // NUL-padded

    void load(adt::TaggedReader& reader);
    void loadFont(adt::TaggedReader& reader);
    void loadByDelphiColors(adt::TaggedReader& reader, bool clearNone);
    void store(unsigned char tag, adt::TaggedWriter& writer) const;
    void assign(TagFont other) { *this = other; }
    bool qrxDefault() const;
    void setQrxDefault();
};
#pragma pack(pop)

static_assert(sizeof(TagFont) == 39, "stored layout");

void storeTagFont(const TagFont* font, adt::TaggedWriter& writer, unsigned char tag, bool convert);

} // namespace core
