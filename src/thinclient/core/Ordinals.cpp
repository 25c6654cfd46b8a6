#include "core/Ordinals.h"

#include "core/Constants.h"
#include "core/Hooks.h"
#include "core/Strings.h"

#include "adt/adt_unicode.h"

#include <cstring>

namespace core {

namespace {

constexpr int kMaxEntries = 255;

// One UTF-8 character at p (of at most `left` bytes): its code point and length.
char32_t decodeOne(const char* p, size_t left, int& len)
{
    len = adt::utf8SeqLen(static_cast<unsigned char>(*p));
    if (static_cast<size_t>(len) > left)
        len = static_cast<int>(left);
    char32_t cp = adt::utf8SeqRead(p, static_cast<size_t>(len));
    return cp ? cp : static_cast<unsigned char>(*p);
}

// Compares at most n characters case-insensitively; equal when both texts end first.
bool equalsPrefixIgnoreCase(const char* a, const char* b, int n)
{
    size_t la = std::strlen(a);
    size_t lb = std::strlen(b);
    for (int i = 0; i < n; ++i) {
        if (la == 0 || lb == 0)
            return la == 0 && lb == 0;
        int na, nb;
        char32_t ca = decodeOne(a, la, na);
        char32_t cb = decodeOne(b, lb, nb);
        if (hooks::lowerCodePoint(ca) != hooks::lowerCodePoint(cb))
            return false;
        a += na;
        b += nb;
        la -= static_cast<size_t>(na);
        lb -= static_cast<size_t>(nb);
    }
    return true;
}

bool isWordSeparator(char c)
{
    return c == ' ' || c == ',' || c == ';' || c == '[' || c == ']';
}

template <class Each>
void forEachWord(const adt::LongString& text, Each each)
{
    const char* p = text.begin();
    const char* end = text.end();
    while (p < end) {
        if (isWordSeparator(*p)) {
            ++p;
            continue;
        }
        const char* start = p;
        while (p < end && !isWordSeparator(*p))
            ++p;
        each(adt::LongString(start, static_cast<int>(p - start)));
    }
}

} // namespace

bool string2ordinal(const char* text, int n, const char** table, int& ordinal)
{
    if (!text || !*text || n <= 0 || !table)
        return false;
    for (int i = 0; i < kMaxEntries && table[i]; ++i) {
        if (equalsPrefixIgnoreCase(table[i], text, n)) {
            ordinal = i;
            return true;
        }
    }
    return false;
}

bool string2ordinal(const adt::LongString& text, const char** table, int& ordinal)
{
    return string2ordinal(text.c_str(), text.Length(), table, ordinal);
}

bool stringStart2ordinal(const adt::LongString& text, const char** table, int& ordinal)
{
    if (!table)
        return false;
    for (int i = 0; i < kMaxEntries && table[i]; ++i) {
        if (startsString(table[i], text)) {
            ordinal = i;
            return true;
        }
    }
    return false;
}

int string2ordinalset(const adt::LongString& text, const char** table)
{
    int set = 0;
    forEachWord(text, [&](const adt::LongString& word) {
        int i;
        int chars = static_cast<int>(adt::utf8CodePointCount(word.c_str(), static_cast<size_t>(word.Length())));
        if (string2ordinal(word.c_str(), chars, table, i) && i < 32)
            set |= 1 << i;
    });
    return set;
}

adt::Array<int> string2ordinalarray(const adt::LongString& text, const char** table)
{
    adt::Array<int> result;
    forEachWord(text, [&](const adt::LongString& word) {
        int i;
        int chars = static_cast<int>(adt::utf8CodePointCount(word.c_str(), static_cast<size_t>(word.Length())));
        if (string2ordinal(word.c_str(), chars, table, i))
            result.pushBack(i);
    });
    return result;
}

const char* ordinal2chars(int ordinal, const char** table, const char* defaultText)
{
    const char* fallback = defaultText ? defaultText : "";
    if (!table || ordinal < 0 || ordinal >= kMaxEntries)
        return fallback;
    for (int i = 0; i <= ordinal; ++i)
        if (!table[i])
            return fallback;
    return table[ordinal];
}

adt::LongString ordinal2string(int ordinal, const char** table, const char* defaultText)
{
    if (!defaultText) {
        const char* text = ordinal2chars(ordinal, table, nullptr);
        return *text ? adt::LongString(text) : getString(S_EMPTY);
    }
    return adt::LongString(ordinal2chars(ordinal, table, defaultText));
}

adt::LongString ordinalset2string(int set, const char** table)
{
    adt::StringBuffer out;
    for (int i = 0; i < 32 && table && table[i]; ++i) {
        if (!(static_cast<unsigned>(set) & (1u << i)))
            continue;
        if (!out.IsEmpty())
            out << ',';
        out << table[i];
    }
    return adt::LongString(out);
}

} // namespace core
