#include "core/VersionInfo.h"

#include <cctype>
#include <cstring>

#ifndef VELT_COMMIT_ID
#define VELT_COMMIT_ID "0000000000000000000000000000000000000000"
#endif
#ifndef VELT_COMMIT_DATE
#define VELT_COMMIT_DATE "1970-01-01 00:00:00 +0000"
#endif

namespace core {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int readNumber(const char*& p)
{
    long value = 0;
    while (isDigit(*p)) {
        if (value < 100000000)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return static_cast<int>(value);
}

} // namespace

void VersionInfo::parse(const char* text)
{
    major = minor = build = revision = 0;
    letters = "r";
    if (!text)
        return;
    const char* p = text;
    while (*p && !isDigit(*p))
        ++p;
    if (!*p)
        return;
    int numbers[3];
    int count = 0;
    numbers[count++] = readNumber(p);
    if (*p == '.')
        ++p;
    if (isDigit(*p)) {
        numbers[count++] = readNumber(p);
        if (*p == '.')
            ++p;
        if (isDigit(*p)) {
            numbers[count++] = readNumber(p);
            if (*p == '.')
                ++p;
        }
    }
    major = numbers[0];
    if (count == 3) {
        minor = numbers[1];
        build = numbers[2];
    } else if (count == 2) {
        build = numbers[1];
    }
    const char* start = p;
    while (isLetter(*p))
        ++p;
    if (p > start) {
        letters = adt::LongString(start, static_cast<int>(p - start));
        if (isDigit(*p))
            revision = readNumber(p);
    }
}

bool VersionInfo::split(const char* text, adt::LongString& prefix, adt::LongString& number, adt::LongString& rest)
{
    prefix.Clear();
    number.Clear();
    rest.Clear();
    if (!text)
        return false;
    const char* p = text;
    while (*p && !isDigit(*p))
        ++p;
    if (!*p)
        return false;
    prefix = adt::LongString(text, static_cast<int>(p - text));
    const char* start = p;
    while (isDigit(*p))
        ++p;
    for (int part = 0; part < 2 && *p == '.'; ++part) {
        ++p;
        while (*p && !isDigit(*p))
            ++p;
        while (isDigit(*p))
            ++p;
    }
    number = adt::LongString(start, static_cast<int>(p - start));
    rest = p;
    return !number.IsEmpty() && !rest.IsEmpty();
}

const char* VersionInfo::commit_string()
{
    return VELT_COMMIT_ID;
}

const char* VersionInfo::commit_date()
{
    return VELT_COMMIT_DATE;
}

void ProductUpdateInfo::clear()
{
    version = VersionInfo();
    descriptor = ProductDescriptor();
    entries.clear();
    value = 0;
    ansiText.Clear();
    present = false;
    loaded = false;
}

void ProductUpdateInfo::load(adt::TaggedReader& reader)
{
    clear();
    loaded = true;
    while (adt::Tag tag = reader.NextTag()) {
        if (tag == 6)
            break;
        switch (tag) {
        case 1:
            reader.Get(version.major);
            present = true;
            break;
        case 2:
            reader.Get(version.minor);
            break;
        case 3:
            reader.Get(version.build);
            break;
        case 4:
            reader.Get(value);
            break;
        case 5:
            reader.GetAnsi(ansiText);
            break;
        case 7: {
            present = true;
            adt::MemoryTaggedReader nested;
            reader.Get(nested);
            Entry* entry = nullptr;
            int next = 0;
            while (adt::Tag t = nested.NextTag()) {
                if (t == 1) {
                    entry = &entries.emplaceBack();
                    nested.Get(entry->numbers[0]);
                    next = 1;
                } else if ((t == 2 || t == 3 || t == 11) && entry && next < 4) {
                    nested.Get(entry->numbers[next++]);
                } else if (t == 12 && entry) {
                    nested.GetUtf8(entry->text);
                }
            }
            break;
        }
        case 9:
            reader.GetUtf8(utf8Text);
            break;
        case 10:
            descriptor.loadFrom(10, reader);
            version.revision = descriptor.codeNumber;
            version.letters = descriptor.codeLetter;
            break;
        default:
            break;
        }
    }
}

void ProductUpdateInfo::storeForUpadate(adt::TaggedWriter& writer) const
{
    if (!ansiText.IsEmpty())
        writer.PutRaw(5, ansiText.c_str(), static_cast<size_t>(ansiText.Length()));
    writer.Put(1, static_cast<int32_t>(version.major));
    writer.Put(2, static_cast<int32_t>(version.minor));
    writer.Put(3, static_cast<int32_t>(version.build));
}

} // namespace core
