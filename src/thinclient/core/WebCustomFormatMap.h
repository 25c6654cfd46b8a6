#pragma once
// Browsers exchange application formats as numbered web custom formats whose MIME types are
// listed in a small JSON map offered under a name of its own. This keeps the list for the
// current clipboard contents, writes the map when this process stores, and reads it when
// another process owns the clipboard.

#include "core/Clipboard.h"

namespace core {

class WebCustomFormatMap {
public:
    // Custom format N travels as OS_PREFIX, N and a closing double quote.
    static const char OS_PREFIX[];

    // Makes sure the format has an entry; its identifier, or 0 when it has no web name.
    uint64_t addCustomWebFormatFor(Clipboard::Format format);
    void storeMapToClipboard() const;
    // Parses a map text into the entries; false leaves them as they were.
    bool loadMapFrom(adt::StringView text);
    bool loadMapFromCache();
    bool loadMapFromClipboard();
    bool getCustomFormatOsId(Clipboard::Format format, unsigned long& id) const;
    unsigned getAvailableFormats() const;
    Clipboard::Format getActualFormat(unsigned long id) const;
    // The map text of the entries.
    adt::LongString mapText() const;
    void clear();

    adt::Array<Clipboard::WebCustomFormat> entries;
    uint64_t mapId = 0; // the identifier of the map's own format
    adt::MemoryBuffer cache;
};

} // namespace core
