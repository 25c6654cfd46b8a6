#pragma once
// An error carried from where it happened to where it is logged, shown or rethrown: a text
// for the user and a detail (extra lines, a call stack dump).

#include "core/ScriptError.h"

#include "adt/adt_exception.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"

#include <exception>

namespace core {

class Error {
public:
    Error() = default;
    Error(const adt::LongString& text) : _text(text) {}
    Error(const adt::LongString& text, const adt::LongString& detail) : _text(text), _detail(detail) {}
    Error(const Error& other) = default;
    Error(const adt::DetailedException& e) { set(e); }
    Error(const std::exception& e) { set(e); }
    Error(const ScriptError& e) { set(e); }
    Error(const ScriptException& e) { set(e); }

    Error& operator=(const Error& other)
    {
        set(other);
        return *this;
    }
    Error& operator=(const adt::DetailedException& e)
    {
        set(e);
        return *this;
    }
    Error& operator=(const std::exception& e)
    {
        set(e);
        return *this;
    }
    Error& operator=(const ScriptError& e)
    {
        set(e);
        return *this;
    }
    Error& operator=(const ScriptException& e)
    {
        set(e);
        return *this;
    }

    void set(const adt::LongString& text);
    void set(const adt::LongString& text, const adt::LongString& detail);
    void set(const Error& other);
    void set(const adt::DetailedException& e);
    void set(const std::exception& e);
    void set(const ScriptError& e);
    void set(const ScriptException& e);

    // Merges another error: this text stays; the detail collects the rest.
    void add(const Error& other);
    void writeLog() const;
    void throwExceptionIfNeeded() const;
    // Queues the error to be shown on the next main-loop turn.
    void show() const;

    bool isEmpty() const noexcept { return _text.IsEmpty() && _detail.IsEmpty(); }
    const adt::LongString& text() const noexcept { return _text; }
    const adt::LongString& detail() const noexcept { return _detail; }

private:
    adt::LongString _text;
    adt::LongString _detail;
};

class IError : public adt::RcObject {
public:
    virtual const char* what() const = 0;
    virtual const char* getText() const = 0;
    virtual const char* getExtraText() const = 0;
    virtual const char* getDetailing() const = 0;
};

class ErrorImpl : public IError, public Error {
public:
    using Error::Error;

    const char* what() const override { return text().c_str(); }
    const char* getText() const override { return text().c_str(); }
    const char* getExtraText() const override { return nullptr; }
    const char* getDetailing() const override { return detail().c_str(); }

    static adt::OwnedPtr<IError> create(const adt::LongString& text);
    static adt::OwnedPtr<IError> create(const adt::LongString& text, const adt::LongString& detail);
    static adt::OwnedPtr<IError> create(const adt::DetailedException& e);
    static adt::OwnedPtr<IError> create(const std::exception& e);
};

// The detail text of a detailed exception: extra text and detailing on two lines.
void e2detail(const adt::DetailedException& e, adt::StringBuffer& out);
adt::LongString e2detail(const adt::DetailedException& e);

} // namespace core
