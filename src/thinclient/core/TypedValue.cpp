#include "core/TypedValue.h"

#include "core/Constants.h"
#include "core/Hooks.h"
#include "core/Strings.h"

#include "adt/adt_unicode.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace core {

void TypedValue::clear()
{
    null = true;
    number = 0;
    string.Clear();
    buffer.Clear();
}

void TypedValue::setString(const adt::LongString& text)
{
    clear();
    type = VT_STRING;
    null = false;
    string = text;
}

void TypedValue::setNumber(ValueType t, double value)
{
    clear();
    type = t;
    null = false;
    number = value;
}

void TypedValue::setBuffer(const void* data, size_t size)
{
    clear();
    type = VT_BUFFER;
    null = false;
    buffer.Assign(data, size);
}

void TypedValue::assign(const TypedValue& other)
{
    type = other.type;
    null = other.null;
    number = other.number;
    string = other.string;
    buffer.Assign(other.buffer.Data(), other.buffer.Size());
}

void TypedValue::becomeNull(ValueType newType)
{
    clear();
    type = newType;
}

namespace {

bool numberIsTrue(double n)
{
    return n != 0 || std::isnan(n);
}

// Toward zero; NaN and numbers outside int read as 0 instead of being undefined.
int truncToInt(double n)
{
    if (!(n > -2147483649.0 && n < 2147483648.0))
        return 0;
    return static_cast<int>(n);
}

} // namespace

void TypedValue::castTo(ValueType to)
{
    if (to == type || to == VT_EMPTY)
        return;
    if (null) {
        type = to;
        return;
    }
    switch (type) {
    case VT_EMPTY:
        becomeNull(to);
        return;
    case VT_BOOLEAN:
        switch (to) {
        case VT_INTEGER:
        case VT_FLOAT:
            number = numberIsTrue(number) ? 1 : 0;
            type = to;
            return;
        case VT_STRING:
            string = getString(numberIsTrue(number) ? S_YES : S_NO);
            number = 0;
            type = to;
            return;
        default:
            becomeNull(to);
            return;
        }
    case VT_INTEGER:
        if (to == VT_STRING) {
            adt::StringBuffer b;
            b << truncToInt(number);
            string = b;
            number = 0;
            type = to;
        } else if (to == VT_BUFFER) {
            becomeNull(to);
        } else {
            type = to;
        }
        return;
    case VT_FLOAT:
        if (to == VT_STRING) {
            adt::StringBuffer b;
            b << number;
            string = b;
            number = 0;
            type = to;
        } else if (to == VT_BUFFER) {
            becomeNull(to);
        } else {
            type = to;
        }
        return;
    case VT_DATETIME:
        switch (to) {
        case VT_BOOLEAN:
            number = 0;
            type = to;
            return;
        case VT_INTEGER:
            number = std::trunc(number);
            type = to;
            return;
        case VT_FLOAT:
            type = to;
            return;
        case VT_STRING:
            string = hooks::dateTimeToString(number);
            number = 0;
            type = to;
            return;
        default:
            becomeNull(to);
            return;
        }
    case VT_STRING:
        switch (to) {
        case VT_BOOLEAN: {
            adt::LongString text = string;
            if (isStringOf(text, const_cast<const char**>(trueWords), 8))
                setNumber(VT_BOOLEAN, 1);
            else if (isStringOf(text, const_cast<const char**>(falseWords), 8))
                setNumber(VT_BOOLEAN, 0);
            else
                becomeNull(to);
            return;
        }
        case VT_INTEGER:
            setNumber(VT_INTEGER, static_cast<double>(std::strtol(string.c_str(), nullptr, 10)));
            return;
        case VT_FLOAT:
            setNumber(VT_FLOAT, std::strtod(string.c_str(), nullptr));
            return;
        case VT_DATETIME: {
            double value = 0;
            if (tryStringToDateTime(string.c_str(), value))
                setNumber(VT_DATETIME, value);
            else
                becomeNull(to);
            return;
        }
        case VT_BUFFER: {
            adt::LongString ansi;
            adt::Utf8LongStringToAnsiLongString(string, ansi);
            clear();
            null = false;
            type = VT_BUFFER;
            buffer.Assign(ansi.c_str(), static_cast<size_t>(ansi.Length()));
            return;
        }
        default:
            return;
        }
    case VT_BUFFER:
        if (to == VT_STRING) {
            adt::AnsiStringViewToUtf8LongString(
                adt::StringView(reinterpret_cast<const char*>(buffer.Data()), buffer.Size()), string);
            number = 0;
            type = to;
        } else {
            becomeNull(to);
        }
        return;
    default:
        becomeNull(to);
        return;
    }
}

TypedValue TypedValue::castCopy(ValueType to) const
{
    TypedValue copy(*this);
    copy.castTo(to);
    return copy;
}

bool TypedValue::castToBool() const
{
    return numberIsTrue(castCopy(VT_BOOLEAN).number);
}

int TypedValue::castToInt() const
{
    return truncToInt(castCopy(VT_INTEGER).number);
}

double TypedValue::castToDouble() const
{
    return castCopy(VT_FLOAT).number;
}

double TypedValue::castToDateTime() const
{
    return castCopy(VT_DATETIME).number;
}

adt::LongString TypedValue::castToString() const
{
    return castCopy(VT_STRING).string;
}

bool TypedValue::equals(const TypedValue& other) const
{
    if (null)
        return other.null;
    if (other.null || type != other.type)
        return false;
    if (type == VT_STRING)
        return string == other.string;
    if (type == VT_BUFFER)
        return adt::MemoryBuffer::IsEquals(buffer, other.buffer);
    return number == other.number;
}

bool isStringOf(const adt::LongString& text, const char** table, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        if (table[i] && text == table[i])
            return true;
    return false;
}

} // namespace core
