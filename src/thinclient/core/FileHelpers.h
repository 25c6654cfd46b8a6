#pragma once
// Files and paths as the client's save flows use them, and a few small shared services:
// file-type filters, saving through the desktop dialog, path cleaning, type names.

#include "adt/adt_array.h"
#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

#include <typeinfo>

namespace core {

using FileWriterProc = void (*)(adt::MemoryBuffer& data, adt::LongString path);

// Splits a filter of pairs "Description|*.ext;*.ext2|..." into the extension text
// ("ext,ext2;...") and the descriptions. Throws when the pairs are incomplete.
void findExtsAndTips(const adt::LongString* filter, adt::StringBuffer* exts, adt::Array<adt::StringBuffer, false>& tips);

// Asks the user for a file through the save dialog and writes what `writer` puts into the
// buffer. The old file is replaced only once the new content is safely on disk; a failure
// leaves it as it was and throws.
void saveToFile(adt::LongString path, adt::LongString filter, adt::LongString defaultExt, FileWriterProc writer);
void saveToFile(adt::LongString path, adt::LongString filter, FileWriterProc writer);
// Writes the data over the file at the path through a temporary file in its folder.
void writeFileReplacing(const char* path, const adt::MemoryBuffer& data);

void modifyInvalidPathChars(char* fileName);
bool isFilePathExists(const char* path);
adt::LongString encodePathForOS(const adt::LongString& path);
adt::LongString encodePathForOS(const char* path);
adt::LongString decodePathForOS(const adt::LongString& path);
adt::LongString decodePathForOS(const char* path);
void checkImagesForLoad();

// The demangled name of a type, cached for the life of the program (any thread).
adt::LongString getTypeName(const std::type_info& type);
// The first run of decimal digits in the text.
bool parseID(adt::LongString& text, double& id);

} // namespace core
