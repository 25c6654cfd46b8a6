#pragma once
// How the system fails: exceptions carry a message and the call stack of the place where they
// were made. Out of memory is std::bad_alloc (ThrowStorageError).

#include "adt/adt_assert.h"
#include "adt/adt_callstack.h"
#include "adt/adt_strings.h"

#include <exception>

namespace adt {

class Exception : public std::exception {
public:
    Exception();
    explicit Exception(const char* message);
    Exception(const Exception& other);
    Exception& operator=(const Exception& other) = default;
    ~Exception() override;

    const char* what() const noexcept override;
    virtual int dumpSkips() const { return 0; }

    const CallStack& callStack() const noexcept { return _callStack; }
    const LongString& message() const noexcept { return _message; }

    // what() of any exception; for ours, then the call stack, one "\tat " line per frame.
    static void dump(const std::exception& e, StringBuffer& out);
    // Only for our exceptions: the title (when given) and the call stack.
    static void dumpStackTrace(const std::exception& e, StringBuffer& out, const char* title);
    static void writeLog(const std::exception& e);

protected:
    mutable LongString _message;
    CallStack _callStack;
};

class DetailedException : public Exception {
public:
    DetailedException(const char* text, const char* detailing);
    DetailedException(const char* text, const char* extraText, const char* detailing);

    const char* what() const noexcept override;
    const LongString& Text() const noexcept { return _text; }
    const LongString& ExtraText() const noexcept { return _extraText; }
    const LongString& Detailing() const noexcept { return _detailing; }

private:
    LongString _text;
    LongString _extraText;
    LongString _detailing;
    mutable bool _composed = false;
};

// A failed system call: the errno and its text (ENOENT and EIO in Russian).
class LastError : public Exception {
public:
    LastError(unsigned code, const char* prefix);
    explicit LastError(const char* prefix);

    unsigned Code() const noexcept { return _code; }
    static void Format(unsigned code, StringBuffer& out);
    static void FormatLastError(StringBuffer& out);

private:
    uint32_t _code;
};

// Base of the input and output failures of streams, files, compression and sockets.
class IOException : public Exception {
public:
    IOException() = default;
    explicit IOException(const char* message) : Exception(message) {}
};

class OutOfResourcesException : public std::exception {
public:
    explicit OutOfResourcesException(const char* message) noexcept : _message(message) {}
    const char* what() const noexcept override { return _message; }

private:
    const char* _message;
};

StringBuffer lastError(unsigned code, const char* prefix);
[[noreturn]] void ThrowLastErrorFmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowStorageError();
[[noreturn]] void ThrowOutOfResourcesError();
LongString demangledName(const char* mangled);

} // namespace adt
