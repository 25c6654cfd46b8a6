#include "common/TaggedStreamDescriptor.h"

#include "adt/adt_date.h"
#include "adt/adt_unicode.h"

#include <cstdio>

TaggedStreamDescriptor& TaggedStreamDescriptor::add(unsigned char tag, const char* name)
{
    adt::SharedPtr<TagDescriptor> d = find(tag);
    if (!d) {
        d = adt::makeShared<TagDescriptor>(tag);
        _tags.InsertNew(d);
    }
    d->name = name;
    _current = d;
    return *this;
}

TaggedStreamDescriptor& TaggedStreamDescriptor::modify(unsigned char tag)
{
    _current = find(tag);
    return *this;
}

TaggedStreamDescriptor& TaggedStreamDescriptor::value(TagValueFormatter formatter)
{
    _current->value = formatter;
    return *this;
}

TaggedStreamDescriptor& TaggedStreamDescriptor::stream(adt::SharedPtr<TaggedStreamDescriptor> nested)
{
    _current->stream = nested;
    return *this;
}

TaggedStreamDescriptor& TaggedStreamDescriptor::nextStream(adt::SharedPtr<TaggedStreamDescriptor> next)
{
    _current->nextStream = next;
    return *this;
}

TaggedStreamDescriptor& TaggedStreamDescriptor::endTag(adt::SharedPtr<TagDescriptor> end)
{
    _current->endTag = end;
    return *this;
}

adt::SharedPtr<TaggedStreamDescriptor> TaggedStreamDescriptor::newStream()
{
    adt::SharedPtr<TaggedStreamDescriptor> d = adt::makeShared<TaggedStreamDescriptor>();
    _streams.pushBack(d);
    return d;
}

adt::SharedPtr<TagDescriptor> TaggedStreamDescriptor::find(unsigned char tag) const
{
    if (adt::SharedPtr<TagDescriptor>* found = _tags.FindKey(tag))
        return *found;
    return adt::SharedPtr<TagDescriptor>();
}

// ---------------------------------------------------------------------------
// Formatters

void tagEmpty(adt::TaggedReader&, adt::StringBuffer&)
{
}

void tagInt32(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    int32_t v;
    reader.GetRaw(&v, sizeof v);
    out << int(v);
}

void tagUint32(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    uint32_t v;
    reader.GetRaw(&v, sizeof v);
    out << static_cast<unsigned int>(v);
}

void tagHex32(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    uint32_t v;
    reader.GetRaw(&v, sizeof v);
    char text[12];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(v));
    out.Append(text);
}

void tagInt64(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    int64_t v;
    reader.GetRaw(&v, sizeof v);
    out << static_cast<long long>(v);
}

void tagUint64(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    uint64_t v;
    reader.GetRaw(&v, sizeof v);
    out << static_cast<unsigned long long>(v);
}

void tagDouble(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    double v;
    reader.GetRaw(&v, sizeof v);
    out << v;
}

void tagDate(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    double v;
    reader.GetRaw(&v, sizeof v);
    adt::TimeInfo ti;
    adt::DateTime(v).Decode(&ti);
    char text[48];
    int n = std::snprintf(text, sizeof text, "%02d.%02d.%04d", ti.day, ti.month, ti.year);
    if (ti.hour || ti.min || ti.sec || ti.msec) {
        n += std::snprintf(text + n, sizeof text - n, "%02d:%02d:%02d", ti.hour, ti.min, ti.sec);
        if (ti.msec)
            std::snprintf(text + n, sizeof text - n, ".%03d", ti.msec);
    }
    out.Append(text);
}

void tagAnsi(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    tagString(reader, out);
}

void tagString(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    adt::LongString s;
    reader.GetUtf8(s);
    addEscaped(out, adt::StringView(s));
}

void tagUnicode(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    adt::LongString s;
    reader.GetUnicodeAsUtf8(s);
    addEscaped(out, adt::StringView(s));
}

void tagByte(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    uint8_t v;
    reader.GetRaw(&v, sizeof v);
    out << static_cast<unsigned int>(v);
}

void tagBool(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    uint8_t v;
    reader.GetRaw(&v, sizeof v);
    out.Append(v ? "true" : "false");
}

void tagRaw(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    out.Append("raw:");
    out << reader.CurrentTagSize();
}

void tagRawHex(adt::TaggedReader& reader, adt::StringBuffer& out)
{
    adt::MemoryBuffer payload;
    reader.Get(payload);
    if (payload.IsEmpty())
        return;
    static const char digits[] = "0123456789ABCDEF";
    out.Append("0x");
    for (size_t i = 0; i < payload.Size(); ++i) {
        unsigned char b = payload.Data()[i];
        out << digits[b >> 4] << digits[b & 15];
    }
}

void addEscaped(adt::StringBuffer& out, adt::StringView text)
{
    out << '"';
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char b = p[i];
        int len = adt::utf8SeqLen(b);
        if (len > 1) {
            size_t take = static_cast<size_t>(len) < n - i ? static_cast<size_t>(len) : n - i;
            out.Append(reinterpret_cast<const char*>(p + i), take);
            i += take;
            continue;
        }
        ++i;
        switch (b) {
        case '\r':
            out.Append("\\r");
            break;
        case '\n':
            out.Append("\\n");
            break;
        case '\t':
            out.Append("\\t");
            break;
        case '"':
            out.Append("\\\"");
            break;
        default:
            if (b < 0x20 || b >= 0x80) {
                char esc[16];
                std::snprintf(esc, sizeof esc, "\\0x%x", static_cast<unsigned>(static_cast<int>(static_cast<signed char>(b))));
                out.Append(esc);
            } else {
                out << static_cast<char>(b);
            }
        }
    }
    out << '"';
}
