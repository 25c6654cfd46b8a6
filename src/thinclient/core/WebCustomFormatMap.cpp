#include "core/WebCustomFormatMap.h"

#include <cstring>

namespace core {

const char WebCustomFormatMap::OS_PREFIX[] = "application/web;type=\"custom/format";

uint64_t WebCustomFormatMap::addCustomWebFormatFor(Clipboard::Format format)
{
    const Clipboard::SupportFormat* row = nullptr;
    for (const auto& f : Clipboard::supportFormats) {
        if (f.format == format) {
            row = &f;
            break;
        }
    }
    if (!row || row->wcf.IsEmpty())
        return 0;
    if (!entries.isEmpty() && entries.back().format == format)
        return entries.back().osId;
    unsigned number = static_cast<unsigned>(entries.count());
    uint64_t id = Clipboard::registerWebCustomFormat(number, OS_PREFIX);
    Clipboard::WebCustomFormat& entry = entries.emplaceBack();
    entry.wcf = row->wcf;
    entry.format = format;
    entry.osId = id;
    return id;
}

adt::LongString WebCustomFormatMap::mapText() const
{
    adt::StringBuffer text;
    text << '{';
    for (size_t i = 0; i < entries.count(); ++i) {
        if (i)
            text << ',';
        text << '"' << entries[i].wcf << "\":\"application/web;type=\\\"custom/format" << static_cast<unsigned>(i)
             << "\\\"\"";
    }
    text << '}';
    return adt::LongString(text);
}

void WebCustomFormatMap::storeMapToClipboard() const
{
    if (entries.isEmpty())
        return;
    adt::LongString text = mapText();
    Clipboard::registerSupportFormats();
    adt::MemoryBuffer bytes;
    bytes.Assign(text.c_str(), static_cast<size_t>(text.Length()));
    for (int i = 0; i < 1000 && Clipboard::copy(Clipboard::CustomFormatMap, bytes) == AsyncBool::Wait; ++i) {
    }
}

bool WebCustomFormatMap::loadMapFrom(adt::StringView text)
{
    if (text.isEmpty() || text[0] != '{')
        return false;

    enum State { Outside, InKey, KeyClosed, Colon, InValue, PairDone };
    State state = Outside;
    adt::Array<adt::LongString> keys;
    adt::Array<uint64_t> ids;
    adt::StringBuffer current;
    bool valid = true;

    const size_t prefixLength = std::strlen(OS_PREFIX);
    size_t i = 1;
    for (; i < text.size() && valid; ++i) {
        char c = text[i];
        bool inString = state == InKey || state == InValue;
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            // An escaped quote belongs to the string being read; the backslash is dropped.
            if (inString)
                current << '"';
            ++i;
            continue;
        }
        if (c == '"') {
            switch (state) {
            case Outside:
            case PairDone:
                current.Clear();
                state = InKey;
                break;
            case InKey:
                keys.pushBack(adt::LongString(current));
                state = KeyClosed;
                break;
            case Colon:
                current.Clear();
                state = InValue;
                break;
            case InValue: {
                unsigned number = 0;
                adt::StringView value(current);
                if (value.size() >= prefixLength && std::memcmp(value.data(), OS_PREFIX, prefixLength) == 0) {
                    for (size_t k = prefixLength; k < value.size() && value[k] >= '0' && value[k] <= '9'; ++k) {
                        if (number < 100000000)
                            number = number * 10 + static_cast<unsigned>(value[k] - '0');
                    }
                }
                ids.pushBack(Clipboard::registerWebCustomFormat(number, OS_PREFIX));
                state = PairDone;
                break;
            }
            default:
                valid = false;
                break;
            }
            continue;
        }
        if (inString) {
            current << c;
            continue;
        }
        if (c == ':') {
            if (state == KeyClosed)
                state = Colon;
            else
                valid = false;
        } else if (c == ',') {
            if (state == PairDone)
                state = Outside;
            else if (state != Outside)
                valid = false;
        } else if (c == '{') {
            valid = false;
        } else if (c == '}') {
            if (i + 1 != text.size())
                valid = false;
            break;
        }
    }
    if (state == InKey || state == KeyClosed || state == Colon || state == InValue)
        valid = false;
    if (!valid)
        return false;

    entries.clear();
    entries.setCount(keys.count());
    size_t matches = 0;
    for (size_t r = Clipboard::supportFormats.count(); r-- > 0 && matches < keys.count();) {
        const Clipboard::SupportFormat& row = Clipboard::supportFormats[r];
        for (size_t k = 0; k < keys.count(); ++k) {
            if (keys[k].Length() == row.wcf.Length() && std::memcmp(keys[k].c_str(), row.wcf.c_str(), keys[k].Length()) == 0) {
                entries[k].wcf = keys[k];
                entries[k].format = row.format;
                entries[k].osId = ids[k];
                ++matches;
            }
        }
    }
    return true;
}

bool WebCustomFormatMap::loadMapFromCache()
{
    return loadMapFrom(adt::StringView(reinterpret_cast<const char*>(cache.Data()), cache.Size()));
}

bool WebCustomFormatMap::loadMapFromClipboard()
{
    adt::MemoryBuffer bytes;
    if (Clipboard::paste(Clipboard::CustomFormatMap, bytes) != AsyncBool::True)
        return false;
    return loadMapFrom(adt::StringView(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()));
}

bool WebCustomFormatMap::getCustomFormatOsId(Clipboard::Format format, unsigned long& id) const
{
    for (const auto& e : entries) {
        if (e.format == format) {
            id = e.osId;
            return true;
        }
    }
    id = 0;
    return false;
}

unsigned WebCustomFormatMap::getAvailableFormats() const
{
    unsigned formats = 0;
    for (const auto& e : entries)
        formats |= e.format;
    return formats;
}

Clipboard::Format WebCustomFormatMap::getActualFormat(unsigned long id) const
{
    for (const auto& e : entries)
        if (e.osId == id)
            return e.format;
    return Clipboard::None;
}

void WebCustomFormatMap::clear()
{
    entries.clear();
    cache.Clear();
}

} // namespace core
