#include "adt/adt_strings.h"

#include "adt/adt_unicode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace adt {

namespace detail {
// Starts high so that releases by the many empty holders never bring it to zero.
constinit EmptyLongStringBlock emptyLongString{{10000, 0}, {0}};
} // namespace detail

// ---------------------------------------------------------------------------------------------
// LongString

char* LongString::AllocString(int len)
{
    ADT_ASSERT(len >= 0);
    auto* h = static_cast<StringBlockHeader*>(malloc(sizeof(StringBlockHeader) + static_cast<size_t>(len) + 1));
    if (!h)
        ThrowStorageError();
    new (&h->refCount) std::atomic<int32_t>(1);
    h->length = len;
    char* text = reinterpret_cast<char*>(h + 1);
    text[len] = 0;
    return text;
}

char* LongString::ReallocString(char* str, int len)
{
    ADT_ASSERT(len >= 0);
    StringBlockHeader* h = header(str);
    // A sole holder may resize in place: nobody else can take a reference to the block.
    if (h->refCount.load(std::memory_order_acquire) == 1) {
        auto* nh = static_cast<StringBlockHeader*>(realloc(h, sizeof(StringBlockHeader) + static_cast<size_t>(len) + 1));
        if (!nh)
            ThrowStorageError();
        nh->length = len;
        char* text = reinterpret_cast<char*>(nh + 1);
        text[len] = 0;
        return text;
    }
    char* text = AllocString(len);
    memcpy(text, str, static_cast<size_t>(std::min(len, h->length)));
    FreeString(str);
    return text;
}

void LongString::freeBlock(char* str) noexcept
{
    StringBlockHeader* h = header(str);
    if (str == detail::emptyLongString.text) // never freed; only reached by unbalanced releases
        return;
    free(h);
}

LongString::LongString(const char* str)
{
    size_t len = str ? strlen(str) : 0;
    if (len == 0) {
        _str = getEmptyString();
        return;
    }
    if (len > INT_MAX)
        ThrowStorageError();
    _str = AllocString(static_cast<int>(len));
    memcpy(_str, str, len);
}

LongString::LongString(const char* str, int len)
{
    if (!str || len <= 0) {
        _str = getEmptyString();
        return;
    }
    _str = AllocString(len);
    memcpy(_str, str, static_cast<size_t>(len));
}

LongString::LongString(const StringBuffer& buffer)
{
    if (buffer.Length() < 1) {
        _str = getEmptyString();
        return;
    }
    _str = AllocString(buffer.Length());
    memcpy(_str, buffer.Begin(), static_cast<size_t>(buffer.Length()));
}

LongString& LongString::operator=(const StringBuffer& buffer)
{
    Assign(buffer.Begin(), buffer.Length());
    return *this;
}

LongString& LongString::operator+=(const StringBuffer& buffer)
{
    Add(buffer.Begin(), buffer.Length());
    return *this;
}

void LongString::Assign(const char* str)
{
    LongString tmp(str);
    Swap(tmp);
}

void LongString::Assign(const char* str, int len)
{
    if (len < 1) {
        Clear();
        return;
    }
    ADT_ASSERT(str);
    char* text = AllocString(len);
    memcpy(text, str, static_cast<size_t>(len));
    char* old = _str;
    _str = text;
    FreeString(old);
}

void LongString::Assign(const wchar_t* str, int str_len)
{
    ADT_ASSERT(str != 0 || str_len == 0);
    ADT_ASSERT(str_len >= 0);
    SetLength(str_len);
    for (int i = 0; i < str_len; ++i)
        _str[i] = static_cast<char>(codePointToCp1251(static_cast<char32_t>(str[i])));
}

void LongString::Add(const char* str)
{
    if (!str || !*str)
        return;
    size_t len = strlen(str);
    if (len > INT_MAX)
        ThrowStorageError();
    Add(str, static_cast<int>(len));
}

void LongString::Add(const char* str, int len)
{
    if (len <= 0)
        return;
    int oldLen = Length();
    if (static_cast<int64_t>(oldLen) + len > INT_MAX)
        ThrowStorageError();
    // The source may be our own text, which a resize in place can move.
    bool inside = str >= _str && str < _str + oldLen;
    ptrdiff_t offset = inside ? str - _str : 0;
    _str = ReallocString(_str, oldLen + len);
    if (inside)
        str = _str + offset;
    memcpy(_str + oldLen, str, static_cast<size_t>(len));
}

void LongString::Clear()
{
    char* old = _str;
    _str = getEmptyString();
    FreeString(old);
}

void LongString::SetLength(int len)
{
    if (len <= 0) {
        Clear();
        return;
    }
    _str = ReallocString(_str, len);
}

void LongString::Unique()
{
    int len = Length();
    if (len == 0 || header(_str)->refCount.load(std::memory_order_acquire) < 2)
        return;
    char* text = AllocString(len);
    memcpy(text, _str, static_cast<size_t>(len));
    char* old = _str;
    _str = text;
    FreeString(old);
}

bool LongString::Equals(const LongString& other) const
{
    if (_str == other._str)
        return true;
    if (Length() != other.Length())
        return false;
    return strcmp(_str, other._str) == 0;
}

void LongString::LowerCase()
{
    if (IsEmpty())
        return;
    Unique();
    for (char* p = _str; *p; ++p)
        *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
}

void LongString::UpperCase()
{
    if (IsEmpty())
        return;
    Unique();
    for (char* p = _str; *p; ++p)
        *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
}

bool operator==(const LongString& a, const LongString& b)
{
    if (a.c_str() == b.c_str())
        return true;
    return a.Length() == b.Length() && memcmp(a.c_str(), b.c_str(), static_cast<size_t>(a.Length())) == 0;
}

bool operator==(const LongString& a, const char* b)
{
    return StringView(a).equals(StringView(b));
}

bool operator<(const LongString& a, const LongString& b)
{
    return a.view() < b.view();
}

// ---------------------------------------------------------------------------------------------
// StringBuffer

static char emptyBufferByte = 0;

char* StringBuffer::emptyData() noexcept
{
    return &emptyBufferByte;
}

static int64_t bufferAllocSize(int64_t minLen)
{
    return std::max<int64_t>(2 * minLen + 2, 128);
}

StringBuffer::StringBuffer(int capacity) : StringBuffer()
{
    if (capacity <= 0)
        return;
    int64_t size = bufferAllocSize(capacity);
    if (size > INT_MAX)
        ThrowStorageError();
    _data = static_cast<char*>(malloc(static_cast<size_t>(size)));
    if (!_data) {
        _data = emptyData();
        ThrowStorageError();
    }
    _data[0] = 0;
    _freeCount = static_cast<int32_t>(size - 1);
}

StringBuffer::StringBuffer(const StringBuffer& other) : StringBuffer()
{
    Append(other._data, static_cast<size_t>(other._usedCount));
}

StringBuffer& StringBuffer::operator=(const StringBuffer& other)
{
    if (this == &other)
        return *this;
    Clear();
    Append(other._data, static_cast<size_t>(other._usedCount));
    return *this;
}

StringBuffer::~StringBuffer()
{
    if (_data != emptyData())
        free(_data);
}

void StringBuffer::Clear()
{
    if (_data != emptyData())
        free(_data);
    _data = emptyData();
    _usedCount = 0;
    _freeCount = 0;
}

void StringBuffer::Swap(StringBuffer& other) noexcept
{
    std::swap(_data, other._data);
    std::swap(_usedCount, other._usedCount);
    std::swap(_freeCount, other._freeCount);
}

void StringBuffer::ReallocBuffer(int minLen)
{
    ADT_ASSERT(minLen>0 && minLen>(_usedCount+_freeCount));
    int64_t size = bufferAllocSize(minLen);
    if (size > INT_MAX)
        size = INT_MAX;
    char* p;
    if (_data == emptyData())
        p = static_cast<char*>(malloc(static_cast<size_t>(size)));
    else
        p = static_cast<char*>(realloc(_data, static_cast<size_t>(size)));
    if (!p)
        ThrowStorageError();
    if (_data == emptyData())
        p[0] = 0;
    _data = p;
    _freeCount = static_cast<int32_t>(size - _usedCount - 1);
}

StringBuffer& StringBuffer::appendSlow(const char* str, size_t length)
{
    // The length counts as an int: a negative one, as an int length of a caller arrives
    // here, appends nothing.
    if (static_cast<int64_t>(length) <= 0 ||
        (length <= UINT32_MAX && static_cast<int32_t>(static_cast<uint32_t>(length)) <= 0))
        return *this;
    if (length > static_cast<size_t>(INT_MAX))
        ThrowStorageError();
    int len = static_cast<int>(length);
    if (_freeCount < len) {
        if (static_cast<int64_t>(_usedCount) + len >= INT_MAX)
            ThrowStorageError();
        bool inside = str >= _data && str < _data + _usedCount;
        ptrdiff_t offset = inside ? str - _data : 0;
        ReallocBuffer(_usedCount + len);
        if (inside)
            str = _data + offset;
    }
    memmove(_data + _usedCount, str, static_cast<size_t>(len));
    _usedCount += len;
    _freeCount -= len;
    _data[_usedCount] = 0;
    return *this;
}

StringBuffer& StringBuffer::Append(const char* str)
{
    if (!str || !*str)
        return *this;
    return Append(str, strlen(str));
}

StringBuffer& StringBuffer::Space()
{
    if (_usedCount > 0)
        *this << ' ';
    return *this;
}

StringBuffer& StringBuffer::Delimiter()
{
    if (_usedCount > 0)
        *this << '\n';
    return *this;
}

template <typename T>
static StringBuffer& appendInteger(StringBuffer& b, T v)
{
    char text[32];
    auto r = std::to_chars(text, text + sizeof(text), v);
    return b.Append(text, static_cast<size_t>(r.ptr - text));
}

StringBuffer& StringBuffer::operator<<(int v) { return appendInteger(*this, v); }
StringBuffer& StringBuffer::operator<<(long v) { return appendInteger(*this, v); }
StringBuffer& StringBuffer::operator<<(long long v) { return appendInteger(*this, v); }
StringBuffer& StringBuffer::operator<<(unsigned int v) { return appendInteger(*this, v); }
StringBuffer& StringBuffer::operator<<(unsigned long v) { return appendInteger(*this, v); }
StringBuffer& StringBuffer::operator<<(unsigned long long v) { return appendInteger(*this, v); }

StringBuffer& StringBuffer::operator<<(double v)
{
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    int e = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    if (e == 0 && fraction == 0)
        return *this << '0';
    if (e == 0x7FF)
        return Append(fraction == 0 ? "Inf" : "NaN");
    if (e != 0) {
        // floor((e - 1023) * log10(2)) + 1, in fixed point
        int d = ((e * 19728 - 20181744) >> 16) + 1;
        if (d >= -20 && d <= 20) {
            SimpleDecimal(v).finiteToString(*this);
            return *this;
        }
    }
    char text[64];
    int n = snprintf(text, sizeof text, "%.17g", v);
    return Append(text, static_cast<size_t>(std::clamp(n, 0, 63)));
}

bool StringBuffer::operator==(StringView v) const
{
    return StringView(*this).equals(v);
}

bool StringBuffer::Equals(const StringBuffer& other) const
{
    return _usedCount == other._usedCount && memcmp(_data, other._data, static_cast<size_t>(_usedCount)) == 0;
}

// ---------------------------------------------------------------------------------------------
// StringView

static bool pointsInto(const char* p, const char* begin, const char* end)
{
    auto u = reinterpret_cast<uintptr_t>(p);
    return u >= reinterpret_cast<uintptr_t>(begin) && u < reinterpret_cast<uintptr_t>(end);
}

static bool pointsAfterStart(const char* p, const char* begin, const char* end)
{
    auto u = reinterpret_cast<uintptr_t>(p);
    return u > reinterpret_cast<uintptr_t>(begin) && u <= reinterpret_cast<uintptr_t>(end);
}

void StringView::trimLeft()
{
    if (_len == 0)
        return;
    const char* e = _ptr + _len;
    const char* p = _ptr;
    while (p < e && static_cast<unsigned char>(*p) <= 0x20)
        ++p;
    _ptr = p;
    _len = static_cast<uint64_t>(e - p);
}

void StringView::trimRight()
{
    if (_len == 0)
        return;
    while (_len > 0 && _ptr[_len - 1] == ' ')
        --_len;
    if (_len == 0)
        _ptr = nullptr;
}

void StringView::trim()
{
    if (_len == 0)
        return;
    trimLeft();
    if (_len)
        trimRight();
}

void StringView::trimEol()
{
    if (_len > 0 && _ptr[_len - 1] == '\n') {
        --_len;
        if (_len > 0 && _ptr[_len - 1] == '\r')
            --_len;
    }
}

void StringView::removePrefix(const char* p)
{
    if (!p || _len == 0 || !pointsAfterStart(p, _ptr, _ptr + _len))
        return;
    _len -= static_cast<uint64_t>(p - _ptr);
    _ptr = p;
}

void StringView::removePrefix(size_t n)
{
    if (n < _len) {
        _ptr += n;
        _len -= n;
    } else {
        *this = StringView();
    }
}

void StringView::removeSuffix(const char* p)
{
    if (_len == 0 || !pointsInto(p, _ptr, _ptr + _len))
        return;
    _len = static_cast<uint64_t>(p - _ptr);
}

void StringView::removeSuffix(size_t n)
{
    if (n < _len)
        _len -= n;
    else
        *this = StringView();
}

StringView StringView::first(size_t n) const
{
    return StringView(_ptr, std::min<uint64_t>(n, _len));
}

StringView StringView::first(const char* p) const
{
    if (_len == 0 || !pointsAfterStart(p, _ptr, _ptr + _len))
        return {};
    return StringView(_ptr, static_cast<size_t>(p - _ptr));
}

StringView StringView::last(size_t n) const
{
    if (n < _len)
        return StringView(_ptr + (_len - n), n);
    return *this;
}

StringView StringView::last(const char* p) const
{
    if (_len == 0 || !pointsInto(p, _ptr, _ptr + _len))
        return {};
    return StringView(p, static_cast<size_t>(_ptr + _len - p));
}

StringView StringView::substr(size_t pos, size_t n) const
{
    if (n == 0 || pos >= _len)
        return {};
    return StringView(_ptr + pos, std::min<uint64_t>(n, _len - pos));
}

StringView StringView::substr(const char* p, size_t n) const
{
    if (_len == 0 || !pointsInto(p, _ptr, _ptr + _len))
        return {};
    return StringView(p, std::min<uint64_t>(n, static_cast<uint64_t>(_ptr + _len - p)));
}

const char* StringView::find(char c) const
{
    if (_len == 0)
        return nullptr;
    return static_cast<const char*>(memchr(_ptr, c, _len));
}

const char* StringView::rfind(char c) const
{
    if (_len == 0)
        return nullptr;
    return static_cast<const char*>(memrchr(_ptr, c, _len));
}

const char* StringView::find(StringView needle) const
{
    if (needle._len == 0 || needle._len > _len)
        return nullptr;
    return static_cast<const char*>(memmem(_ptr, _len, needle._ptr, needle._len));
}

const char* StringView::findNewLine() const
{
    const char* lf = find('\n');
    if (!lf || lf == _ptr + _len - 1)
        return nullptr;
    return lf + 1;
}

void StringView::extractLine()
{
    if (const char* lf = find('\n'))
        _len = static_cast<uint64_t>(lf - _ptr) + 1;
    trimEol();
}

bool StringView::startsWith(StringView prefix) const
{
    if (prefix._len == 0)
        return true;
    if (prefix._len > _len)
        return false;
    return memcmp(_ptr, prefix._ptr, prefix._len) == 0;
}

bool StringView::endsWith(StringView suffix) const
{
    if (suffix._len == 0)
        return true;
    if (suffix._len > _len)
        return false;
    return memcmp(_ptr + (_len - suffix._len), suffix._ptr, suffix._len) == 0;
}

bool StringView::equals(StringView other) const
{
    if (_len != other._len)
        return false;
    return _len == 0 || _ptr == other._ptr || memcmp(_ptr, other._ptr, _len) == 0;
}

bool StringView::equalsIgnoreCase(StringView other) const
{
    if (_len != other._len)
        return false;
    if (_ptr == other._ptr)
        return true;
    return utf8CompareIgnoreCase(*this, other) == 0;
}

const char* StringView::findIgnoreCase(StringView needle) const
{
    return utf8FindIgnoreCase(*this, needle);
}

// ---------------------------------------------------------------------------------------------
// SimpleDecimal

static double powerOfTen(int n)
{
    static const double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (n >= 0 && n <= 22)
        return exact[n];
    return std::pow(10.0, n);
}

void SimpleDecimal::assign(double v)
{
    _mantissa = 0;
    _exponent = 0;
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    int e = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    if (e == 0 && fraction == 0)
        return;
    if (e == 0x7FF) {
        _exponent = fraction == 0 ? kInfinity : kNaN;
        return;
    }
    if (e != 0 && std::fabs(v) < 9223372036854775808.0) {
        auto whole = static_cast<int64_t>(v);
        if (static_cast<double>(whole) == v) {
            _mantissa = whole;
            return;
        }
    }
    if (e == 0) {
        // Subnormal: count the shifts that bring the top fraction bit to bit 51.
        int k = 0;
        while (!(fraction & (uint64_t(1) << 51))) {
            fraction <<= 1;
            ++k;
        }
        e = k == 0 ? 0 : -k;
    }
    int h = (e * 19728 - 20181744) >> 16;
    int shift = 14 - h;
    double scaled;
    // Exact powers of ten keep the scaling to one rounding; huge shifts go in two steps.
    if (shift < 0)
        scaled = v / powerOfTen(-shift);
    else if (shift <= 300)
        scaled = v * powerOfTen(shift);
    else
        scaled = v * powerOfTen(shift / 2) * powerOfTen(shift - shift / 2);
    scaled += scaled > 0 ? 0.5 : -0.5;
    if (!(std::fabs(scaled) < 9223372036854775808.0)) {
        _exponent = kInfinity;
        return;
    }
    _mantissa = static_cast<int64_t>(scaled);
    _exponent = static_cast<int16_t>(h - 14);
    normalize();
}

void SimpleDecimal::normalize()
{
    if (_exponent == 0)
        return;
    if (_mantissa == 0) {
        _exponent = 0;
        return;
    }
    if (!isFinite())
        return;
    while (_mantissa % 100000000 == 0 && _exponent <= kInfinity - 1 - 8) {
        _mantissa /= 100000000;
        _exponent = static_cast<int16_t>(_exponent + 8);
    }
    while (_mantissa % 10 == 0 && _exponent < kInfinity - 1) {
        _mantissa /= 10;
        _exponent = static_cast<int16_t>(_exponent + 1);
    }
}

double SimpleDecimal::toDouble() const
{
    if (_exponent < 0)
        return static_cast<double>(_mantissa) / std::pow(10.0, -_exponent);
    return static_cast<double>(_mantissa) * std::pow(10.0, _exponent);
}

void SimpleDecimal::toString(StringBuffer& out) const
{
    if (isNaN())
        out.Append("NaN");
    else if (!isFinite())
        out.Append("Inf");
    else
        finiteToString(out);
}

void SimpleDecimal::finiteToString(StringBuffer& out) const
{
    if (_mantissa == 0) {
        out << '0';
        return;
    }
    if (_mantissa < 0)
        out << '-';
    uint64_t magnitude = _mantissa < 0 ? uint64_t(0) - static_cast<uint64_t>(_mantissa) : static_cast<uint64_t>(_mantissa);
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
    int n = static_cast<int>(r.ptr - digits);
    int x = _exponent;
    if (x >= 0) {
        out.Append(digits, static_cast<size_t>(n));
        for (int i = 0; i < x; ++i)
            out << '0';
    } else if (n > -x) {
        out.Append(digits, static_cast<size_t>(n + x));
        out << '.';
        out.Append(digits + n + x, static_cast<size_t>(-x));
    } else {
        out.Append("0.");
        for (int i = 0; i < -x - n; ++i)
            out << '0';
        out.Append(digits, static_cast<size_t>(n));
    }
}

// ---------------------------------------------------------------------------------------------
// Utf16String

char16_t* Utf16String::allocString(size_t len)
{
    ADT_ASSERT(len > 0);
    if (len > UINT32_MAX)
        ThrowStorageError();
    auto* h = static_cast<Header*>(malloc(sizeof(Header) + (len + 1) * sizeof(char16_t)));
    if (!h)
        ThrowStorageError();
    new (&h->refCount) std::atomic<int32_t>(1);
    h->length = static_cast<uint32_t>(len);
    auto* units = reinterpret_cast<char16_t*>(h + 1);
    units[len] = 0;
    return units;
}

char16_t* Utf16String::reallocString(char16_t* units, size_t len)
{
    if (!units)
        return allocString(len);
    if (len > UINT32_MAX)
        ThrowStorageError();
    Header* h = header(units);
    if (h->refCount.load(std::memory_order_acquire) == 1) {
        auto* nh = static_cast<Header*>(realloc(h, sizeof(Header) + (len + 1) * sizeof(char16_t)));
        if (!nh)
            ThrowStorageError();
        nh->length = static_cast<uint32_t>(len);
        auto* text = reinterpret_cast<char16_t*>(nh + 1);
        text[len] = 0;
        return text;
    }
    char16_t* text = allocString(len);
    memcpy(text, units, std::min<size_t>(len, h->length) * sizeof(char16_t));
    freeString(units);
    return text;
}

void Utf16String::freeString(char16_t* units) noexcept
{
    if (!units)
        return;
    Header* h = header(units);
    if (h->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        free(h);
}

void doubleToString(StringBuffer& out, double value)
{
    out << value;
}

} // namespace adt
