#pragma once
// Names of enumerated values to numbers and sets and back. A table is an array of names
// ended by a null entry; at most 255 entries are looked at.

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace core {

bool string2ordinal(const char* text, int n, const char** table, int& ordinal);
bool string2ordinal(const adt::LongString& text, const char** table, int& ordinal);
bool stringStart2ordinal(const adt::LongString& text, const char** table, int& ordinal);
int string2ordinalset(const adt::LongString& text, const char** table);
adt::Array<int> string2ordinalarray(const adt::LongString& text, const char** table);
const char* ordinal2chars(int ordinal, const char** table, const char* defaultText);
adt::LongString ordinal2string(int ordinal, const char** table, const char* defaultText);
adt::LongString ordinalset2string(int set, const char** table);

} // namespace core
