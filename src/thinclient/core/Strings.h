#pragma once
// Text helpers of the whole client on UTF-8 text: case mapping, the client's own
// case-insensitive comparison (Latin and Russian, Ё folded to Е), containment, trimming,
// splitting, escaping, replacing, URI and URL encoding, and parsers of what users type.
// In the (sub, text) functions the first argument is looked for in the second.

#include "adt/adt_array.h"
#include "adt/adt_clock.h"
#include "adt/adt_strings.h"
#include "adt/adt_unicode.h"

namespace core {

// The boolean words, compared exactly: 8 true words, then 8 false words.
extern const char* const trueWords[8];
extern const char* const falseWords[8];

adt::LongString utf8Upper(adt::StringView text);
adt::LongString utf8Lower(adt::StringView text);
// The comparison key: Latin and Cyrillic letters upper-cased, Ё and ё as Е.
adt::LongString utf8Comparer(adt::StringView text);
// The first n characters; the whole text when n is 0 or the text is not longer.
adt::LongString utf8Max(const adt::LongString& text, unsigned long n);

int compareString(const adt::LongString& a, const adt::LongString& b);
int compareText(const adt::LongString& a, const adt::LongString& b);
bool containsString(const adt::LongString& sub, const adt::LongString& text);
bool startsString(const adt::LongString& sub, const adt::LongString& text);
bool endsString(const adt::LongString& sub, const adt::LongString& text);
bool startsString(const char* sub, const adt::LongString& text);
bool endsChars(const char* sub, const char* text);
bool containsText(const adt::LongString& sub, const adt::LongString& text);
bool startsText(const adt::LongString& sub, const adt::LongString& text);
bool endsText(const adt::LongString& sub, const adt::LongString& text);
// Comparators of CP1251 and UTF-16 values, ignoring the case of letters.
int str1251casecmp(const char* a, const char* b);
int strUTF16casecmp(const char16_t* a, const char16_t* b);

void trimString(adt::LongString& text);
void trimString(adt::LongString& text, const char* set);
adt::Array<adt::LongString> splitStringEx(const adt::LongString& text, const adt::LongString& delimiters);
bool splitStringAnsiDelimiters(const char* text, const char* delimiters, adt::Array<adt::LongString, false>& out);
void toEscapedString(char escape, const char* specials, const adt::LongString& text, adt::StringBuffer& out);
adt::LongString fromEscapedString(char escape, const char* begin, const char* end);
adt::LongString replaceString(adt::StringView text, adt::StringView what, adt::StringView with, bool ignoreCase);
// CR LF and a lone CR become LF.
void removeIncorrectChars(adt::LongString& text);

adt::LongString MD5HashStringOf(adt::StringView text);
adt::LongString uriEncode(const char* text, int length);
// %-escapes become bytes and "+" a blank; an escape cut short throws.
adt::LongString uriDecode(const char* text, int length);
// The same for the path of a file URI, where "+" stands for itself.
adt::LongString uriPathDecode(const char* text, int length);
adt::LongString punycodeEncode(const adt::UnicodeString& text);
// Makes a typed address fit to hand over: international host names in Punycode and
// characters that an address cannot hold percent-encoded, leaving valid escapes and the
// separators of the query as they are.
void urlEncode(adt::LongString& url);
int HexToInt(const adt::LongString& text);

bool tryStringToNumber(const char* text, double& value);
bool stringToTrue(const char* text);
bool tryStringToBool(const char* text, double& value);
bool tryStringToDateTime(const char* text, adt::TimeInfo& info);
bool tryStringToDateTime(const char* text, double& value);
// Appends the local time as 2024-03-05-091502.
void currentDateTimeToFileName(adt::StringBuffer& out);

} // namespace core

// Punycode (RFC 3492) of UTF-16 units. Returns 0 on success, 1 for bad input, 2 when the
// output does not fit; *outputLength is the room on entry and the length on return.
int punycode_encode(const unsigned short* input, unsigned long inputLength, char* output, unsigned long* outputLength);
