#include "adt/adt_tagged.h"

#include "adt/adt_date.h"
#include "adt/adt_unicode.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace adt {

const unsigned char valid_signature[6] = {'t', 'i', 'o', 0, 1, 0};

namespace {

// Payloads that are not wholly buffered are read in steps that double, so a
// header announcing more bytes than the input holds costs at most about twice
// what is really there before the input runs out.
constexpr size_t kEagerPayload = 1 << 20;

inline bool isPlainAscii(const unsigned char* p, size_t n)
{
    unsigned char acc = 0;
    bool nul = false;
    for (size_t i = 0; i < n; ++i) {
        acc |= p[i];
        nul |= p[i] == 0;
    }
    return !(acc & 0x80) && !nul;
}

// Copies of a few bytes without a call into the C library.
inline void smallCopy(unsigned char* d, const void* src, size_t n)
{
    const unsigned char* s = static_cast<const unsigned char*>(src);
    if (n >= 8) {
        if (n > 16) {
            std::memcpy(d, s, n);
            return;
        }
        uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else if (n > 0) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

// No writer produces a payload above the limit: such a size comes from damaged input.
inline void requireWritableSize(size_t size)
{
    if (size > TAG_MAX_SIZE)
        ThrowError("Invalid tag stream format");
}

// The code-page bytes of UTF-8 text, when every character survives the round
// trip to the code page and back unchanged (no NUL, nothing cut off).
bool toCp1251Exactly(const unsigned char* p, size_t n, char* out, size_t& m)
{
    m = 0;
    for (size_t i = 0; i < n;) {
        unsigned char b = p[i];
        if (b < 0x80) {
            if (b == 0)
                return false;
            out[m++] = static_cast<char>(b);
            ++i;
            continue;
        }
        size_t len = static_cast<size_t>(utf8SeqLen(b));
        if (len == 1 || len > n - i)
            return false;
        char32_t cp = utf8SeqRead(reinterpret_cast<const char*>(p + i), len);
        unsigned char a = codePointToCp1251(cp);
        if (cp1251ToCodePoint(a) != cp)
            return false;
        char again[4];
        if (size_t(utf8CatCodePoint(again, cp) - again) != len)
            return false;
        for (size_t k = 1; k < len; ++k)
            if (static_cast<unsigned char>(again[k]) != p[i + k])
                return false;
        if (static_cast<unsigned char>(again[0]) != b)
            return false;
        out[m++] = static_cast<char>(a);
        i += len;
    }
    return true;
}

// The UTF-8 form of every code-page byte, derived once from the code page.
struct Cp1251Utf8 {
    unsigned char len[256];
    char bytes[256][4];

    Cp1251Utf8()
    {
        for (unsigned b = 0; b < 256; ++b) {
            char* end = utf8CatCodePoint(bytes[b], cp1251ToCodePoint(static_cast<unsigned char>(b)));
            len[b] = static_cast<unsigned char>(end - bytes[b]);
        }
    }
};

const Cp1251Utf8& cp1251Utf8()
{
    static const Cp1251Utf8 table;
    return table;
}

// Branches on the length rather than adding it, so that the output pointer
// does not wait for the table on every byte.
inline char* appendUtf8(const Cp1251Utf8& table, char* o, unsigned char b)
{
    switch (table.len[b]) {
    case 1:
        *o = static_cast<char>(b);
        return o + 1;
    case 2:
        std::memcpy(o, table.bytes[b], 2);
        return o + 2;
    default:
        std::memcpy(o, table.bytes[b], 3);
        return o + 3;
    }
}

inline bool isAscii(const unsigned char* p, size_t n)
{
    uint64_t acc = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        acc |= w;
    }
    for (; i < n; ++i)
        acc |= p[i];
    return (acc & 0x8080808080808080ULL) == 0;
}

// Replaces the text with n bytes to be written at the returned pointer; the
// string's own block is resized when nobody shares it.
inline char* resizeText(LongString& str, size_t n)
{
    str.SetLength(static_cast<int>(n));
    return &str[0];
}

inline void storeLE32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

void ThrowError(const char* text)
{
    throw TaggedReaderException(text);
}

void ThrowInvalidTag(Tag need, Tag but)
{
    char text[64];
    std::snprintf(text, sizeof text, "Invalid tag [need:%u, but:%u]", unsigned(need), unsigned(but));
    throw TaggedReaderException(text);
}

void ThrowInvalidTagSize(Tag tag, unsigned need, unsigned but)
{
    char text[96];
    std::snprintf(text, sizeof text, "Invalid tag size(%u) [need:%u, but:%u]", unsigned(tag), need, but);
    throw TaggedReaderException(text);
}

// ---------------------------------------------------------------------------
// TaggedWriter

TaggedWriter::~TaggedWriter()
{
    freeBuffer();
}

void TaggedWriter::freeBuffer()
{
    std::free(_buffer);
    _buffer = nullptr;
    _buffer_size = 0;
    _buffer_alloc_size = 0;
}

void TaggedWriter::WriteVector(const IOVector* vector, int vector_len)
{
    ADT_ASSERT(vector_len>0);
    for (int i = 0; i < vector_len; ++i)
        Write(vector[i].data, vector[i].len);
}

void TaggedWriter::putElement(Tag tag, const void* data, size_t size)
{
    if (size > TAG_MAX_SIZE)
        throw TaggedWriterException("Tag size too long");
    unsigned char header[6];
    uint32_t headerSize;
    if (size <= TAG_SHORT_MAX_SIZE) {
        header[0] = tag;
        header[1] = static_cast<unsigned char>(size);
        headerSize = 2;
    } else {
        header[0] = TAG_LONG;
        header[1] = tag;
        storeLE32(header + 2, static_cast<uint32_t>(size));
        headerSize = 6;
    }
    if (_buffer_alloc_size == 0) {
        IOVector v[2] = {{headerSize, header}, {static_cast<uint32_t>(size), data}};
        WriteVector(v, 2);
        return;
    }
    if (headerSize + size <= size_t(_buffer_alloc_size - _buffer_size)) {
        std::memcpy(_buffer + _buffer_size, header, headerSize);
        if (size)
            std::memcpy(_buffer + _buffer_size + headerSize, data, size);
        _buffer_size += headerSize + static_cast<unsigned>(size);
        return;
    }
    // Pending bytes and the whole element leave together; an element is never split.
    IOVector v[3];
    int n = 0;
    if (_buffer_size)
        v[n++] = {_buffer_size, _buffer};
    v[n++] = {headerSize, header};
    v[n++] = {static_cast<uint32_t>(size), data};
    _buffer_size = 0;
    WriteVector(v, n);
}

void TaggedWriter::allocBuffer(size_t capacity)
{
    ADT_ASSERT(capacity <= UINT_MAX);
    if (capacity == _buffer_alloc_size)
        return;
    Flush();
    freeBuffer();
    if (capacity) {
        _buffer = static_cast<unsigned char*>(std::malloc(capacity));
        if (!_buffer)
            ThrowStorageError();
        _buffer_alloc_size = static_cast<unsigned>(capacity);
    }
}

void TaggedWriter::Flush()
{
    if (_buffer_size == 0)
        return;
    unsigned n = _buffer_size;
    _buffer_size = 0;
    Write(_buffer, n);
}

void TaggedWriter::Put(Tag tag, const DateTime& value)
{
    Put(tag, value.value);
}

void TaggedWriter::PutSignature()
{
    PutRaw(TAG_SIGNATURE, valid_signature, sizeof valid_signature);
}

void TaggedWriter::PutAnsiChars(Tag tag, const char* str)
{
    PutRaw(tag, str, str ? std::strlen(str) : 0);
}

void TaggedWriter::PutAnsiCharsIf(Tag tag, const char* str)
{
    if (str && *str)
        PutRaw(tag, str, std::strlen(str));
}

void TaggedWriter::PutAnsiCharsUtf8(Tag tag, const char* utf8)
{
    if (!utf8 || !*utf8) {
        PutRaw(tag, nullptr, 0);
        return;
    }
    LongString ansi;
    Utf8CharsToAnsiLongString(utf8, ansi);
    PutRaw(tag, ansi.c_str(), size_t(ansi.Length()));
}

void TaggedWriter::PutAnsiCharsUtf8If(Tag tag, const char* utf8)
{
    if (utf8 && *utf8)
        PutAnsiCharsUtf8(tag, utf8);
}

void TaggedWriter::PutAnsiUtf8(Tag tag, const LongString& utf8)
{
    LongString ansi;
    Utf8LongStringToAnsiLongString(utf8, ansi);
    PutRaw(tag, ansi.c_str(), size_t(ansi.Length()));
}

void TaggedWriter::PutAnsiUtf8(Tag tag, const StringBuffer& utf8)
{
    LongString ansi;
    Utf8StringViewToAnsiLongString(StringView(utf8), ansi);
    PutRaw(tag, ansi.c_str(), size_t(ansi.Length()));
}

void TaggedWriter::PutUtf8(Tag tag, const LongString& utf8)
{
    size_t n = size_t(utf8.Length());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.c_str());
    // ASCII survives the code-page round trip unchanged, so it is its own stored form.
    if (isPlainAscii(p, n)) {
        PutRaw(tag, p, n);
        return;
    }
    // Short text whose every character has a code-page byte is stored as those
    // bytes, found without building the round trip; anything else takes the long way.
    if (n <= 1024) {
        char ansi[1024];
        size_t m = 0;
        if (toCp1251Exactly(p, n, ansi, m)) {
            PutRaw(tag, ansi, m);
            return;
        }
    }
    LongString stored;
    ConvertToBomUtf8(utf8, stored);
    PutRaw(tag, stored.c_str(), size_t(stored.Length()));
}

void TaggedWriter::PutUtf8If(Tag tag, const LongString& utf8)
{
    if (!utf8.IsEmpty())
        PutUtf8(tag, utf8);
}

void TaggedWriter::PutUtf8If(Tag tag, const LongString& utf8, const LongString& defaultValue)
{
    if (!utf8.Equals(defaultValue))
        PutUtf8(tag, utf8);
}

void TaggedWriter::PutUnicode(Tag tag, const UnicodeString& str)
{
    size_t units = size_t(str.Length());
    if (units > TAG_MAX_SIZE / 2)
        throw TaggedWriterException("Tag size too long");
    TempBuffer payload;
    payload.SetSize(units * 2);
    unsigned char* out = payload.Data();
    const wchar_t* in = str.c_str();
    for (size_t i = 0; i < units; ++i) {
        uint32_t c = static_cast<uint32_t>(in[i]);
        out[2 * i] = static_cast<unsigned char>(c);
        out[2 * i + 1] = static_cast<unsigned char>(c >> 8);
    }
    PutRaw(tag, payload.Data(), payload.Size());
}

void TaggedWriter::PutUnicodeUtf8(Tag tag, const LongString& utf8)
{
    size_t len = size_t(utf8.Length());
    size_t count = utf8CodePointCount(utf8.c_str(), len);
    if (count > TAG_MAX_SIZE / 2)
        throw TaggedWriterException("Tag size too long");
    TempBuffer units;
    units.SetSize(count * sizeof(char16_t));
    char16_t* out = reinterpret_cast<char16_t*>(units.Data());
    size_t written = count ? utf8ToUtf16Buffer(utf8.c_str(), len, out, count) : 0;
    for (size_t i = 0; i < written; ++i) {
        uint16_t u = out[i];
        units.Data()[2 * i] = static_cast<unsigned char>(u);
        units.Data()[2 * i + 1] = static_cast<unsigned char>(u >> 8);
    }
    PutRaw(tag, units.Data(), written * 2);
}

void TaggedWriter::Put(Tag tag, MemoryTaggedWriter& nested)
{
    ADT_ASSERT(&nested != this);
    nested.settle();
    PutRaw(tag, nested._data, nested._size);
}

void TaggedWriter::Put(Tag tag, const MemoryBuffer& buffer)
{
    PutRaw(tag, buffer.Data(), buffer.Size());
}

void TaggedWriter::Transfer(MemoryTaggedWriter& nested)
{
    ADT_ASSERT(&nested != this);
    nested.settle();
    // Keep the byte order should this writer hold pending elements.
    Flush();
    Write(nested._data, nested._size);
}

// ---------------------------------------------------------------------------
// TaggedReader

TaggedReader::~TaggedReader() = default;

Tag TaggedReader::nextTagSlow()
{
    if (tag_back) {
        ADT_ASSERT(tag_ready);
        tag_back = false;
        return current_tag;
    }
    if (tag_ready) {
        tag_ready = false;
        SkipBytes(current_size);
    }
    readHeader();
    return current_tag;
}

void TaggedReader::readHeader()
{
    if (input_size == 0)
        NextInput();
    if (input_size >= 6) {
        decodeHeader();
        return;
    }
    current_tag = 0;
    current_size = 0;
    tag_ready = true;
    unsigned char first;
    if (input_size > 0) {
        first = *next_input++;
        --input_size;
    } else if (Read(&first, 1) == 0) {
        return; // the end of the input
    }
    if (first == TAG_LONG) {
        unsigned char rest[5];
        readBytes(rest, 5);
        current_tag = rest[0];
        current_size = uint32_t(rest[1]) | uint32_t(rest[2]) << 8 | uint32_t(rest[3]) << 16 | uint32_t(rest[4]) << 24;
    } else {
        unsigned char size;
        readBytes(&size, 1);
        current_tag = first;
        current_size = size;
    }
}

void TaggedReader::readBytesSlow(void* dst, size_t n)
{
    ADT_ASSERT(n==0 || dst!=0);
    unsigned char* out = static_cast<unsigned char*>(dst);
    size_t have = input_size;
    if (have) {
        std::memcpy(out, next_input, have);
        next_input += have;
        input_size = 0;
        out += have;
        n -= have;
    }
    while (n > 0) {
        unsigned want = n > UINT_MAX ? UINT_MAX : static_cast<unsigned>(n);
        unsigned got = Read(out, want);
        if (got == 0)
            ThrowError("Tag stream unexpected eof");
        out += got;
        n -= got;
    }
}

void TaggedReader::SkipBytes(unsigned size)
{
    if (size <= input_size) {
        next_input += size;
        input_size -= size;
        return;
    }
    size -= static_cast<unsigned>(input_size);
    next_input += input_size;
    input_size = 0;
    unsigned char scratch[1024];
    while (size >= sizeof scratch) {
        readBytes(scratch, sizeof scratch);
        size -= sizeof scratch;
    }
    readBytes(scratch, size);
}

template <class Grow>
void TaggedReader::readGrowing(size_t n, Grow grow)
{
    size_t first = n;
    if (n > input_size && n > kEagerPayload)
        first = input_size > kEagerPayload ? size_t(input_size) : kEagerPayload;
    unsigned char* base = grow(first);
    readBytes(base, first);
    size_t got = first;
    while (got < n) {
        size_t next = got * 2 < n ? got * 2 : n;
        base = grow(next);
        readBytes(base + got, next - got);
        got = next;
    }
}

void TaggedReader::getRawSlow(void* data, unsigned size)
{
    ADT_ASSERT(size==0 || data!=0);
    if (!tag_ready)
        readHeader();
    if (current_size != size)
        ThrowInvalidTagSize(current_tag, size, current_size);
    tag_ready = false;
    tag_back = false;
    readBytes(data, size);
}

void TaggedReader::GetSignature()
{
    if (!tag_ready)
        readHeader();
    if (current_tag != TAG_SIGNATURE || current_size != sizeof valid_signature)
        ThrowError("Invalid tag stream format");
    tag_ready = false;
    tag_back = false;
    unsigned char payload[sizeof valid_signature];
    readBytes(payload, sizeof payload);
    if (std::memcmp(payload, valid_signature, sizeof payload) != 0)
        ThrowError("Invalid tag stream format");
}

void TaggedReader::Get(DateTime& value)
{
    GetRaw(&value.value, sizeof value.value);
}

void TaggedReader::Get(Tag tag, DateTime& value)
{
    GetRaw(tag, &value.value, sizeof value.value);
}

void TaggedReader::GetEx(void* data, unsigned size)
{
    ADT_ASSERT(size==0 || data!=0);
    unsigned n = beginPayload();
    if (n >= size) {
        readBytes(data, size);
        SkipBytes(n - size);
    } else {
        readBytes(data, n);
        std::memset(static_cast<unsigned char*>(data) + n, 0, size - n);
    }
}

void TaggedReader::GetEx(Tag tag, void* data, unsigned size)
{
    expectTag(tag);
    GetEx(data, size);
}

void TaggedReader::getBoolSlow(bool& value, bool defaultValue)
{
    if (!tag_ready)
        readHeader();
    if (current_size > 1)
        ThrowInvalidTagSize(current_tag, 1, current_size);
    unsigned n = beginPayload();
    if (n == 0) {
        value = defaultValue;
        return;
    }
    unsigned char b;
    readBytes(&b, 1);
    value = b != 0;
}

void TaggedReader::GetAnsiChars(char* str, unsigned max_size)
{
    ADT_ASSERT(str);
    ADT_ASSERT(max_size>0);
    unsigned n = beginPayload();
    unsigned take = n < max_size - 1 ? n : max_size - 1;
    readBytes(str, take);
    str[take] = 0;
    SkipBytes(n - take);
}

void TaggedReader::GetAnsiChars(Tag tag, char* str, unsigned max_size)
{
    expectTag(tag);
    GetAnsiChars(str, max_size);
}

void TaggedReader::readPayload(LongString& str, unsigned size)
{
    if (size == 0) {
        str.Clear();
        return;
    }
    requireWritableSize(size);
    if (size <= input_size) {
        str.Assign(reinterpret_cast<const char*>(next_input), static_cast<int>(size));
        next_input += size;
        input_size -= size;
        return;
    }
    LongString text;
    readGrowing(size, [&](size_t n) {
        text.SetLength(static_cast<int>(n));
        return reinterpret_cast<unsigned char*>(&text[0]);
    });
    str = text;
}

void TaggedReader::readPayload(MemoryBuffer& buffer, unsigned size)
{
    requireWritableSize(size);
    if (size <= input_size) {
        buffer.Assign(next_input, size);
        next_input += size;
        input_size -= size;
        return;
    }
    buffer.SetSize(0);
    readGrowing(size, [&](size_t n) {
        buffer.SetSize(n);
        return buffer.Data();
    });
}

void TaggedReader::GetAnsi(LongString& str)
{
    readPayload(str, beginPayload());
}

void TaggedReader::GetAnsi(Tag tag, LongString& str)
{
    readPayload(str, beginPayload(tag));
}

LongString TaggedReader::GetAnsi()
{
    LongString str;
    GetAnsi(str);
    return str;
}

void TaggedReader::utf8FromPayload(LongString& str, unsigned size)
{
    if (size == 0) {
        str.Clear();
        return;
    }
    if (size > input_size) {
        LongString stored;
        readPayload(stored, size);
        GetBomUtf8(stored, str);
        return;
    }
    const unsigned char* p = next_input;
    next_input += size;
    input_size -= size;
    if (size >= 2 && p[0] == 0x07 && p[1] == 0x0B) {
        size_t n = strnlen(reinterpret_cast<const char*>(p + 2), size - 2);
        if (n == 0)
            str.Clear();
        else
            std::memcpy(resizeText(str, n), p + 2, n);
        return;
    }
    // Code-page text: ASCII bytes stay, the others take their UTF-8 form.
    if (isAscii(p, size)) {
        std::memcpy(resizeText(str, size), p, size);
        return;
    }
    const Cp1251Utf8& table = cp1251Utf8();
    // Short texts (nearly all) are converted in one pass on the stack.
    if (size <= 256) {
        char buf[256 * 3];
        char* o = buf;
        for (unsigned i = 0; i < size; ++i)
            o = appendUtf8(table, o, p[i]);
        size_t n = size_t(o - buf);
        std::memcpy(resizeText(str, n), buf, n);
        return;
    }
    size_t n = 0;
    for (unsigned i = 0; i < size; ++i)
        n += table.len[p[i]];
    if (n > INT_MAX)
        ThrowStorageError();
    char* out = resizeText(str, n);
    for (unsigned i = 0; i < size; ++i)
        out = appendUtf8(table, out, p[i]);
}

void TaggedReader::GetUtf8(LongString& str)
{
    utf8FromPayload(str, beginPayload());
}

void TaggedReader::GetUtf8(Tag tag, LongString& str)
{
    utf8FromPayload(str, beginPayload(tag));
}

void TaggedReader::unicodePayloadToUtf8(LongString& str, unsigned size)
{
    TempBuffer payload;
    readPayload(payload, size);
    size_t units = size / 2;
    // The payload is little-endian and may be unaligned: widen it in place.
    char16_t* u = reinterpret_cast<char16_t*>(payload.Data());
    for (size_t i = 0; i < units; ++i)
        u[i] = char16_t(payload.Data()[2 * i] | payload.Data()[2 * i + 1] << 8);
    size_t bytes = utf16ToUtf8BufferSize(u, units);
    if (bytes == 0) {
        str.Clear();
        return;
    }
    if (bytes > INT_MAX)
        ThrowStorageError();
    LongString text;
    text.SetLength(static_cast<int>(bytes));
    size_t written = utf16ToUtf8Buffer(u, units, &text[0], bytes);
    if (written != bytes)
        text.SetLength(static_cast<int>(written));
    str = text;
}

void TaggedReader::GetUnicodeAsUtf8(LongString& str)
{
    if (!tag_ready)
        readHeader();
    if (current_size & 1)
        ThrowInvalidTagSize(current_tag, current_size + 1, current_size);
    unicodePayloadToUtf8(str, beginPayload());
}

void TaggedReader::GetUnicodeAsUtf8(Tag tag, LongString& str)
{
    if (!tag_ready)
        readHeader();
    if (current_size & 1)
        ThrowInvalidTagSize(current_tag, current_size + 1, current_size);
    unicodePayloadToUtf8(str, beginPayload(tag));
}

void TaggedReader::GetUnicode(UnicodeString& str)
{
    if (!tag_ready)
        readHeader();
    if (current_size & 1)
        ThrowInvalidTagSize(current_tag, current_size + 1, current_size);
    unsigned size = beginPayload();
    TempBuffer payload;
    readPayload(payload, size);
    size_t units = size / 2;
    unsigned short* u = reinterpret_cast<unsigned short*>(payload.Data());
    for (size_t i = 0; i < units; ++i)
        u[i] = static_cast<unsigned short>(payload.Data()[2 * i] | payload.Data()[2 * i + 1] << 8);
    Utf16ToUnicodeString(u, units, str);
}

void TaggedReader::Get(MemoryBuffer& buffer)
{
    readPayload(buffer, beginPayload());
}

void TaggedReader::Get(Tag tag, MemoryBuffer& buffer)
{
    readPayload(buffer, beginPayload(tag));
}

void TaggedReader::Get(MemoryTaggedReader& nested)
{
    ADT_ASSERT(&nested != this);
    unsigned size = beginPayload();
    requireWritableSize(size);
    if (size <= input_size) {
        unsigned char* dst = nested.AllocBuffer(size);
        if (size)
            std::memcpy(dst, next_input, size);
        next_input += size;
        input_size -= size;
        return;
    }
    nested.AllocBuffer(0);
    readGrowing(size, [&](size_t n) { return nested.extendContent(static_cast<unsigned>(n)); });
}

void TaggedReader::Get(Tag tag, MemoryTaggedReader& nested)
{
    expectTag(tag);
    Get(nested);
}

void TaggedReader::Get(TaggedReadable& object)
{
    if (!tag_ready)
        readHeader();
    object.ReadAsTag(current_tag, *this);
}

void TaggedReader::Get(Tag tag, TaggedReadable& object)
{
    object.ReadAsTag(tag, *this);
}

void TaggedReader::TransferTag(TaggedWriter& writer)
{
    if (!tag_ready)
        readHeader();
    // Headers the writer may not produce come only from damaged input.
    if ((current_tag == 0 && current_size != 0) || current_tag == TAG_LONG)
        ThrowError("Invalid tag stream format");
    Tag tag = current_tag;
    unsigned size = beginPayload();
    if (size <= input_size) {
        const unsigned char* p = next_input;
        next_input += size;
        input_size -= size;
        writer.PutRaw(tag, p, size);
        return;
    }
    MemoryBuffer payload;
    readPayload(payload, size);
    writer.PutRaw(tag, payload.Data(), payload.Size());
}

void TaggedReader::Reset()
{
    next_input = nullptr;
    input_size = 0;
    tag_ready = false;
    tag_back = false;
}

bool TaggedReader::ContainsSignature(const void* data, unsigned size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    return size >= 8 && p[0] == TAG_SIGNATURE && std::memcmp(p + 2, valid_signature, 6) == 0;
}

bool TaggedReader::ContainsTag(Tag tag, const void* data, unsigned size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    return (size >= 2 && p[0] == tag) || (size >= 6 && p[0] == TAG_LONG && p[1] == tag);
}

bool TaggedReader::ContainsEmptyTag(Tag tag, const void* data, unsigned size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    return size >= 2 && p[0] == tag && p[1] == 0;
}

// ---------------------------------------------------------------------------
// MemoryTaggedWriter

MemoryTaggedWriter::~MemoryTaggedWriter()
{
    std::free(_data);
}

void MemoryTaggedWriter::Write(const void* data, unsigned int size)
{
    append(data, size);
}

void MemoryTaggedWriter::WriteVector(const IOVector* vector, int vector_len)
{
    ADT_ASSERT(vector_len>0);
    // The usual element: a header and a small payload that both fit.
    if (vector_len == 2) {
        uint64_t total = uint64_t(vector[0].len) + vector[1].len;
        if (total <= 64 && total <= _capacity - _size) {
            unsigned char* d = _data + _size;
            smallCopy(d, vector[0].data, vector[0].len);
            smallCopy(d + vector[0].len, vector[1].data, vector[1].len);
            _size += static_cast<uint32_t>(total);
            return;
        }
    }
    for (int i = 0; i < vector_len; ++i)
        append(vector[i].data, vector[i].len);
}

void MemoryTaggedWriter::grow(unsigned n)
{
    uint64_t need = uint64_t(_size) + n;
    if (need > UINT32_MAX)
        ThrowStorageError();
    uint64_t capacity = uint64_t(n) + 2 * uint64_t(_size) + 256;
    if (capacity > UINT32_MAX)
        capacity = UINT32_MAX;
    if (capacity > _capacity)
        ReallocDynamicBuffer(static_cast<unsigned>(capacity));
}

void MemoryTaggedWriter::ReallocDynamicBuffer(unsigned capacity)
{
    if (capacity <= _capacity)
        return;
    unsigned char* p = static_cast<unsigned char*>(std::realloc(_data, capacity));
    if (!p)
        ThrowStorageError();
    _data = p;
    _capacity = capacity;
}

void MemoryTaggedWriter::Allocate(unsigned capacity)
{
    ReallocDynamicBuffer(capacity);
}

void MemoryTaggedWriter::Clear()
{
    freeBuffer();
    std::free(_data);
    _data = nullptr;
    _size = 0;
    _capacity = 0;
}

void MemoryTaggedWriter::settle()
{
    if (_buffer_size) {
        unsigned n = _buffer_size;
        _buffer_size = 0;
        append(_buffer, n);
    }
}

void MemoryTaggedWriter::AssignTo(MemoryBuffer& buffer)
{
    settle();
    buffer.Assign(_data, _size);
}

size_t MemoryTaggedWriter::AssignTo(void* dst, size_t max_size)
{
    MemoryBlock block;
    GetMemory(block);
    ADT_ASSERT(block.size <= max_size);
    if (block.size)
        std::memcpy(dst, block.data, block.size);
    return block.size;
}

void MemoryTaggedWriter::GetMemory(MemoryBlock& block)
{
    settle();
    block.data = _data;
    block.size = _size;
}

// ---------------------------------------------------------------------------
// StreamTaggedWriter, TaggedBufferWriter

StreamTaggedWriter::StreamTaggedWriter(OutputStream* stream) : _stream(stream)
{
    allocBuffer(4096);
}

StreamTaggedWriter::~StreamTaggedWriter()
{
    // Callers flush; a failure this late has nobody left to tell.
    try {
        if (_stream)
            Flush();
    } catch (...) {
    }
}

void StreamTaggedWriter::SetStream(OutputStream* stream)
{
    if (_stream)
        Flush();
    _stream = stream;
}

void StreamTaggedWriter::Write(const void* data, unsigned int size)
{
    ADT_ASSERT(_stream);
    _stream->Write(data, size);
}

void StreamTaggedWriter::WriteVector(const IOVector* vector, int vector_len)
{
    ADT_ASSERT(_stream);
    _stream->WriteVector(vector, vector_len);
}

TaggedBufferWriter::~TaggedBufferWriter()
{
    try {
        Flush();
    } catch (...) {
    }
}

void TaggedBufferWriter::Write(const void* data, unsigned int size)
{
    _target.Append(data, size);
}

// ---------------------------------------------------------------------------
// MemoryTaggedReader

MemoryTaggedReader::~MemoryTaggedReader()
{
    std::free(_heap);
}

void MemoryTaggedReader::Clear()
{
    std::free(_heap);
    _heap = nullptr;
    _heapCapacity = 0;
    _content = _inline;
    _contentSize = 0;
    _readPos = 0;
    Reset();
}

unsigned char* MemoryTaggedReader::AllocBuffer(unsigned size)
{
    Reset();
    if (_heap && _heapCapacity >= size) {
        _content = _heap;
    } else if (size <= kInlineSize) {
        _content = _inline;
    } else {
        std::free(_heap);
        _heap = nullptr;
        _heapCapacity = 0;
        _content = _inline;
        _heap = static_cast<unsigned char*>(std::malloc(size));
        if (!_heap)
            ThrowStorageError();
        _heapCapacity = size;
        _content = _heap;
    }
    _contentSize = size;
    _readPos = 0;
    return _content;
}

unsigned char* MemoryTaggedReader::extendContent(unsigned size)
{
    unsigned capacity = _content == _inline ? kInlineSize : _heapCapacity;
    if (size > capacity) {
        if (_content == _inline) {
            unsigned char* p = static_cast<unsigned char*>(std::malloc(size));
            if (!p)
                ThrowStorageError();
            std::memcpy(p, _inline, _contentSize);
            std::free(_heap);
            _heap = p;
        } else {
            unsigned char* p = static_cast<unsigned char*>(std::realloc(_heap, size));
            if (!p)
                ThrowStorageError();
            _heap = p;
        }
        _heapCapacity = size;
        _content = _heap;
    }
    _contentSize = size;
    return _content;
}

unsigned int MemoryTaggedReader::Read(void* dst, unsigned int size)
{
    unsigned left = _contentSize - _readPos;
    unsigned take = size < left ? size : left;
    if (take) {
        std::memcpy(dst, _content + _readPos, take);
        _readPos += take;
    }
    return take;
}

void MemoryTaggedReader::NextInput()
{
    next_input = _content + _readPos;
    input_size = _contentSize - _readPos;
    _contentSize = 0;
    _readPos = 0;
}

// ---------------------------------------------------------------------------
// StreamTaggedReader, TaggedBufferReader

unsigned int StreamTaggedReader::Read(void* dst, unsigned int size)
{
    ADT_ASSERT(_stream);
    return _stream->Read(dst, size);
}

void StreamTaggedReader::NextInput()
{
    ADT_ASSERT(_stream);
    next_input = _chunk;
    input_size = _stream->Read(_chunk, kBufferSize);
}

void StreamTaggedReader::SetStream(InputStream* stream)
{
    _stream = stream;
    Reset();
}

bool StreamTaggedReader::HasNextData()
{
    ADT_ASSERT(_stream);
    return input_size > 0 || _stream->Available() != 0;
}

void TaggedBufferReader::SetBuffer(const void* data, size_t size)
{
    _next = static_cast<const unsigned char*>(data);
    _left = size;
    Reset();
}

unsigned int TaggedBufferReader::Read(void* dst, unsigned int size)
{
    unsigned take = size < _left ? size : static_cast<unsigned>(_left);
    if (take) {
        std::memcpy(dst, _next, take);
        _next += take;
        _left -= take;
    }
    return take;
}

void TaggedBufferReader::NextInput()
{
    next_input = _next;
    input_size = _left;
    _next += _left;
    _left = 0;
}

} // namespace adt
