#pragma once
// One field value of any kind, with the conversions the whole client applies when a value
// of one kind is read as another.

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

namespace core {

enum ValueType : int {
    VT_EMPTY = 0,
    VT_BOOLEAN = 1,
    VT_INTEGER = 2,
    VT_FLOAT = 3,
    VT_DATETIME = 4,
    VT_STRING = 5,
    VT_BUFFER = 6,
};

class TypedValue {
public:
    TypedValue() = default;
    TypedValue(const TypedValue& other) { assign(other); }
    TypedValue& operator=(const TypedValue& other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }

    // Null, no number, no text or bytes; the type stays.
    void clear();
    void setString(const adt::LongString& text);
    void setNumber(ValueType type, double number);
    void setBuffer(const void* data, size_t size);
    void assign(const TypedValue& other);
    void castTo(ValueType type);

    bool castToBool() const;
    int castToInt() const;
    double castToDouble() const;
    double castToDateTime() const;
    adt::LongString castToString() const;

    bool equals(const TypedValue& other) const;

    ValueType type = VT_EMPTY;
    bool null = true;
    double number = 0;
    adt::LongString string;
    adt::MemoryBuffer buffer;

private:
    void becomeNull(ValueType newType);
    TypedValue castCopy(ValueType to) const;
};

// Whether the text equals one of the first n strings of the table.
bool isStringOf(const adt::LongString& text, const char** table, unsigned n);

} // namespace core
