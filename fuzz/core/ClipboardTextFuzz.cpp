// Texts other programs put on the clipboard: the browsers' web custom format map and a
// "text/uri-list". The first byte chooses the parser.
#include "core/Clipboard.h"
#include "core/WebCustomFormatMap.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (core::Clipboard::supportFormats.isEmpty())
        core::Clipboard::initSupportFormats();
    adt::StringView text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        core::WebCustomFormatMap map;
        map.entries.emplaceBack().format = core::Clipboard::Designer;
        if (!map.loadMapFrom(text) && (map.entries.count() != 1 || map.entries[0].format != core::Clipboard::Designer))
            std::abort(); // a refused map leaves the entries alone
    } else {
        adt::LongString files = core::fileListFromUriList(text);
        // One absolute path per line, nothing that could split or cut a path.
        const char* p = files.c_str();
        const char* end = p + files.Length();
        bool lineStart = true;
        for (; p < end; ++p) {
            if (lineStart && *p != '/')
                std::abort();
            if (static_cast<unsigned char>(*p) < 0x20 && *p != '\n')
                std::abort();
            lineStart = *p == '\n';
        }
        if (files.Length() > 0 && end[-1] != '\n')
            std::abort();
    }
    return 0;
}
