#pragma once
// The error records of scripts as native code receives them. They live here, below the
// script layer, because the error queue and core::Error take them apart.

#include "adt/adt_strings.h"

#include <exception>

enum ScriptErrorClass : int {
    ScriptErrorValue = 0,       // a plain value was thrown
    ScriptErrorObject = 1,      // a script Error object, or a native exception
    ScriptErrorApplication = 2, // an application exception (an object with "exceptionText")
};

class ScriptException : public std::exception {
public:
    ScriptException(const adt::LongString& text, const adt::LongString& detail, int icon = -1,
                    int errorClass = ScriptErrorObject)
        : message(text), detail(detail), icon(icon), errorClass(errorClass)
    {
    }

    // The text, or the text, a line break and the detail; built on the first call.
    const char* what() const noexcept override;

    adt::LongString message;
    adt::LongString secondText; // empty unless the thrower fills it
    adt::LongString detail;
    int icon;
    int errorClass;

private:
    mutable adt::LongString _what;
};

struct ScriptError {
    adt::LongString text;
    adt::LongString detail;
    int icon = -1;
    int errorClass = ScriptErrorObject;

    [[noreturn]] void throwException() const { throw ScriptException(text, detail, icon, errorClass); }
};

inline const char* ScriptException::what() const noexcept
{
    if (_what.IsEmpty() && !(message.IsEmpty() && detail.IsEmpty())) {
        try {
            adt::StringBuffer b;
            b << message;
            if (!detail.IsEmpty())
                b << '\n' << detail;
            _what = b;
        } catch (...) {
            return message.c_str();
        }
    }
    return _what.c_str();
}
