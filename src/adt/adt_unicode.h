#pragma once
// Code pages (Windows-1251 "Ansi", KOI8-R, Latin-1), lenient UTF-8, 16-bit units and wide
// text, the case rules of the case-insensitive comparisons (ASCII and Russian), and the marked
// UTF-8 form used to store "Utf8" strings (Ansi when it round-trips, else 0x07 0x0B + UTF-8).

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

#include <cstddef>
#include <cstdint>

namespace adt {

template <typename ItemType>
class Vector;

unsigned char codePointToCp1251(char32_t cp);
char32_t cp1251ToCodePoint(unsigned char b);
unsigned char codePointToKoi8r(char16_t cp);
char32_t koi8rToCodePoint(unsigned char b);
inline unsigned char codePointToLatin1(char32_t cp) { return static_cast<unsigned char>(cp); }
inline char32_t latin1ToCodePoint(unsigned char b) { return b; }

char32_t codePointUpper(char32_t cp);
char32_t codePointLower(char32_t cp);
unsigned char cp1251Upper(unsigned char b);
unsigned char cp1251Lower(unsigned char b);

inline int utf8CodePointSize(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }
char* utf8CatCodePoint(char* out, char32_t cp);
inline int utf8SeqLen(unsigned char lead)
{
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}
char32_t utf8SeqRead(const char* p, size_t byteLen);
size_t utf8CodePointCount(const char* p, size_t len);

// Buffer conversions: each returns the number of destination units written.
size_t ansiToUtf8BufferSize(const char* ansi);
size_t ansiToUtf8BufferSize(const char* ansi, size_t len);
size_t utf16ToUtf8BufferSize(const char16_t* src, size_t len);
size_t ansiToUtf8Buffer(const char* ansi, char* out, size_t outSize);
size_t ansiToUtf8Buffer(const char* ansi, size_t len, char* out, size_t outSize);
size_t utf8ToAnsiBuffer(const char* utf8, size_t len, char* out, size_t outSize);
size_t utf8ToUtf16Buffer(const char* utf8, size_t len, char16_t* out, size_t n);
size_t utf16ToUtf8Buffer(const char16_t* src, size_t len, char* out, size_t outSize);
size_t utf16ToAnsiBuffer(const char16_t* src, size_t len, char* out, size_t outSize);
size_t ansiToUtf16Buffer(const char* ansi, size_t len, char16_t* out, size_t n);
size_t utf16ToKoi8rBuffer(const char16_t* src, size_t len, char* out, size_t outSize);
size_t koi8rToUtf16Buffer(const char* koi8r, size_t len, char16_t* out, size_t n);
size_t utf16ToLatin1Buffer(const char16_t* src, size_t len, char* out, size_t outSize);
size_t latin1ToUtf16Buffer(const char* latin1, size_t len, char16_t* out, size_t n);

int utf8CompareIgnoreCase(StringView a, StringView b);
const char* utf8FindIgnoreCase(StringView haystack, StringView needle);
int cp1251CompareIgnoreCase(StringView a, StringView b);
const char* cp1251FindIgnoreCase(StringView haystack, StringView needle);

struct UnicodeBlockHeader {
    std::atomic<int32_t> refCount;
    int32_t length;
};

namespace detail {
struct EmptyUnicodeStringBlock {
    UnicodeBlockHeader header;
    wchar_t text[2];
};
extern EmptyUnicodeStringBlock emptyUnicodeString;
} // namespace detail

// Wide text of 32-bit characters, shared and copied on write like LongString.
class UnicodeString {
public:
    UnicodeString() noexcept : _str(getEmptyString()) {}
    UnicodeString(const wchar_t* str);
    UnicodeString(const wchar_t* str, int len);
    UnicodeString(const UnicodeString& other) noexcept : _str(other._str) { header(_str)->refCount.fetch_add(1, std::memory_order_relaxed); }
    UnicodeString(UnicodeString&& other) noexcept : _str(other._str) { other._str = getEmptyString(); }
    ~UnicodeString() { FreeString(_str); }
    UnicodeString& operator=(const UnicodeString& other) noexcept
    {
        wchar_t* old = _str;
        header(other._str)->refCount.fetch_add(1, std::memory_order_relaxed);
        _str = other._str;
        FreeString(old);
        return *this;
    }
    UnicodeString& operator=(UnicodeString&& other) noexcept
    {
        if (this != &other) {
            wchar_t* old = _str;
            _str = other._str;
            other._str = getEmptyString();
            FreeString(old);
        }
        return *this;
    }
    UnicodeString& operator=(const wchar_t* str) { Assign(str); return *this; }

    void Assign(const wchar_t* str);
    void Assign(const wchar_t* str, int len);
    void Add(const wchar_t* str);
    void Add(const wchar_t* str, int len);
    void Clear();
    void SetLength(int len);
    void Unique();
    int Length() const noexcept { return header(_str)->length; }
    bool IsEmpty() const noexcept { return Length() == 0; }
    const wchar_t* c_str() const noexcept { return _str; }
    wchar_t* Begin() noexcept { return _str; }

    void AssignUtf8(const char* utf8);
    void ToUtf8(LongString& out) const;
    void ToAnsi(LongString& out) const;
    void LowerCase();
    void UpperCase();

    bool ValidIndex(int index) const noexcept { return static_cast<unsigned>(index) < static_cast<unsigned>(Length()); }
    wchar_t& operator[](int index)
    {
        ADT_ASSERT(ValidIndex(index));
        return _str[index];
    }
    wchar_t operator[](int index) const
    {
        ADT_ASSERT(ValidIndex(index));
        return _str[index];
    }
    bool operator==(const UnicodeString& other) const;
    int RefCount() const noexcept { return header(_str)->refCount.load(std::memory_order_relaxed); }
    void Swap(UnicodeString& other) noexcept { wchar_t* t = _str; _str = other._str; other._str = t; }

    static wchar_t* getEmptyString() noexcept
    {
        detail::emptyUnicodeString.header.refCount.fetch_add(1, std::memory_order_relaxed);
        return detail::emptyUnicodeString.text;
    }
    static wchar_t* AllocString(int len);
    static wchar_t* ReallocString(wchar_t* str, int len);
    static void FreeString(wchar_t* str) noexcept;

private:
    static UnicodeBlockHeader* header(const wchar_t* str) noexcept
    {
        return reinterpret_cast<UnicodeBlockHeader*>(reinterpret_cast<char*>(const_cast<wchar_t*>(str)) - sizeof(UnicodeBlockHeader));
    }

    wchar_t* _str;
};

// Wide characters followed by a zero, held in a MemoryBuffer. A default one holds no bytes at
// all (length -1) until something is assigned.
class UnicodeMemBuf {
public:
    UnicodeMemBuf() noexcept = default;
    UnicodeMemBuf(const char* ansi) { Assign(ansi); }
    UnicodeMemBuf(const wchar_t* text) { Assign(text); }
    UnicodeMemBuf(const wchar_t* text, int n) { Assign(text, n); }
    UnicodeMemBuf(const UnicodeMemBuf& other) { _buffer.Assign(other._buffer.Data(), other._buffer.Size()); }
    UnicodeMemBuf& operator=(const UnicodeMemBuf& other)
    {
        if (this != &other)
            _buffer.Assign(other._buffer.Data(), other._buffer.Size());
        return *this;
    }

    void Assign(const char* ansi);
    void Assign(const wchar_t* text);
    void Assign(const wchar_t* text, int n);
    int Length() const;
    void SetLength(int n);
    void Append(const wchar_t* text, int n);

    wchar_t* Begin() noexcept { return reinterpret_cast<wchar_t*>(_buffer.Data()); }
    const wchar_t* Begin() const noexcept { return reinterpret_cast<const wchar_t*>(_buffer.Data()); }
    operator const wchar_t*() const noexcept { return Begin(); }
    bool operator==(const wchar_t* text) const;
    bool operator==(const UnicodeMemBuf& other) const { return *this == other.Begin(); }

    static long AsInteger(const wchar_t* text);
    static double AsDouble(const wchar_t* text);

private:
    MemoryBuffer _buffer;
};

void Utf8LongStringToAnsiLongString(const LongString& utf8, LongString& ansi);
void Utf8StringViewToAnsiLongString(StringView utf8, LongString& ansi);
void Utf8CharsToAnsiLongString(const char* utf8, LongString& ansi);
void AnsiLongStringToUtf8LongString(const LongString& ansi, LongString& utf8);
void AnsiStringViewToUtf8LongString(StringView ansi, LongString& utf8);
void AnsiCharsToUtf8LongString(const char* ansi, LongString& utf8);

bool IsBomUtf8(const char* text);
void GetBomUtf8Chars(const char* text, LongString& out);
void GetBomUtf8(const LongString& stored, LongString& utf8);
void ConvertToBomUtf8(const LongString& utf8, LongString& stored);

} // namespace adt

unsigned Cp1251ToUnicode(unsigned b);
void Utf16ToUnicodeString(const unsigned short* units, size_t n, adt::UnicodeString& out);
void UnicodeStringToUtf16(const wchar_t* str, size_t n, adt::Vector<unsigned short>& out);
