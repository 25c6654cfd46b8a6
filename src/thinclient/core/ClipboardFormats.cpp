#include "core/Clipboard.h"

#include "core/ProxyClipboard.h"
#include "core/Strings.h"

namespace core {

adt::Array<Clipboard::SupportFormat> Clipboard::supportFormats;

const Clipboard::Format _allFormats[15] = {
    Clipboard::Text,      Clipboard::Html,      Clipboard::Dif,       Clipboard::Dib,
    Clipboard::Png,       Clipboard::Files,     Clipboard::Records,   Clipboard::Column,
    Clipboard::MetaNode,  Clipboard::Directory, Clipboard::DirectoryColumn, Clipboard::DocData,
    Clipboard::Groups,    Clipboard::Scheme,    Clipboard::Designer,
};

const Clipboard::Format _wasmAdaptedFormats[2] = {Clipboard::Text, Clipboard::Png};

void Clipboard::initSupportFormats()
{
    struct Row {
        Format format;
        const char* nameW;
        const char* nameL;
        const char* wcf;
    };
    static const Row rows[] = {
        {Text, "", "UTF8_STRING", ""},
        {Html, "HTML Format", "text/html", ""},
        {Dif, "", "", ""},
        {Dib, "", "", ""},
        {Png, "PNG", "image/png", ""},
        {Drawing, "Drawing Format", "application/x-openoffice-drawing;windows_formatname=\"Drawing Format\"", ""},
        {Files, "", "text/uri-list", ""},
        {Rtf, "Rich Text Format", "application/rtf", "application/rtf"},
        {Records, "QUAREX_FULL_DATA_THIN", "velt/records", "application/x.velt.records"},
        {Column, "QUAREX_COLUMN_DATA", "velt/column", "application/x.velt.column"},
        {MetaNode, "QRX_METANODE_CLIPBOARD_FORMAT", "velt/metanode", "application/x.velt.metanode"},
        {Directory, "QRX_DIRECTORY_CLIPBOARD_FORMAT", "velt/directory", "application/x.velt.directory"},
        {DirectoryColumn, "QRX_DIRECTORY_COLUMN_CLIPBOARD_FORMAT", "velt/directorycolumn",
         "application/x.velt.directorycolumn"},
        {DocData, "QUAREX_DOC_DATA", "velt/docdata", "application/x.velt.doc"},
        {Groups, "UserGroupsClipboardFormat_v2", "velt/groups", "application/x.velt.groups"},
        {Scheme, "Scheme graphics format v3.000", "velt/scheme", "application/x.velt.scheme"},
        {Designer, "Velt v6 Designer", "velt/designer", "application/x.velt.designer"},
    };
    for (const Row& r : rows) {
        SupportFormat& f = supportFormats.emplaceBack();
        f.format = r.format;
        f.nameW = r.nameW;
        f.nameL = r.nameL;
        f.wcf = r.wcf;
    }
}

AsyncBool Clipboard::setMemoryBuffer(Format format, adt::MemoryBuffer& bytes, uint64_t, uint64_t, uint64_t)
{
    if (bytes.IsEmpty())
        return AsyncBool::False;
    return copy(format, bytes);
}

AsyncBool Clipboard::setWriter(Format format, adt::MemoryTaggedWriter& writer, uint64_t a, uint64_t b)
{
    adt::MemoryBuffer bytes;
    writer.AssignTo(bytes);
    return setMemoryBuffer(format, bytes, a, b, 0);
}

AsyncBool Clipboard::setString(Format format, const adt::LongString& text, uint64_t, uint64_t)
{
    if (text.IsEmpty())
        return AsyncBool::False;
    return copy(format, text);
}

AsyncBool Clipboard::setWebCustomFormatsMap(adt::StringView map, uint64_t, uint64_t)
{
    registerSupportFormats();
    adt::MemoryBuffer bytes;
    bytes.Assign(map.data(), map.size());
    // The driver answers at once; the bound only guards against one that never does.
    for (int i = 0; i < 1000 && copy(CustomFormatMap, bytes) == AsyncBool::Wait; ++i) {
    }
    return AsyncBool::True;
}

adt::LongString fileListFromUriList(adt::StringView uriList)
{
    adt::StringBuffer out;
    const char* p = uriList.begin();
    const char* end = uriList.end();
    while (p < end) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        adt::StringView line(p, static_cast<size_t>(lineEnd - p));
        p = lineEnd + 1;
        while (!line.isEmpty() && (line.end()[-1] == '\r' || line.end()[-1] == ' '))
            line.removeSuffix(1);
        while (!line.isEmpty() && line[0] == ' ')
            line.removePrefix(1);
        if (!line.startsWith("file:"))
            continue;
        line.removePrefix(5);
        if (line.startsWith("//")) {
            line.removePrefix(2);
            const char* slash = line.find('/');
            if (!slash)
                continue;
            adt::StringView host(line.data(), static_cast<size_t>(slash - line.data()));
            // Another machine's path would name a different file here.
            if (!host.isEmpty() && !host.equalsIgnoreCase("localhost"))
                continue;
            line.removePrefix(host.size());
        } else if (!line.startsWith('/')) {
            continue;
        }
        // An encoded NUL would cut the path short.
        if (line.find("%00"))
            continue;
        adt::LongString path;
        try {
            path = uriPathDecode(line.data(), static_cast<int>(line.size()));
        } catch (const adt::Exception&) {
            continue;
        }
        if (path.IsEmpty())
            continue;
        bool control = false;
        for (const char* c = path.begin(); c < path.end(); ++c)
            control |= static_cast<unsigned char>(*c) < 0x20;
        // A decoded line break would split one path into two.
        if (control)
            continue;
        out << path << '\n';
    }
    return adt::LongString(out);
}

} // namespace core
