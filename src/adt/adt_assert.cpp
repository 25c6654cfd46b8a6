#include "adt/adt_assert.h"

#include "adt/adt_callstack.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_threadinfo.h"

#include <cstring>
#include <new>

namespace adt {

const char* prettyPath(const char* file)
{
    if (!file)
        return "";
    if (const char* p = strstr(file, "\\src\\"))
        return p + 1;
    if (const char* p = strstr(file, "/src/"))
        return p + 1;
    return file;
}

namespace {

void appendPlace(StringBuffer& out, const char* file, int line, const char* function)
{
    if (function)
        out << " in " << function;
    out << " at " << prettyPath(file) << ':' << line;
}

// The second log record: the thread (for the system's own threads) and the stack of the hook.
StringBuffer stackRecord()
{
    StringBuffer out;
    if (CurrentThreadDescription(out))
        out << "\r\n";
    CallStack stack;
    stack.dump(5, out, "");
    return out;
}

} // namespace

void assertFailHook(const char* condition, const char* file, int line, const char* function)
{
    StringBuffer message;
    message << "ASSERT: " << condition;
    appendPlace(message, file, line, function);
    WriteLog(Err, message.c_str());
    WriteLog(Err, stackRecord().c_str());
    throw Exception(message.c_str());
}

void mustBeTrueFailHook(const char* expression, const char* file, int line, const char* function)
{
    StringBuffer message;
    message << "Expression " << expression;
    appendPlace(message, file, line, function);
    message << " must be true, but it is not";
    WriteLog(Err, message.c_str());
    WriteLog(Err, stackRecord().c_str());
    throw Exception(message.c_str());
}

void unhandledSwitchValue(double value, const char* file, int line, const char* function)
{
    StringBuffer message;
    message << "Unhandled value inside switch block";
    appendPlace(message, file, line, function);
    WriteLog(Err, message.c_str());
    StringBuffer stack = stackRecord();
    WriteLog(Err, stack.c_str());
    StringBuffer extra;
    extra << "Value was " << value;
    throw DetailedException(message.c_str(), extra.c_str(), stack.c_str());
}

void ThrowStorageError()
{
    throw std::bad_alloc();
}

} // namespace adt
