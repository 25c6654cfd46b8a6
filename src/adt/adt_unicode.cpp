#include "adt/adt_unicode.h"

#include "adt/adt_vector.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace adt {

namespace {

// Upper half of Windows-1251; 0x98, which the code page leaves undefined, maps to U+0098.
constexpr char16_t kCp1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

constexpr char16_t kKoi8r[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

// Reverse tables for the scattered ranges; 0 means the code page has no byte for it.
template <char32_t First, char32_t Last>
constexpr std::array<unsigned char, Last - First + 1> reverseRange()
{
    std::array<unsigned char, Last - First + 1> out{};
    for (int i = 0; i < 128; ++i)
        if (kCp1251[i] >= First && kCp1251[i] <= Last)
            out[kCp1251[i] - First] = static_cast<unsigned char>(0x80 + i);
    return out;
}

constexpr auto kLatinPart = reverseRange<0x00A0, 0x00BB>();
constexpr auto kCyrillicUpperPart = reverseRange<0x0401, 0x040F>();
constexpr auto kCyrillicLowerPart = reverseRange<0x0451, 0x045F>();
constexpr auto kPunctuationPart = reverseRange<0x2013, 0x2022>();

struct Decoded {
    char32_t cp;
    int len; // 0: the sequence is cut off by the end of the input
};

inline Decoded decodeUtf8(const unsigned char* p, const unsigned char* end)
{
    unsigned char lead = *p;
    int len = utf8SeqLen(lead);
    if (len == 1)
        return {lead, 1};
    if (end - p < len)
        return {0, 0};
    char32_t cp;
    if (len == 2)
        cp = (char32_t(lead & 0x1F) << 6) | (p[1] & 0x3F);
    else if (len == 3)
        cp = (char32_t(lead & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    else
        cp = (char32_t(lead & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    return {cp, len};
}

inline const unsigned char* bytes(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

} // namespace

unsigned char codePointToCp1251(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<unsigned char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<unsigned char>(cp - 0x350);
    unsigned char b = 0;
    if (cp >= 0x00A0 && cp <= 0x00BB)
        b = kLatinPart[cp - 0x00A0];
    else if (cp >= 0x0401 && cp <= 0x040F)
        b = kCyrillicUpperPart[cp - 0x0401];
    else if (cp >= 0x0451 && cp <= 0x045F)
        b = kCyrillicLowerPart[cp - 0x0451];
    else if (cp >= 0x2013 && cp <= 0x2022)
        b = kPunctuationPart[cp - 0x2013];
    else {
        switch (cp) {
        case 0x0098: case 0xFFFD: b = 0x98; break;
        case 0x0490: b = 0xA5; break;
        case 0x0491: b = 0xB4; break;
        case 0x2026: b = 0x85; break;
        case 0x2030: b = 0x89; break;
        case 0x2039: b = 0x8B; break;
        case 0x203A: b = 0x9B; break;
        case 0x20AC: b = 0x88; break;
        case 0x2116: b = 0xB9; break;
        case 0x2122: b = 0x99; break;
        default: break;
        }
    }
    return b ? b : static_cast<unsigned char>('?');
}

char32_t cp1251ToCodePoint(unsigned char b)
{
    return b < 0x80 ? b : kCp1251[b - 0x80];
}

unsigned char codePointToKoi8r(char16_t cp)
{
    if (cp < 0x80)
        return static_cast<unsigned char>(cp);
    for (int i = 0; i < 128; ++i)
        if (kKoi8r[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    return 0x80;
}

char32_t koi8rToCodePoint(unsigned char b)
{
    return b < 0x80 ? b : kKoi8r[b - 0x80];
}

char32_t codePointUpper(char32_t cp)
{
    if (cp >= 'a' && cp <= 'z')
        return cp - 0x20;
    if (cp >= 0x0430 && cp <= 0x044F)
        return cp - 0x20;
    if (cp == 0x0451)
        return 0x0401;
    return cp;
}

char32_t codePointLower(char32_t cp)
{
    if (cp >= 'A' && cp <= 'Z')
        return cp + 0x20;
    if (cp >= 0x0410 && cp <= 0x042F)
        return cp + 0x20;
    if (cp == 0x0401)
        return 0x0451;
    return cp;
}

unsigned char cp1251Upper(unsigned char b)
{
    if (b >= 'a' && b <= 'z')
        return b - 0x20;
    if (b >= 0xE0)
        return b - 0x20;
    if (b == 0xB8)
        return 0xA8;
    return b;
}

unsigned char cp1251Lower(unsigned char b)
{
    if (b >= 'A' && b <= 'Z')
        return b + 0x20;
    if (b >= 0xC0 && b <= 0xDF)
        return b + 0x20;
    if (b == 0xA8)
        return 0xB8;
    return b;
}

char* utf8CatCodePoint(char* out, char32_t cp)
{
    switch (utf8CodePointSize(cp)) {
    case 1:
        *out++ = static_cast<char>(cp);
        break;
    case 2:
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        break;
    case 3:
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        break;
    default:
        *out++ = static_cast<char>(0xF0 | ((cp >> 18) & 0x07));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        break;
    }
    return out;
}

char32_t utf8SeqRead(const char* p, size_t byteLen)
{
    ADT_ASSERT(byteLen > 0);
    unsigned char lead = static_cast<unsigned char>(*p);
    if (lead >= 0xF8 || byteLen != static_cast<size_t>(utf8SeqLen(lead)))
        return 0;
    return decodeUtf8(bytes(p), bytes(p) + byteLen).cp;
}

size_t utf8CodePointCount(const char* p, size_t len)
{
    size_t count = 0;
    size_t i = 0;
    while (i < len) {
        i += static_cast<size_t>(utf8SeqLen(static_cast<unsigned char>(p[i])));
        ++count;
    }
    return count;
}

static size_t ansiByteUtf8Size(unsigned char b)
{
    return b < 0x80 ? 1 : static_cast<size_t>(utf8CodePointSize(cp1251ToCodePoint(b)));
}

size_t ansiToUtf8BufferSize(const char* ansi)
{
    if (!ansi)
        return 0;
    size_t n = 1;
    for (const unsigned char* p = bytes(ansi); *p; ++p)
        n += ansiByteUtf8Size(*p);
    return n;
}

size_t ansiToUtf8BufferSize(const char* ansi, size_t len)
{
    size_t n = 0;
    for (size_t i = 0; i < len; ++i)
        n += ansiByteUtf8Size(static_cast<unsigned char>(ansi[i]));
    return n;
}

size_t utf16ToUtf8BufferSize(const char16_t* src, size_t len)
{
    size_t n = 0;
    for (size_t i = 0; i < len; ++i)
        n += static_cast<size_t>(utf8CodePointSize(src[i]));
    return n;
}

size_t ansiToUtf8Buffer(const char* ansi, char* out, size_t outSize)
{
    if (!ansi || outSize == 0)
        return 0;
    size_t written = 0;
    for (const unsigned char* p = bytes(ansi); *p; ++p) {
        char32_t cp = cp1251ToCodePoint(*p);
        size_t need = static_cast<size_t>(utf8CodePointSize(cp));
        if (written + need > outSize)
            break;
        written = static_cast<size_t>(utf8CatCodePoint(out + written, cp) - out);
    }
    if (written < outSize)
        out[written++] = 0;
    return written;
}

size_t ansiToUtf8Buffer(const char* ansi, size_t len, char* out, size_t outSize)
{
    size_t written = 0;
    for (size_t i = 0; i < len; ++i) {
        char32_t cp = cp1251ToCodePoint(static_cast<unsigned char>(ansi[i]));
        size_t need = static_cast<size_t>(utf8CodePointSize(cp));
        if (written + need > outSize)
            break;
        written = static_cast<size_t>(utf8CatCodePoint(out + written, cp) - out);
    }
    return written;
}

size_t utf8ToAnsiBuffer(const char* utf8, size_t len, char* out, size_t outSize)
{
    const unsigned char* p = bytes(utf8);
    const unsigned char* end = p + len;
    size_t written = 0;
    while (p < end && written < outSize) {
        Decoded d = decodeUtf8(p, end);
        if (d.len == 0)
            break;
        out[written++] = static_cast<char>(codePointToCp1251(d.cp));
        p += d.len;
    }
    return written;
}

size_t utf8ToUtf16Buffer(const char* utf8, size_t len, char16_t* out, size_t n)
{
    const unsigned char* p = bytes(utf8);
    const unsigned char* end = p + len;
    size_t written = 0;
    while (p < end && written < n) {
        Decoded d = decodeUtf8(p, end);
        if (d.len == 0)
            break;
        out[written++] = static_cast<char16_t>(d.cp);
        p += d.len;
    }
    return written;
}

size_t utf16ToUtf8Buffer(const char16_t* src, size_t len, char* out, size_t outSize)
{
    size_t written = 0;
    for (size_t i = 0; i < len; ++i) {
        size_t need = static_cast<size_t>(utf8CodePointSize(src[i]));
        if (written + need > outSize)
            break;
        written = static_cast<size_t>(utf8CatCodePoint(out + written, src[i]) - out);
    }
    return written;
}

size_t utf16ToAnsiBuffer(const char16_t* src, size_t len, char* out, size_t outSize)
{
    size_t n = len < outSize ? len : outSize;
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(codePointToCp1251(src[i]));
    return n;
}

size_t ansiToUtf16Buffer(const char* ansi, size_t len, char16_t* out, size_t n)
{
    size_t count = len < n ? len : n;
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<char16_t>(cp1251ToCodePoint(static_cast<unsigned char>(ansi[i])));
    return count;
}

size_t utf16ToKoi8rBuffer(const char16_t* src, size_t len, char* out, size_t outSize)
{
    size_t n = len < outSize ? len : outSize;
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(codePointToKoi8r(src[i]));
    return n;
}

size_t koi8rToUtf16Buffer(const char* koi8r, size_t len, char16_t* out, size_t n)
{
    size_t count = len < n ? len : n;
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<char16_t>(koi8rToCodePoint(static_cast<unsigned char>(koi8r[i])));
    return count;
}

size_t utf16ToLatin1Buffer(const char16_t* src, size_t len, char* out, size_t outSize)
{
    size_t n = len < outSize ? len : outSize;
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(codePointToLatin1(src[i]));
    return n;
}

size_t latin1ToUtf16Buffer(const char* latin1, size_t len, char16_t* out, size_t n)
{
    size_t count = len < n ? len : n;
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(latin1[i]));
    return count;
}

int utf8CompareIgnoreCase(StringView a, StringView b)
{
    const unsigned char* pa = bytes(a.data());
    const unsigned char* ea = pa + a.size();
    const unsigned char* pb = bytes(b.data());
    const unsigned char* eb = pb + b.size();
    while (pa < ea && pb < eb) {
        Decoded da = decodeUtf8(pa, ea);
        Decoded db = decodeUtf8(pb, eb);
        if (da.len == 0 || db.len == 0)
            break;
        char32_t ua = codePointUpper(da.cp);
        char32_t ub = codePointUpper(db.cp);
        if (ua != ub)
            return static_cast<int>(ua) - static_cast<int>(ub);
        pa += da.len;
        pb += db.len;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

const char* utf8FindIgnoreCase(StringView haystack, StringView needle)
{
    if (haystack.isEmpty() || needle.isEmpty() || needle.size() > haystack.size())
        return nullptr;
    const unsigned char* start = bytes(haystack.data());
    const unsigned char* end = start + haystack.size();
    const unsigned char* lastStart = end - needle.size();
    const unsigned char* nb = bytes(needle.data());
    const unsigned char* ne = nb + needle.size();
    for (const unsigned char* s = start; s <= lastStart; s += utf8SeqLen(*s)) {
        const unsigned char* h = s;
        const unsigned char* n = nb;
        while (n < ne && h < end) {
            Decoded dn = decodeUtf8(n, ne);
            Decoded dh = decodeUtf8(h, end);
            if (dn.len == 0 || dh.len == 0 || codePointLower(dn.cp) != codePointLower(dh.cp))
                break;
            n += dn.len;
            h += dh.len;
        }
        if (n == ne)
            return reinterpret_cast<const char*>(s);
    }
    return nullptr;
}

int cp1251CompareIgnoreCase(StringView a, StringView b)
{
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        unsigned char ua = cp1251Upper(static_cast<unsigned char>(a[i]));
        unsigned char ub = cp1251Upper(static_cast<unsigned char>(b[i]));
        if (ua != ub)
            return static_cast<int>(ua) - static_cast<int>(ub);
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

const char* cp1251FindIgnoreCase(StringView haystack, StringView needle)
{
    if (haystack.isEmpty() || needle.isEmpty() || needle.size() > haystack.size())
        return nullptr;
    size_t lastStart = haystack.size() - needle.size();
    for (size_t s = 0; s <= lastStart; ++s) {
        size_t i = 0;
        while (i < needle.size() &&
               cp1251Lower(static_cast<unsigned char>(haystack[s + i])) == cp1251Lower(static_cast<unsigned char>(needle[i])))
            ++i;
        if (i == needle.size())
            return haystack.data() + s;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// UnicodeString

namespace detail {
constinit EmptyUnicodeStringBlock emptyUnicodeString{{10000, 0}, {0, 0}};
} // namespace detail

wchar_t* UnicodeString::AllocString(int len)
{
    ADT_ASSERT(len >= 0);
    auto* h = static_cast<UnicodeBlockHeader*>(malloc(sizeof(UnicodeBlockHeader) + (static_cast<size_t>(len) + 1) * sizeof(wchar_t)));
    if (!h)
        ThrowStorageError();
    new (&h->refCount) std::atomic<int32_t>(1);
    h->length = len;
    auto* text = reinterpret_cast<wchar_t*>(h + 1);
    text[len] = 0;
    return text;
}

wchar_t* UnicodeString::ReallocString(wchar_t* str, int len)
{
    ADT_ASSERT(len >= 0);
    UnicodeBlockHeader* h = header(str);
    if (h->refCount.load(std::memory_order_acquire) == 1) {
        auto* nh = static_cast<UnicodeBlockHeader*>(realloc(h, sizeof(UnicodeBlockHeader) + (static_cast<size_t>(len) + 1) * sizeof(wchar_t)));
        if (!nh)
            ThrowStorageError();
        nh->length = len;
        auto* text = reinterpret_cast<wchar_t*>(nh + 1);
        text[len] = 0;
        return text;
    }
    wchar_t* text = AllocString(len);
    memcpy(text, str, static_cast<size_t>(len < h->length ? len : h->length) * sizeof(wchar_t));
    FreeString(str);
    return text;
}

void UnicodeString::FreeString(wchar_t* str) noexcept
{
    UnicodeBlockHeader* h = header(str);
    if (h->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && str != detail::emptyUnicodeString.text)
        free(h);
}

UnicodeString::UnicodeString(const wchar_t* str) : _str(getEmptyString())
{
    Assign(str);
}

UnicodeString::UnicodeString(const wchar_t* str, int len) : _str(getEmptyString())
{
    Assign(str, len);
}

void UnicodeString::Assign(const wchar_t* str)
{
    if (!str || !*str) {
        Clear();
        return;
    }
    size_t len = wcslen(str);
    if (len > INT32_MAX / sizeof(wchar_t))
        ThrowStorageError();
    Assign(str, static_cast<int>(len));
}

void UnicodeString::Assign(const wchar_t* str, int len)
{
    if (len < 1) {
        Clear();
        return;
    }
    ADT_ASSERT(str);
    wchar_t* text = AllocString(len);
    memcpy(text, str, static_cast<size_t>(len) * sizeof(wchar_t));
    wchar_t* old = _str;
    _str = text;
    FreeString(old);
}

void UnicodeString::Add(const wchar_t* str)
{
    if (!str || !*str)
        return;
    Add(str, static_cast<int>(wcslen(str)));
}

void UnicodeString::Add(const wchar_t* str, int len)
{
    if (!str || len <= 0)
        return;
    int oldLen = Length();
    if (static_cast<int64_t>(oldLen) + len > INT32_MAX / static_cast<int64_t>(sizeof(wchar_t)))
        ThrowStorageError();
    bool inside = str >= _str && str < _str + oldLen;
    ptrdiff_t offset = inside ? str - _str : 0;
    _str = ReallocString(_str, oldLen + len);
    if (inside)
        str = _str + offset;
    memcpy(_str + oldLen, str, static_cast<size_t>(len) * sizeof(wchar_t));
}

void UnicodeString::Clear()
{
    wchar_t* old = _str;
    _str = getEmptyString();
    FreeString(old);
}

void UnicodeString::SetLength(int len)
{
    if (len <= 0) {
        Clear();
        return;
    }
    _str = ReallocString(_str, len);
}

void UnicodeString::Unique()
{
    int len = Length();
    if (len == 0 || header(_str)->refCount.load(std::memory_order_acquire) < 2)
        return;
    wchar_t* text = AllocString(len);
    memcpy(text, _str, static_cast<size_t>(len) * sizeof(wchar_t));
    wchar_t* old = _str;
    _str = text;
    FreeString(old);
}

void UnicodeString::AssignUtf8(const char* utf8)
{
    Clear();
    if (!utf8 || !*utf8)
        return;
    size_t len = strlen(utf8);
    size_t count = utf8CodePointCount(utf8, len);
    if (count == 0)
        return;
    if (count > INT32_MAX / sizeof(wchar_t))
        ThrowStorageError();
    SetLength(static_cast<int>(count));
    const unsigned char* p = bytes(utf8);
    const unsigned char* end = p + len;
    int stored = 0;
    while (p < end) {
        Decoded d = decodeUtf8(p, end);
        if (d.len == 0)
            break;
        _str[stored++] = static_cast<wchar_t>(static_cast<char16_t>(d.cp));
        p += d.len;
    }
    if (stored != Length())
        SetLength(stored);
}

void UnicodeString::ToUtf8(LongString& out) const
{
    int len = Length();
    if (len == 0) {
        out.Clear();
        return;
    }
    size_t size = 0;
    for (int i = 0; i < len; ++i)
        size += static_cast<size_t>(utf8CodePointSize(static_cast<char32_t>(_str[i])));
    if (size > INT32_MAX)
        ThrowStorageError();
    LongString result;
    result.SetLength(static_cast<int>(size));
    char* p = const_cast<char*>(result.c_str());
    for (int i = 0; i < len; ++i)
        p = utf8CatCodePoint(p, static_cast<char32_t>(_str[i]));
    out = std::move(result);
}

void UnicodeString::ToAnsi(LongString& out) const
{
    int len = Length();
    LongString result;
    result.SetLength(len);
    char* p = const_cast<char*>(result.c_str());
    for (int i = 0; i < len; ++i)
        p[i] = static_cast<char>(codePointToCp1251(static_cast<char32_t>(_str[i])));
    out = std::move(result);
}

void UnicodeString::LowerCase()
{
    if (IsEmpty())
        return;
    Unique();
    for (wchar_t* p = _str; *p; ++p)
        if (*p >= 0 && *p < 0x80)
            *p = static_cast<wchar_t>(tolower(static_cast<int>(*p)));
}

void UnicodeString::UpperCase()
{
    if (IsEmpty())
        return;
    Unique();
    for (wchar_t* p = _str; *p; ++p)
        if (*p >= 0 && *p < 0x80)
            *p = static_cast<wchar_t>(toupper(static_cast<int>(*p)));
}

bool UnicodeString::operator==(const UnicodeString& other) const
{
    return _str == other._str ||
           (Length() == other.Length() && memcmp(_str, other._str, static_cast<size_t>(Length()) * sizeof(wchar_t)) == 0);
}

// ---------------------------------------------------------------------------------------------
// UnicodeMemBuf

void UnicodeMemBuf::Assign(const char* ansi)
{
    size_t n = ansi ? strlen(ansi) : 0;
    _buffer.SetSize((n + 1) * sizeof(wchar_t));
    wchar_t* p = Begin();
    for (size_t i = 0; i < n; ++i)
        p[i] = static_cast<wchar_t>(cp1251ToCodePoint(static_cast<unsigned char>(ansi[i])));
    p[n] = 0;
}

void UnicodeMemBuf::Assign(const wchar_t* text)
{
    size_t n = text ? wcslen(text) : 0;
    UnicodeMemBuf copy; // the text may lie in our own buffer
    copy._buffer.SetSize((n + 1) * sizeof(wchar_t));
    if (n)
        memcpy(copy.Begin(), text, n * sizeof(wchar_t));
    copy.Begin()[n] = 0;
    _buffer.MoveFrom(copy._buffer);
}

void UnicodeMemBuf::Assign(const wchar_t* text, int n)
{
    if (n < 0)
        n = 0;
    UnicodeMemBuf copy;
    copy._buffer.SetSize((static_cast<size_t>(n) + 1) * sizeof(wchar_t));
    wchar_t* p = copy.Begin();
    int i = 0;
    if (text)
        for (; i < n && text[i]; ++i)
            p[i] = text[i];
    for (; i <= n; ++i)
        p[i] = 0;
    _buffer.MoveFrom(copy._buffer);
}

int UnicodeMemBuf::Length() const
{
    ADT_ASSERT(_buffer.Size() % sizeof(wchar_t) == 0);
    return static_cast<int>(_buffer.Size() / sizeof(wchar_t)) - 1;
}

void UnicodeMemBuf::SetLength(int n)
{
    if (n < 0)
        n = 0;
    _buffer.SetSize((static_cast<size_t>(n) + 1) * sizeof(wchar_t));
    Begin()[n] = 0;
}

void UnicodeMemBuf::Append(const wchar_t* text, int n)
{
    // A buffer that never held text has no terminator to write over: appending assigns.
    if (_buffer.Size() == 0) {
        Assign(text, n);
        return;
    }
    if (n <= 0 || !text)
        return;
    int old = Length();
    bool inside = _buffer.InRange(text, static_cast<size_t>(n) * sizeof(wchar_t));
    size_t offset = inside ? static_cast<size_t>(reinterpret_cast<const unsigned char*>(text) - _buffer.Data()) : 0;
    SetLength(old + n);
    if (inside)
        text = reinterpret_cast<const wchar_t*>(_buffer.Data() + offset);
    memmove(Begin() + old, text, static_cast<size_t>(n) * sizeof(wchar_t));
    Begin()[old + n] = 0;
}

bool UnicodeMemBuf::operator==(const wchar_t* text) const
{
    const wchar_t* mine = _buffer.Size() ? Begin() : L"";
    return wcscmp(mine, text ? text : L"") == 0;
}

long UnicodeMemBuf::AsInteger(const wchar_t* text)
{
    return text ? wcstol(text, nullptr, 0) : 0;
}

double UnicodeMemBuf::AsDouble(const wchar_t* text)
{
    return text ? wcstod(text, nullptr) : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Conversions between strings

void Utf8StringViewToAnsiLongString(StringView utf8, LongString& ansi)
{
    LongString result;
    size_t count = utf8CodePointCount(utf8.data(), utf8.size());
    if (count > INT32_MAX)
        ThrowStorageError();
    if (count > 0) {
        result.SetLength(static_cast<int>(count));
        size_t n = utf8ToAnsiBuffer(utf8.data(), utf8.size(), const_cast<char*>(result.c_str()), count);
        result.SetLength(static_cast<int>(n));
    }
    ansi = std::move(result);
}

void Utf8LongStringToAnsiLongString(const LongString& utf8, LongString& ansi)
{
    Utf8StringViewToAnsiLongString(StringView(utf8), ansi);
}

void Utf8CharsToAnsiLongString(const char* utf8, LongString& ansi)
{
    if (!utf8) {
        ansi.Clear();
        return;
    }
    Utf8StringViewToAnsiLongString(StringView(utf8), ansi);
}

void AnsiStringViewToUtf8LongString(StringView ansi, LongString& utf8)
{
    // Built aside: the source may be the target's own text.
    LongString result;
    size_t size = ansiToUtf8BufferSize(ansi.data(), ansi.size());
    if (size > INT32_MAX)
        ThrowStorageError();
    if (size > 0) {
        result.SetLength(static_cast<int>(size));
        ansiToUtf8Buffer(ansi.data(), ansi.size(), const_cast<char*>(result.c_str()), size);
    }
    utf8 = std::move(result);
}

void AnsiLongStringToUtf8LongString(const LongString& ansi, LongString& utf8)
{
    AnsiStringViewToUtf8LongString(StringView(ansi), utf8);
}

void AnsiCharsToUtf8LongString(const char* ansi, LongString& utf8)
{
    if (!ansi || !*ansi) {
        utf8.Clear();
        return;
    }
    ADT_ASSERT(ansi != utf8.c_str());
    AnsiStringViewToUtf8LongString(StringView(ansi), utf8);
}

bool IsBomUtf8(const char* text)
{
    return text && text[0] == 0x07 && text[1] == 0x0B;
}

void GetBomUtf8Chars(const char* text, LongString& out)
{
    out = LongString(IsBomUtf8(text) ? text + 2 : text);
}

void GetBomUtf8(const LongString& stored, LongString& utf8)
{
    if (stored.Length() > 1 && IsBomUtf8(stored.c_str())) {
        utf8 = LongString(stored.c_str() + 2);
        return;
    }
    AnsiLongStringToUtf8LongString(stored, utf8);
}

void ConvertToBomUtf8(const LongString& utf8, LongString& stored)
{
    if (utf8.IsEmpty()) {
        stored.Clear();
        return;
    }
    LongString ansi;
    Utf8LongStringToAnsiLongString(utf8, ansi);
    LongString back;
    AnsiLongStringToUtf8LongString(ansi, back);
    if (strcmp(back.c_str(), utf8.c_str()) == 0) {
        stored = std::move(ansi);
        return;
    }
    LongString marked;
    marked.SetLength(utf8.Length() + 2);
    char* p = const_cast<char*>(marked.c_str());
    p[0] = 0x07;
    p[1] = 0x0B;
    memcpy(p + 2, utf8.c_str(), static_cast<size_t>(utf8.Length()));
    stored = std::move(marked);
}

} // namespace adt

unsigned Cp1251ToUnicode(unsigned b)
{
    return adt::cp1251ToCodePoint(static_cast<unsigned char>(b));
}

void Utf16ToUnicodeString(const unsigned short* units, size_t n, adt::UnicodeString& out)
{
    if (n > INT32_MAX / sizeof(wchar_t))
        adt::ThrowStorageError();
    adt::UnicodeString result;
    result.SetLength(static_cast<int>(n));
    wchar_t* p = result.Begin();
    for (size_t i = 0; i < n; ++i)
        p[i] = static_cast<wchar_t>(units[i]);
    out = std::move(result);
}

void UnicodeStringToUtf16(const wchar_t* str, size_t n, adt::Vector<unsigned short>& out)
{
    if (n > INT32_MAX)
        adt::ThrowStorageError();
    out.SetCount(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
        out[static_cast<int>(i)] = static_cast<unsigned short>(str[i]);
}
