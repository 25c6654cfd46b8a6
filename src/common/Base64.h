#pragma once
// Base64 (RFC 4648, standard alphabet, "=" padding) for bytes carried in text:
// script values, certificates and signatures, embedded images, proxy logins.

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

// Replaces text with the encoding of data (no line breaks).
void EncodeBase64(const adt::MemoryBuffer& data, adt::LongString& text);
// Replaces the content of data with the bytes of the first `length`
// characters of text. Characters outside the alphabet are skipped; decoding
// never fails.
void DecodeBase64(const char* text, int length, adt::MemoryBuffer& data);

char Base64Map(unsigned int index);
unsigned char Base64RevMap(unsigned int character);
