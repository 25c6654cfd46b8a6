// Helpers on fixed character buffers.
#include "adt/adt_strings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace adt {

void cstrAppend(char* dest, size_t destSize, const char* src)
{
    ADT_ASSERT(dest != nullptr);
    size_t destLen = strnlen(dest, destSize);
    ADT_ASSERT(destSize > destLen);
    if (!src || destLen + 1 >= destSize)
        return;
    size_t n = std::min(strlen(src), destSize - 1 - destLen);
    memcpy(dest + destLen, src, n);
    dest[destLen + n] = 0;
}

void cstrAppend(char* dest, size_t destSize, char c)
{
    ADT_ASSERT(dest != nullptr);
    size_t destLen = strnlen(dest, destSize);
    if (destLen + 1 < destSize) {
        dest[destLen] = c;
        dest[destLen + 1] = 0;
    }
}

void cstrAppend(char* dest, size_t destSize, StringView src)
{
    if (src.isEmpty())
        return;
    ADT_ASSERT(dest != nullptr);
    ADT_ASSERT(destSize > 1);
    size_t destLen = strnlen(dest, destSize);
    if (destLen + 1 >= destSize)
        return;
    size_t n = std::min<size_t>(src.size(), destSize - destLen - 1);
    memcpy(dest + destLen, src.data(), n);
    dest[destLen + n] = 0;
}

void cstrAppend(char* dest, size_t destSize, const LongString& src)
{
    cstrAppend(dest, destSize, StringView(src));
}

void cstrAssign(char* dest, size_t destSize, const char* src)
{
    ADT_ASSERT(dest);
    ADT_ASSERT(destSize > 0);
    size_t n = src ? strnlen(src, destSize - 1) : 0;
    memcpy(dest, src ? src : "", n);
    dest[n] = 0;
}

void AddToString(char* dest, const char* src, unsigned size)
{
    ADT_ASSERT(dest!=0);
    if (!src)
        return;
    size_t dest_len = strlen(dest);
    ADT_ASSERT(size>=dest_len);
    size_t n = strnlen(src, size - dest_len);
    memcpy(dest + dest_len, src, n);
    dest[dest_len + n] = 0;
}

void AddToString(char* dest, char c, unsigned size)
{
    ADT_ASSERT(dest!=0);
    size_t len = strlen(dest);
    if (len < size) {
        dest[len] = c;
        dest[len + 1] = 0;
    }
}

void AssignString(char* dest, const char* src, unsigned size)
{
    ADT_ASSERT(dest);
    size_t n = src ? strnlen(src, size) : 0;
    if (n)
        memmove(dest, src, n);
    dest[n] = 0;
}

int StringCompare(const char* a, const char* b)
{
    if (a == b)
        return 0;
    if (!a || !b)
        return 1;
    return strcmp(a, b);
}

String<8> Hexify(unsigned value)
{
    String<8> out;
    snprintf(out.data(), 9, "%x", value);
    return out;
}

void StringToLower(char* str)
{
    if (!str)
        return;
    for (; *str; ++str)
        *str = static_cast<char>(tolower(static_cast<unsigned char>(*str)));
}

} // namespace adt
