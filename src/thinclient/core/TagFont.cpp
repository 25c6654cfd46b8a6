#include "core/TagFont.h"

#include "core/Hooks.h"

#include <cstring>

namespace core {

const char* const stableFontNames[21] = {
    "MS Sans Serif", "Times New Roman", "Arial",   "Courier New",         "System",  "Tahoma",
    "Symbol",        "Verdana",         "Lucida Sans Unicode", "Georgia", "Lucida Console",
    "Consolas",      "Arial Black",     "Comic Sans MS",       "Impact",  "Palatino Linotype",
    "Calibri",       "Cambria",         "Corbel",              "Constantia", "Segoe UI",
};

namespace {

#pragma pack(push, 1)
struct ShortFont {
    int32_t color;
    unsigned char style;
    unsigned char size;
    unsigned char charset;
    unsigned char face;
};
#pragma pack(pop)
static_assert(sizeof(ShortFont) == 8, "stored layout");

constexpr uint32_t kStoredNoColor = 0x1FFFFFFF;
constexpr uint32_t kToolkitNoColor = 0xFFFFFF1F;

} // namespace

void TagFont::loadFont(adt::TaggedReader& reader)
{
    if (reader.CurrentTagSize() == sizeof(TagFont)) {
        TagFont record;
        reader.GetRaw(&record, sizeof record);
        *this = record;
        return;
    }
    ShortFont record;
    reader.GetRaw(&record, sizeof record);
    color = record.color;
    style = record.style;
    size = record.size;
    charset = record.charset;
    std::memset(name, 0, sizeof name);
    if (record.face < 21)
        std::strncpy(name, stableFontNames[record.face], sizeof name);
}

void TagFont::load(adt::TaggedReader& reader)
{
    loadFont(reader);
    uint32_t converted = hooks::delphiToToolkitColor(static_cast<uint32_t>(color));
    color = static_cast<int32_t>(converted == kToolkitNoColor ? 0 : converted);
}

void TagFont::loadByDelphiColors(adt::TaggedReader& reader, bool clearNone)
{
    loadFont(reader);
    if (clearNone && static_cast<uint32_t>(color) == kStoredNoColor)
        color = 0;
}

void TagFont::store(unsigned char tag, adt::TaggedWriter& writer) const
{
    size_t nameLength = strnlen(name, sizeof name);
    for (unsigned char i = 0; i < 21; ++i) {
        if (std::strlen(stableFontNames[i]) == nameLength && std::memcmp(stableFontNames[i], name, nameLength) == 0) {
            ShortFont record{color, style, size, charset, i};
            writer.PutRaw(tag, &record, sizeof record);
            return;
        }
    }
    writer.PutRaw(tag, this, sizeof *this);
}

bool TagFont::qrxDefault() const
{
    return color == 0 && style == 0 && size == 8 && (charset == 0 || charset == 204) &&
           strnlen(name, sizeof name) == 13 && std::memcmp(name, "MS Sans Serif", 13) == 0;
}

void TagFont::setQrxDefault()
{
    color = 0;
    style = 0;
    size = 8;
    charset = 204;
    std::memset(name, 0, sizeof name);
    std::memcpy(name, "MS Sans Serif", 13);
}

void storeTagFont(const TagFont* font, adt::TaggedWriter& writer, unsigned char tag, bool convert)
{
    TagFont copy = *font;
    if (convert)
        copy.color = static_cast<int32_t>(hooks::toolkitToDelphiColor(static_cast<uint32_t>(copy.color)));
    copy.store(tag, writer);
}

} // namespace core
