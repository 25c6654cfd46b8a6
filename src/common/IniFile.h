#pragma once
// Text files of sections and key-value lines. The whole text is held in
// memory: reading walks it line by line, and editing rewrites one line (or
// inserts one), which the caller then writes back.
#include "adt/adt_strings.h"

#include <cstddef>
#include <initializer_list>

namespace adt {
class File;
}

namespace common {

struct IniOptions {
    char separator = '=';
    bool slashComments = false; // "//" also starts a comment
};

struct IniParam {
    enum Type { Integer = 0, Boolean = 1, Color = 2, String = 3, StringWithComment = 4 };

    const char* name;
    int type;
    int* intTarget;            // types 0 and 1
    unsigned* colorTarget;     // type 2
    adt::LongString* stringTarget; // types 3 and 4
    const char* description;
};

struct IniSection {
    const char* name;
    const IniParam* params;
    size_t count;
    const char* description;
};

class IniFile {
public:
    enum LineKind { End = 0, BadSection = 1, Section = 2, Key = 3 };

    explicit IniFile(const char* text = "", IniOptions options = IniOptions());

    void loadFromFile(const char* path);
    void saveToFile(adt::File& file);
    bool isEmpty() const { return content.IsEmpty(); }

    long loadLine();
    int readNext();
    void setValue(adt::LongString& out, adt::StringView v);
    void setParamValue(adt::StringView v);
    void parse(std::initializer_list<IniSection> sections);
    void changeParamValue(adt::LongString section, adt::LongString key, adt::LongString value);

    const char* lineStart = nullptr;
    const char* cur = nullptr;
    adt::StringView lineText;
    const char* commentStart = nullptr;
    size_t commentLength = 0;
    adt::StringView rawValue;
    adt::LongString content;
    adt::LongString section;
    adt::LongString key;
    adt::LongString value;
    long line = 0;
    IniOptions options;

private:
    void restart();
    static void assign(const IniParam& param, const adt::LongString& text);
};

} // namespace common
