#include "core/Strings.h"

#include "core/Hooks.h"

#include "common/sec_md5c.h"

#include "adt/adt_date.h"
#include "adt/adt_exception.h"
#include "adt/adt_vector.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace core {

const char* const trueWords[8] = {"Да", "да", "ДА", "True", "true", "TRUE", "T", "1"};
const char* const falseWords[8] = {"Нет", "нет", "НЕТ", "False", "false", "FALSE", "F", "0"};

namespace {

// Byte length of the UTF-8 character that starts with this byte; -1 for a byte that cannot
// start one.
int leadLength(unsigned char b)
{
    if (b < 0x80)
        return 1;
    if (b < 0xC0)
        return -1;
    if (b < 0xE0)
        return 2;
    if (b < 0xF0)
        return 3;
    if (b < 0xF8)
        return 4;
    if (b < 0xFC)
        return 5;
    if (b < 0xFE)
        return 6;
    return -1;
}

bool validSequence(const char* p, int len)
{
    if (len > 4)
        return false;
    for (int i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80)
            return false;
    return true;
}

adt::LongString mapCase(adt::StringView text, char32_t (*map)(char32_t))
{
    adt::StringBuffer out;
    const char* p = text.begin();
    const char* end = text.end();
    while (p < end) {
        int len = leadLength(static_cast<unsigned char>(*p));
        if (len <= 0) {
            ++p;
            continue;
        }
        if (end - p < len)
            break;
        if (validSequence(p, len)) {
            char buf[8];
            char* e = adt::utf8CatCodePoint(buf, map(adt::utf8SeqRead(p, static_cast<size_t>(len))));
            out.Append(buf, static_cast<size_t>(e - buf));
        } else {
            out.Append(p, static_cast<size_t>(len));
        }
        p += len;
    }
    return adt::LongString(out);
}

} // namespace

adt::LongString utf8Upper(adt::StringView text)
{
    return mapCase(text, hooks::upperCodePoint);
}

adt::LongString utf8Lower(adt::StringView text)
{
    return mapCase(text, hooks::lowerCodePoint);
}

adt::LongString utf8Comparer(adt::StringView text)
{
    adt::LongString key;
    key.SetLength(static_cast<int>(text.size()));
    char* out = const_cast<char*>(key.c_str());
    int n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.begin());
    const auto* end = reinterpret_cast<const unsigned char*>(text.end());
    while (p < end) {
        int len = adt::utf8SeqLen(*p);
        if (end - p < len)
            break;
        if (len == 1) {
            out[n++] = static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 0x20 : *p);
        } else if (len == 2) {
            unsigned cp = (static_cast<unsigned>(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
            if (cp >= 0x430 && cp <= 0x44F)
                cp -= 0x20;
            else if (cp == 0x401 || cp == 0x451)
                cp = 0x415;
            out[n++] = static_cast<char>(0xC0 | (cp >> 6));
            out[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            std::memcpy(out + n, p, static_cast<size_t>(len));
            n += len;
        }
        p += len;
    }
    key.SetLength(n);
    return key;
}

adt::LongString utf8Max(const adt::LongString& text, unsigned long n)
{
    if (n == 0)
        return text;
    const char* p = text.begin();
    const char* end = text.end();
    unsigned long chars = 0;
    while (p < end && chars < n) {
        p += adt::utf8SeqLen(static_cast<unsigned char>(*p));
        ++chars;
    }
    if (p >= end)
        return text;
    return adt::LongString(text.c_str(), static_cast<int>(p - text.c_str()));
}

int compareString(const adt::LongString& a, const adt::LongString& b)
{
    return std::strcmp(a.c_str(), b.c_str());
}

int compareText(const adt::LongString& a, const adt::LongString& b)
{
    return std::strcmp(utf8Comparer(a).c_str(), utf8Comparer(b).c_str());
}

bool containsString(const adt::LongString& sub, const adt::LongString& text)
{
    if (sub.Length() > text.Length())
        return false;
    return adt::StringView(text).find(adt::StringView(sub)) != nullptr || sub.IsEmpty();
}

bool startsString(const adt::LongString& sub, const adt::LongString& text)
{
    return sub.Length() <= text.Length() && std::memcmp(text.c_str(), sub.c_str(), static_cast<size_t>(sub.Length())) == 0;
}

bool endsString(const adt::LongString& sub, const adt::LongString& text)
{
    return sub.Length() <= text.Length() &&
           std::memcmp(text.c_str() + text.Length() - sub.Length(), sub.c_str(), static_cast<size_t>(sub.Length())) == 0;
}

bool startsString(const char* sub, const adt::LongString& text)
{
    ADT_ASSERT(sub);
    size_t n = std::strlen(sub);
    return n <= static_cast<size_t>(text.Length()) && std::memcmp(text.c_str(), sub, n) == 0;
}

bool endsChars(const char* sub, const char* text)
{
    if (!sub || !text)
        return false;
    size_t n = std::strlen(sub);
    size_t m = std::strlen(text);
    return n <= m && std::memcmp(text + m - n, sub, n) == 0;
}

bool containsText(const adt::LongString& sub, const adt::LongString& text)
{
    return containsString(utf8Comparer(sub), utf8Comparer(text));
}

bool startsText(const adt::LongString& sub, const adt::LongString& text)
{
    return startsString(utf8Comparer(sub), utf8Comparer(text));
}

bool endsText(const adt::LongString& sub, const adt::LongString& text)
{
    return endsString(utf8Comparer(sub), utf8Comparer(text));
}

namespace {

// Lower case of the Cyrillic capitals of the Windows-1251 page.
char32_t cyrillicLower(char32_t cp)
{
    if (cp >= 0x400 && cp <= 0x40F)
        return cp + 0x50;
    if (cp >= 0x410 && cp <= 0x42F)
        return cp + 0x20;
    if (cp == 0x490)
        return 0x491;
    return cp;
}

const int* charWeight()
{
    static const int* table = [] {
        static int weights[256];
        for (int b = 0; b < 256; ++b)
            weights[b] = b < 128 ? b : static_cast<int>(cyrillicLower(adt::cp1251ToCodePoint(static_cast<unsigned char>(b))));
        return weights;
    }();
    return table;
}

} // namespace

int str1251casecmp(const char* a, const char* b)
{
    const int* w = charWeight();
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    for (;; ++pa, ++pb) {
        int d = w[*pa] - w[*pb];
        if (d != 0)
            return d;
        if (*pa == 0)
            return 0;
    }
}

int strUTF16casecmp(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b) {
        int d = static_cast<int>(hooks::lowerCodePoint(*a)) - static_cast<int>(hooks::lowerCodePoint(*b));
        if (d != 0)
            return d;
        if (*a == 0)
            return 0;
    }
}

void trimString(adt::LongString& text)
{
    const char* p = text.begin();
    const char* e = text.end();
    while (p < e && static_cast<unsigned char>(*p) >= 1 && static_cast<unsigned char>(*p) <= 32)
        ++p;
    while (e > p && static_cast<unsigned char>(e[-1]) >= 1 && static_cast<unsigned char>(e[-1]) <= 32)
        --e;
    if (p == text.begin() && e == text.end())
        return;
    text = adt::LongString(p, static_cast<int>(e - p));
}

void trimString(adt::LongString& text, const char* set)
{
    if (!set || !*set)
        return;
    const char* p = text.begin();
    const char* e = text.end();
    while (p < e && std::strchr(set, *p))
        ++p;
    while (e > p && std::strchr(set, e[-1]))
        --e;
    if (p == text.begin() && e == text.end())
        return;
    text = adt::LongString(p, static_cast<int>(e - p));
}

adt::Array<adt::LongString> splitStringEx(const adt::LongString& text, const adt::LongString& delimiters)
{
    adt::Array<adt::LongString> pieces;
    const char* p = text.begin();
    const char* e = text.end();
    const char* start = p;
    auto isDelimiter = [&](char c) {
        return c != 0 && std::memchr(delimiters.c_str(), c, static_cast<size_t>(delimiters.Length())) != nullptr;
    };
    while (p < e) {
        int len = adt::utf8SeqLen(static_cast<unsigned char>(*p));
        if (isDelimiter(*p)) {
            if (p > start)
                pieces.pushBack(adt::LongString(start, static_cast<int>(p - start)));
            start = p + len;
        }
        p += len;
    }
    if (e > start)
        pieces.pushBack(adt::LongString(start, static_cast<int>(e - start)));
    return pieces;
}

bool splitStringAnsiDelimiters(const char* text, const char* delimiters, adt::Array<adt::LongString, false>& out)
{
    if (!text || !*text)
        return false;
    const char* start = text;
    for (const char* p = text;; ++p) {
        bool atEnd = *p == 0;
        if (atEnd || (delimiters && std::strchr(delimiters, *p))) {
            if (p > start)
                out.pushBack(adt::LongString(start, static_cast<int>(p - start)));
            start = p + 1;
        }
        if (atEnd)
            break;
    }
    return !out.isEmpty();
}

void toEscapedString(char escape, const char* specials, const adt::LongString& text, adt::StringBuffer& out)
{
    for (const char* p = text.begin(); p < text.end(); ++p) {
        if (static_cast<unsigned char>(*p) < 0x80 && specials && *p && std::strchr(specials, *p))
            out << escape;
        out << *p;
    }
}

adt::LongString fromEscapedString(char escape, const char* begin, const char* end)
{
    adt::StringBuffer out;
    for (const char* p = begin; p < end; ++p)
        if (*p != escape)
            out << *p;
    return adt::LongString(out);
}

adt::LongString replaceString(adt::StringView text, adt::StringView what, adt::StringView with, bool ignoreCase)
{
    if (what.isEmpty() || text.isEmpty())
        return adt::LongString(text);
    adt::StringBuffer out;
    adt::StringView rest = text;
    for (;;) {
        const char* hit = ignoreCase ? rest.findIgnoreCase(what) : rest.find(what);
        if (!hit)
            break;
        out.Append(rest.data(), static_cast<size_t>(hit - rest.data()));
        out << with;
        size_t consumed = static_cast<size_t>(hit - rest.data()) + what.size();
        rest = adt::StringView(rest.data() + consumed, rest.size() - consumed);
    }
    out << rest;
    return adt::LongString(out);
}

void removeIncorrectChars(adt::LongString& text)
{
    if (!std::memchr(text.c_str(), '\r', static_cast<size_t>(text.Length())))
        return;
    adt::StringBuffer out;
    for (const char* p = text.begin(); p < text.end(); ++p) {
        if (*p == '\r') {
            out << '\n';
            if (p + 1 < text.end() && p[1] == '\n')
                ++p;
        } else {
            out << *p;
        }
    }
    text = out;
}

adt::LongString MD5HashStringOf(adt::StringView text)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    unsigned char digest[MD5_HASH_LEN];
    MD5Final(digest, &ctx);
    unsigned char hex[MD5_HASH_LEN * 2];
    security::MD5HashToHex(digest, hex, sizeof hex);
    return adt::LongString(reinterpret_cast<const char*>(hex), sizeof hex);
}

namespace {

const char kHexUpper[] = "0123456789ABCDEF";

bool isUnreserved(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void percent(adt::StringBuffer& out, unsigned char c)
{
    out << '%' << kHexUpper[c >> 4] << kHexUpper[c & 15];
}

adt::LongString percentDecode(const char* text, int length, bool plusAsBlank)
{
    adt::StringBuffer out;
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (length - i < 3)
                throw adt::Exception("uriDecode: unexpected end of stream");
            int hi = hexValue(static_cast<unsigned char>(text[i + 1]));
            int lo = hexValue(static_cast<unsigned char>(text[i + 2]));
            c = static_cast<unsigned char>((hi < 0 ? 0 : hi) << 4 | (lo < 0 ? 0 : lo));
            i += 2;
        } else if (c == '+' && plusAsBlank) {
            c = ' ';
        }
        if (c == 0)
            break;
        out << static_cast<char>(c);
    }
    return adt::LongString(out);
}

} // namespace

adt::LongString uriEncode(const char* text, int length)
{
    adt::StringBuffer out;
    for (int i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (isUnreserved(c) || c == '/')
            out << static_cast<char>(c);
        else
            percent(out, c);
    }
    return adt::LongString(out);
}

adt::LongString uriDecode(const char* text, int length)
{
    return percentDecode(text, length, true);
}

adt::LongString uriPathDecode(const char* text, int length)
{
    return percentDecode(text, length, false);
}

adt::LongString punycodeEncode(const adt::UnicodeString& text)
{
    if (text.IsEmpty())
        return adt::LongString();
    adt::Vector<unsigned short> units;
    UnicodeStringToUtf16(text.c_str(), static_cast<size_t>(text.Length()), units);
    char out[1024];
    unsigned long outLength = sizeof out;
    if (punycode_encode(units.Data(), static_cast<unsigned long>(units.Count()), out, &outLength) != 0)
        return adt::LongString();
    return adt::LongString(out, static_cast<int>(outLength));
}

namespace {

// Characters an address may hold as they are (RFC 3986 unreserved and reserved).
bool allowedInUrl(unsigned char c)
{
    return isUnreserved(c) || (c && std::strchr(":/?#[]@!$&'()*+,;=", c));
}

void encodeUrlPart(adt::StringBuffer& out, adt::StringView part, bool query)
{
    for (size_t i = 0; i < part.size(); ++i) {
        auto c = static_cast<unsigned char>(part[i]);
        if (c == '%' && i + 2 < part.size() && hexValue(static_cast<unsigned char>(part[i + 1])) >= 0 &&
            hexValue(static_cast<unsigned char>(part[i + 2])) >= 0) {
            out << '%';
        } else if (c == ' ' && query) {
            out << '+';
        } else if (allowedInUrl(c)) {
            out << static_cast<char>(c);
        } else {
            percent(out, c);
        }
    }
}

} // namespace

void urlEncode(adt::LongString& url)
{
    adt::StringView all(url);
    if (!all.startsWith("http://") && !all.startsWith("https://") && !all.startsWith("ftp://"))
        return;
    const char* restStart = all.find("://") + 3;
    adt::StringView scheme(all.data(), static_cast<size_t>(restStart - all.data()));
    adt::StringView rest(restStart, static_cast<size_t>(all.end() - restStart));
    const char* q = rest.find('?');
    adt::StringView location = q ? adt::StringView(rest.data(), static_cast<size_t>(q - rest.data())) : rest;
    const char* slash = location.find('/');
    adt::StringView host = slash ? adt::StringView(location.data(), static_cast<size_t>(slash - location.data())) : location;

    adt::StringBuffer hostOut;
    int labels = 0;
    const char* p = host.begin();
    while (p <= host.end()) {
        const char* dot = p;
        while (dot < host.end() && *dot != '.')
            ++dot;
        if (dot > p) {
            adt::LongString label(p, static_cast<int>(dot - p));
            adt::UnicodeString wide;
            wide.AssignUtf8(label.c_str());
            adt::LongString code = punycodeEncode(wide);
            if (labels++)
                hostOut << '.';
            if (code == label)
                hostOut << label;
            else
                hostOut << "xn--" << code;
        }
        p = dot + 1;
    }
    if (labels == 0)
        return;

    adt::StringBuffer out;
    out << scheme << hostOut;
    if (slash)
        encodeUrlPart(out, adt::StringView(slash, static_cast<size_t>(location.end() - slash)), false);
    if (q) {
        out << '?';
        encodeUrlPart(out, adt::StringView(q + 1, static_cast<size_t>(rest.end() - q - 1)), true);
    }
    url = out;
}

int HexToInt(const adt::LongString& text)
{
    unsigned value = 0;
    for (const char* p = text.begin(); p < text.end(); ++p) {
        int d = hexValue(static_cast<unsigned char>(*p));
        if (d >= 0)
            value = value << 4 | static_cast<unsigned>(d);
    }
    return static_cast<int>(value);
}

bool tryStringToNumber(const char* text, double& value)
{
    value = 0;
    if (!text)
        return false;
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    char* end = nullptr;
    double v = cLocale ? strtod_l(text, &end, cLocale) : std::strtod(text, &end);
    if (!std::isfinite(v))
        return false;
    for (const char* p = end; *p; ++p)
        if (static_cast<unsigned char>(*p) >= '!')
            return false;
    value = v;
    return true;
}

bool stringToTrue(const char* text)
{
    if (!text)
        return false;
    for (const char* w : trueWords)
        if (std::strcmp(text, w) == 0)
            return true;
    return false;
}

bool tryStringToBool(const char* text, double& value)
{
    value = 0;
    if (!text)
        return false;
    if (stringToTrue(text)) {
        value = 1;
        return true;
    }
    for (const char* w : falseWords)
        if (std::strcmp(text, w) == 0)
            return true;
    return false;
}

bool tryStringToDateTime(const char* text, adt::TimeInfo& info)
{
    info = adt::TimeInfo{};
    if (!text)
        return false;
    int fields[7] = {0, 0, 0, 0, 0, 0, 0}; // day, month, year, hours, minutes, seconds, milliseconds
    int next = 0;
    int stored = 0;
    auto isSeparator = [](unsigned char c) { return (c >= 1 && c <= 32) || c == '-' || c == '.' || c == '/' || c == ':'; };
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p && next < 7) {
        if (*p >= 1 && *p <= 32) {
            ++p;
            continue;
        }
        if (*p >= '0' && *p <= '9') {
            long number = 0;
            while (*p >= '0' && *p <= '9') {
                if (number < 100000000)
                    number = number * 10 + (*p - '0');
                ++p;
            }
            if (*p == ':' && next < 3)
                next = 3;
            fields[next++] = static_cast<int>(number);
            ++stored;
            if (*p)
                ++p;
            continue;
        }
        if (*p >= 0x80 || !isSeparator(*p))
            break;
        ++p;
    }
    // Only a blank text may hold no number: anything else without one is no date.
    bool blank = true;
    for (const auto* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        blank &= *c <= 32;
    bool ok;
    if (stored == 0 && !blank)
        ok = false;
    else if (fields[0] == 0 && fields[1] == 0 && fields[2] == 0)
        ok = fields[3] <= 23 && fields[4] <= 59 && fields[5] <= 59 && fields[6] <= 999;
    else
        ok = stored >= 2 && adt::ValidDate(fields[0], fields[1], fields[2]) && fields[0] != 0 && fields[1] >= 1 &&
             fields[1] <= 12 && fields[3] <= 60 && fields[4] <= 60 && fields[5] <= 60 && fields[6] <= 999;
    if (!ok)
        return false;
    info.day = fields[0];
    info.month = fields[1];
    info.year = fields[2];
    info.hour = fields[3];
    info.min = fields[4];
    info.sec = fields[5];
    info.msec = fields[6];
    return true;
}

bool tryStringToDateTime(const char* text, double& value)
{
    value = 0;
    adt::TimeInfo info;
    if (!tryStringToDateTime(text, info))
        return false;
    if (info.day == 0 && info.month == 0 && info.year == 0) {
        value = (info.hour * 3600000.0 + info.min * 60000.0 + info.sec * 1000.0 + info.msec) / 86400000.0;
        return true;
    }
    // A day count holds the years of the calendar up to 9999; a longer year is a typing
    // error, not a date.
    if (info.year > 9999)
        return false;
    value = adt::CreateDateTime(info);
    return true;
}

void currentDateTimeToFileName(adt::StringBuffer& out)
{
    adt::TimeInfo t;
    adt::CurrentTimeInfo(&t);
    char text[64];
    snprintf(text, sizeof text, "%d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.min, t.sec);
    out << text;
}

} // namespace core

namespace {

enum : unsigned { kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700, kInitialBias = 72, kInitialN = 128 };

char punyDigit(unsigned d)
{
    return static_cast<char>(d < 26 ? 'a' + d : '0' + d - 26);
}

unsigned adapt(unsigned delta, unsigned points, bool first)
{
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / points;
    unsigned k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

[[noreturn]] void overflow()
{
    adt::assertFailHook("0 && \"OVERFLOW\"", __FILE__, __LINE__, __PRETTY_FUNCTION__);
}

} // namespace

int punycode_encode(const unsigned short* input, unsigned long inputLength, char* output, unsigned long* outputLength)
{
    const unsigned long room = *outputLength;
    unsigned long out = 0;
    for (unsigned long j = 0; j < inputLength; ++j) {
        if (input[j] < 0x80) {
            if (out >= room)
                return 2;
            output[out++] = static_cast<char>(input[j]);
        }
    }
    unsigned long basic = out;
    unsigned long handled = basic;
    if (basic > 0 && handled < inputLength) {
        if (out >= room)
            return 2;
        output[out++] = '-';
    }
    unsigned n = kInitialN;
    unsigned delta = 0;
    unsigned bias = kInitialBias;
    const unsigned maxint = ~0u;
    while (handled < inputLength) {
        unsigned m = maxint;
        for (unsigned long j = 0; j < inputLength; ++j)
            if (input[j] >= n && input[j] < m)
                m = input[j];
        if (m - n > (maxint - delta) / (handled + 1))
            overflow();
        delta += (m - n) * static_cast<unsigned>(handled + 1);
        n = m;
        for (unsigned long j = 0; j < inputLength; ++j) {
            if (input[j] < n && ++delta == 0)
                overflow();
            if (input[j] != n)
                continue;
            unsigned q = delta;
            for (unsigned k = kBase;; k += kBase) {
                unsigned t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
                if (q < t)
                    break;
                if (out >= room)
                    return 2;
                output[out++] = punyDigit(t + (q - t) % (kBase - t));
                q = (q - t) / (kBase - t);
            }
            if (out >= room)
                return 2;
            output[out++] = punyDigit(q);
            bias = adapt(delta, static_cast<unsigned>(handled + 1), handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    *outputLength = out;
    return 0;
}
