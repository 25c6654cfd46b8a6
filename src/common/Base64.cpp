#include "common/Base64.h"

#include "adt/adt_exception.h"

#include <cstdint>

namespace {

// One byte more than the alphabet: the padding character sits at index 64.
const char base64Map[65] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P',
    'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 'a', 'b', 'c', 'd', 'e', 'f',
    'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v',
    'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '/',
    '='};

unsigned char base64RevMap[256];
bool revMapReady = false;

// Filled on first use; every thread that races here writes the same values.
void fillRevMap()
{
    if (revMapReady)
        return;
    for (unsigned i = 0; i < 256; ++i)
        base64RevMap[i] = 255;
    for (unsigned i = 0; i < 64; ++i)
        base64RevMap[static_cast<unsigned char>(base64Map[i])] = static_cast<unsigned char>(i);
    revMapReady = true;
}

} // namespace

char Base64Map(unsigned int index)
{
    ADT_ASSERT(index<sizeof(base64Map));
    return base64Map[index];
}

unsigned char Base64RevMap(unsigned int index)
{
    fillRevMap();
    ADT_ASSERT(index<sizeof(base64RevMap));
    return base64RevMap[index];
}

void EncodeBase64(const adt::MemoryBuffer& data, adt::LongString& text)
{
    size_t n = data.Size();
    if (n > UINT32_MAX)
        throw adt::Exception("EncodeBase64: too big input buffer");
    if (n == 0) {
        text.Clear();
        return;
    }
    size_t outLen = (n + 2) / 3 * 4;
    if (outLen > INT32_MAX)
        adt::ThrowStorageError();
    adt::LongString out;
    out.SetLength(static_cast<int>(outLen));
    char* o = &out[0];
    const unsigned char* p = data.Data();
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
        *o++ = base64Map[v >> 18];
        *o++ = base64Map[(v >> 12) & 63];
        *o++ = base64Map[(v >> 6) & 63];
        *o++ = base64Map[v & 63];
    }
    if (n - i == 2) {
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8;
        *o++ = base64Map[v >> 18];
        *o++ = base64Map[(v >> 12) & 63];
        *o++ = base64Map[(v >> 6) & 63];
        *o++ = '=';
    } else if (n - i == 1) {
        uint32_t v = uint32_t(p[i]) << 16;
        *o++ = base64Map[v >> 18];
        *o++ = base64Map[(v >> 12) & 63];
        *o++ = '=';
        *o++ = '=';
    }
    text = out;
}

void DecodeBase64(const char* text, int length, adt::MemoryBuffer& data)
{
    fillRevMap();
    if (length < 0 || !text)
        length = 0;
    data.Allocate((size_t(length) + 3) / 4 * 3);
    data.SetSize(0);
    unsigned char* out = data.Data();
    size_t produced = 0;
    uint32_t bits = 0;
    int nbits = 0;
    for (int i = 0; i < length; ++i) {
        unsigned char v = base64RevMap[static_cast<unsigned char>(text[i])];
        if (v == 255)
            continue;
        bits = (bits << 6) | v;
        nbits += 6;
        if (nbits >= 8) {
            nbits -= 8;
            out[produced++] = static_cast<unsigned char>(bits >> nbits);
        }
    }
    data.SetSize(produced);
}
