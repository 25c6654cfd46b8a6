#pragma once
// The clipboard formats of the whole system and the driver that carries them to and from the
// window system's clipboard. The driver's functions are static; on this platform they speak
// X11 over a connection of their own, and without a display they answer False and the
// in-process clipboard (ProxyClipboard) serves alone.

#include "adt/adt_array.h"
#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

#include <cstdint>

namespace core {

// The answer of every operation that may have to wait for another process.
enum class AsyncBool : int {
    False = 0,
    True = 1,
    Wait = 2, // not ready yet; ask again later
};

class Clipboard {
public:
    // Single bits, so that sets of formats are masks.
    enum Format : uint32_t {
        None = 0,
        Text = 0x2,
        Html = 0x4,
        Dif = 0x8,
        Dib = 0x10,
        Png = 0x20,
        Files = 0x40,
        Rtf = 0x80,
        Wmf = 0x200,
        Drawing = 0x400,
        CustomFormatMap = 0x10000,
        Records = 0x100000,
        Column = 0x200000,
        MetaNode = 0x400000,
        Directory = 0x800000,
        DirectoryColumn = 0x1000000,
        DocData = 0x2000000,
        Groups = 0x4000000,
        Scheme = 0x8000000,
        Designer = 0x10000000,
    };

    struct SupportFormat {
        uint32_t reserved = 0;
        Format format = None;
        adt::LongString nameW; // name on the Windows clipboard, kept as table data
        adt::LongString nameL; // X11 target
        adt::LongString wcf;   // MIME type as a web custom format
    };

    struct WebCustomFormat {
        adt::LongString wcf;
        Format format = None;
        uint64_t osId = 0; // the X11 atom of its target; 0 when none could be registered
    };

    static adt::Array<SupportFormat> supportFormats;

    // The driver.
    static void initXWindow();
    static void destroyXWindow();
    static bool isInitialized();
    static void registerSupportFormats();
    static void clear();
    static AsyncBool copy(Format format, const adt::LongString& text);
    static AsyncBool copy(Format format, const adt::MemoryBuffer& bytes);
    static void copy(const adt::Array<Format>& formats);
    static AsyncBool getAvailableFormats(unsigned& formats);
    static AsyncBool paste(Format format, adt::LongString& text);
    static AsyncBool paste(Format format, adt::MemoryBuffer& bytes);
    static uint64_t registerWebCustomFormat(unsigned number, const char* prefix);
    static void listenerEventsTimeout(void*);
    static void checkAlailableFormatTimeout(void*);

    // Common to every platform.
    static void initSupportFormats();
    static void alertIfNotAvailableFromMenu(bool) {}
    static AsyncBool tryGetString(Format format, adt::LongString& text) { return paste(format, text); }
    static AsyncBool tryGetContent(Format format, adt::MemoryBuffer& bytes) { return paste(format, bytes); }
    static AsyncBool setMemoryBuffer(Format format, adt::MemoryBuffer& bytes, uint64_t, uint64_t, uint64_t);
    static AsyncBool setWriter(Format format, adt::MemoryTaggedWriter& writer, uint64_t, uint64_t);
    static AsyncBool setString(Format format, const adt::LongString& text, uint64_t, uint64_t);
    static AsyncBool setWebCustomFormatsMap(adt::StringView map, uint64_t, uint64_t);
};

// The formats a store transfers to the system clipboard, in this order.
extern const Clipboard::Format _allFormats[15];
// The formats a keyboard paste sets aside.
extern const Clipboard::Format _wasmAdaptedFormats[2];

// Files of the file list made from a "text/uri-list": every "file://" entry with an empty
// host or "localhost" gives its percent-decoded path and a line feed; other entries and
// paths that would break the list are left out.
adt::LongString fileListFromUriList(adt::StringView uriList);

} // namespace core
