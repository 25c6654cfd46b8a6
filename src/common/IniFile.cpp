#include "common/IniFile.h"

#include "adt/adt_assert.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace common {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The leading decimal number of a text, with an optional sign.
bool leadingNumber(const char* s, long long& out)
{
    const char* p = s;
    bool neg = false;
    if (*p == '-' || *p == '+') {
        neg = *p == '-';
        ++p;
    }
    if (!isDigit(*p))
        return false;
    long long v = 0;
    for (; isDigit(*p); ++p) {
        if (v < 1000000000000000LL)
            v = v * 10 + (*p - '0');
    }
    out = neg ? -v : v;
    return true;
}

} // namespace

IniFile::IniFile(const char* text, IniOptions opts) : content(text ? text : ""), options(opts)
{
    restart();
}

void IniFile::restart()
{
    cur = content.c_str();
    lineStart = cur;
    line = 0;
    lineText = adt::StringView();
    commentStart = nullptr;
    commentLength = 0;
    rawValue = adt::StringView();
}

void IniFile::loadFromFile(const char* path)
{
    if (!content.IsEmpty())
        adt::assertFailHook("_content.IsEmpty()", __FILE__, __LINE__, __PRETTY_FUNCTION__);
    adt::File f(path, adt::FILE_READ);
    adt::StringBuffer text;
    char chunk[65536];
    while (unsigned n = f.Read(chunk, sizeof chunk))
        text.Append(chunk, n);
    // A NUL inside the file would end the text early; it ends it here instead.
    content = adt::LongString(text.c_str());
    restart();
}

void IniFile::saveToFile(adt::File& file)
{
    file.Write(content.c_str(), static_cast<unsigned>(content.Length()));
}

long IniFile::loadLine()
{
    const char* start = cur;
    lineStart = start;
    const char* p = start;
    const char* textEnd = nullptr;
    commentStart = nullptr;
    commentLength = 0;
    if (*p == '#') {
        textEnd = p;
        commentStart = p;
    }
    while (*p && *p != '\n' && !(*p == '\r' && p[1] != '\n')) {
        if (!textEnd) {
            if (*p == '#' && (p[1] == ' ' || p[1] == '\r' || p[1] == '\n')) {
                textEnd = p;
                commentStart = p;
            } else if (options.slashComments && *p == '/' && p[1] == '/') {
                textEnd = p;
                commentStart = p;
            }
        }
        ++p;
    }
    const char* lineEnd = p; // before the line break
    while (lineEnd > start && lineEnd[-1] == '\r' && *p == '\n')
        --lineEnd;
    if (*p == '\n') {
        ++line;
        ++p;
    } else if (*p == '\r') {
        ++p;
    }
    if (!textEnd || textEnd > lineEnd)
        textEnd = lineEnd;
    if (commentStart) {
        if (commentStart > lineEnd)
            commentStart = lineEnd;
        commentLength = static_cast<size_t>(lineEnd - commentStart);
    }
    lineText = adt::StringView(start, static_cast<size_t>(textEnd - start));
    cur = p;
    return static_cast<long>(p - start);
}

int IniFile::readNext()
{
    adt::StringView text;
    while (true) {
        if (!*cur)
            return End;
        loadLine();
        text = lineText;
        text.trimLeft();
        if (!text.isEmpty())
            break;
    }
    if (text[0] == '[') {
        adt::StringView rest = text.substr(static_cast<size_t>(1), text.size() - 1);
        const char* close = rest.find(']');
        if (rest.isEmpty() || !close)
            return BadSection;
        adt::StringView name(rest.data(), static_cast<size_t>(close - rest.data()));
        name.trim();
        section = adt::LongString(name);
        return Section;
    }
    const char* sep = text.find(options.separator);
    adt::StringView k = sep ? adt::StringView(text.data(), static_cast<size_t>(sep - text.data())) : text;
    k.trim();
    key = adt::LongString(k);
    if (sep) {
        adt::StringView v(sep + 1, static_cast<size_t>(text.end() - (sep + 1)));
        setParamValue(v);
    } else {
        setParamValue(adt::StringView());
    }
    return Key;
}

void IniFile::setValue(adt::LongString& out, adt::StringView v)
{
    if (v.isEmpty()) {
        out.Clear();
        return;
    }
    v.trim();
    out = adt::LongString(v);
}

void IniFile::setParamValue(adt::StringView v)
{
    if (!v.data()) {
        rawValue = adt::StringView();
        value.Clear();
        return;
    }
    // The comment follows the text directly in the line.
    const char* end = v.end();
    if (commentStart && commentLength && commentStart >= end)
        end = commentStart + commentLength;
    adt::StringView raw(v.data(), static_cast<size_t>(end - v.data()));
    raw.trim();
    rawValue = raw;
    setValue(value, v);
}

void IniFile::assign(const IniParam& param, const adt::LongString& text)
{
    if (text.IsEmpty() || strcasecmp(text.c_str(), "default") == 0)
        return;
    long long n;
    switch (param.type) {
    case IniParam::Integer:
        if (param.intTarget && leadingNumber(text.c_str(), n))
            *param.intTarget = static_cast<int>(n);
        break;
    case IniParam::Boolean:
        if (!param.intTarget)
            break;
        if (strcasecmp(text.c_str(), "false") == 0)
            *param.intTarget = 0;
        else if (strcasecmp(text.c_str(), "true") == 0)
            *param.intTarget = 1;
        else if (leadingNumber(text.c_str(), n) && n >= 0)
            *param.intTarget = static_cast<int>(n);
        break;
    case IniParam::Color: {
        const char* p = text.c_str();
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '#')
            ++p;
        unsigned long v = strtoul(p, nullptr, 16);
        if (param.colorTarget)
            *param.colorTarget = static_cast<unsigned>(v << 8);
        break;
    }
    case IniParam::String:
    case IniParam::StringWithComment:
        if (param.stringTarget)
            *param.stringTarget = text;
        break;
    default:
        break;
    }
}

void IniFile::parse(std::initializer_list<IniSection> sections)
{
    restart();
    const IniSection* current = nullptr;
    while (true) {
        int kind = readNext();
        if (kind == End || kind == BadSection)
            return;
        if (kind == Section) {
            current = nullptr;
            for (const IniSection& s : sections)
                if (strcasecmp(s.name, section.c_str()) == 0)
                    current = &s;
            if (!current) {
                adt::StringBuffer line;
                line << "int section " << section << " not found";
                adt::WriteLog(adt::Warn, line);
            }
            continue;
        }
        const IniParam* param = nullptr;
        for (size_t i = 0; current && i < current->count; ++i)
            if (strcasecmp(current->params[i].name, key.c_str()) == 0)
                param = &current->params[i];
        if (!param) {
            adt::StringBuffer line;
            line << "int param " << key << " not found";
            adt::WriteLog(adt::Warn, line);
            continue;
        }
        assign(*param, param->type == IniParam::StringWithComment ? adt::LongString(rawValue) : value);
    }
}

void IniFile::changeParamValue(adt::LongString targetSection, adt::LongString targetKey, adt::LongString newValue)
{
    if (targetKey.IsEmpty())
        return;
    restart();
    bool inSection = targetSection.IsEmpty();
    bool met = inSection;
    const char* insertion = nullptr;
    adt::StringBuffer keyLine;
    keyLine << targetKey << options.separator << newValue << "\r\n";
    const char* base = content.c_str();
    size_t replaceFrom = 0, replaceTo = 0;
    bool replace = false;
    while (!replace) {
        int kind = readNext();
        if (kind == End)
            break;
        if (kind == BadSection) {
            if (!insertion) {
                cur = base + content.Length();
                return;
            }
            break;
        }
        if (kind == Section) {
            if (inSection && !insertion && met)
                insertion = lineStart;
            inSection = section == targetSection;
            if (inSection)
                met = true;
            continue;
        }
        if (inSection && key == targetKey) {
            replaceFrom = static_cast<size_t>(lineStart - base);
            replaceTo = static_cast<size_t>(cur - base);
            replace = true;
        }
    }
    adt::StringBuffer text;
    if (replace) {
        text.Append(base, replaceFrom);
        text << keyLine;
        text.Append(base + replaceTo, static_cast<size_t>(content.Length()) - replaceTo);
    } else {
        size_t at = insertion ? static_cast<size_t>(insertion - base) : static_cast<size_t>(content.Length());
        text.Append(base, at);
        // A last line without its line break must not run into the new one.
        if (at > 0 && base[at - 1] != '\n' && base[at - 1] != '\r')
            text << "\r\n";
        if (!met)
            text << "[" << targetSection << "]\r\n";
        text << keyLine;
        text.Append(base + at, static_cast<size_t>(content.Length()) - at);
    }
    content = adt::LongString(text);
    restart();
    cur = content.c_str() + content.Length();
}

} // namespace common
