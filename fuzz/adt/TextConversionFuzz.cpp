// Text from outside (server strings, stored "Utf8" fields, files) through the lenient UTF-8
// decoder, the code-page conversions and the case-insensitive search.
#include "adt/adt_unicode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    adt::StringView all(text, size);

    adt::LongString ansi, utf8;
    adt::Utf8StringViewToAnsiLongString(all, ansi);
    if (static_cast<size_t>(ansi.Length()) > adt::utf8CodePointCount(text, size))
        abort();
    adt::AnsiStringViewToUtf8LongString(all, utf8);
    if (static_cast<size_t>(utf8.Length()) != adt::ansiToUtf8BufferSize(text, size))
        abort();

    // The stored form reads back as the text up to its first NUL, unless the text itself
    // begins with the marker bytes.
    adt::LongString source(text, static_cast<int>(size));
    adt::LongString stored, back;
    adt::ConvertToBomUtf8(source, stored);
    adt::GetBomUtf8(stored, back);
    if (!adt::IsBomUtf8(source.c_str()) && strcmp(back.c_str(), source.c_str()) != 0)
        abort();

    adt::UnicodeString wide;
    wide.AssignUtf8(source.c_str());
    adt::LongString wideUtf8;
    wide.ToUtf8(wideUtf8);
    wide.ToAnsi(ansi);

    std::u16string units(size + 1, u'\0');
    size_t n = adt::utf8ToUtf16Buffer(text, size, units.data(), units.size());
    std::string out(n * 3, '\0');
    if (adt::utf16ToUtf8Buffer(units.data(), n, out.data(), out.size()) > out.size())
        abort();

    size_t split = size ? data[0] % (size + 1) : 0;
    adt::StringView haystack(text, split), needle(text + split, size - split);
    const char* found = adt::utf8FindIgnoreCase(haystack, needle);
    if (found && (found < haystack.data() || found + needle.size() > haystack.data() + haystack.size()))
        abort();
    adt::utf8CompareIgnoreCase(haystack, needle);
    adt::cp1251FindIgnoreCase(haystack, needle);
    haystack.equalsIgnoreCase(needle);
    return 0;
}
