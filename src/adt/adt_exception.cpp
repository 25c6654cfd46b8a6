#include "adt/adt_exception.h"

#include "adt/adt_log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>

namespace adt {

Exception::Exception() = default;

Exception::Exception(const char* message) : _message(message) {}

Exception::Exception(const Exception& other) : std::exception(other), _message(other._message), _callStack(other._callStack) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept
{
    return _message.c_str();
}

void Exception::dump(const std::exception& e, StringBuffer& out)
{
    out.Append(e.what());
    if (auto* ours = dynamic_cast<const Exception*>(&e))
        ours->_callStack.dump(ours->dumpSkips(), out, "\tat ");
}

void Exception::dumpStackTrace(const std::exception& e, StringBuffer& out, const char* title)
{
    auto* ours = dynamic_cast<const Exception*>(&e);
    if (!ours)
        return;
    if (title)
        out.Append(title);
    ours->_callStack.dump(ours->dumpSkips(), out, "\tat ");
}

void Exception::writeLog(const std::exception& e)
{
    StringBuffer text;
    dump(e, text);
    WriteLog(Err, text.c_str());
}

DetailedException::DetailedException(const char* text, const char* detailing) : _text(text), _detailing(detailing) {}

DetailedException::DetailedException(const char* text, const char* extraText, const char* detailing)
    : _text(text), _extraText(extraText), _detailing(detailing)
{
}

const char* DetailedException::what() const noexcept
{
    if (!_composed) {
        try {
            StringBuffer b;
            b << _text;
            if (!_extraText.IsEmpty()) {
                if (!b.IsEmpty())
                    b << '\n';
                b << _extraText;
            }
            if (!_detailing.IsEmpty()) {
                if (!b.IsEmpty())
                    b << '\n';
                b << _detailing;
            }
            _message = LongString(b);
            _composed = true;
        } catch (...) {
            return _text.c_str();
        }
    }
    return _message.c_str();
}

static StringBuffer composeLastError(unsigned code, const char* prefix)
{
    StringBuffer out;
    if (prefix)
        out << prefix << " => ";
    LastError::Format(code, out);
    return out;
}

LastError::LastError(unsigned code, const char* prefix) : Exception(composeLastError(code, prefix).c_str()), _code(code) {}

LastError::LastError(const char* prefix) : LastError(static_cast<unsigned>(errno), prefix) {}

void LastError::Format(unsigned code, StringBuffer& out)
{
    if (code == ENOENT) {
        out << "Нет такого файла или каталога";
        return;
    }
    if (code == EIO) {
        out << "Ошибка ввода/вывода";
        return;
    }
    char buf[256];
    out << strerror_r(static_cast<int>(code), buf, sizeof buf);
}

void LastError::FormatLastError(StringBuffer& out)
{
    Format(static_cast<unsigned>(errno), out);
}

StringBuffer lastError(unsigned code, const char* prefix)
{
    return composeLastError(code, prefix);
}

void ThrowLastErrorFmt(const char* format, ...)
{
    unsigned code = static_cast<unsigned>(errno);
    char buf[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    throw LastError(code, buf);
}

void ThrowOutOfResourcesError()
{
    throw OutOfResourcesException("Out of system resources");
}

LongString demangledName(const char* mangled)
{
    int status = 0;
    char* name = mangled ? abi::__cxa_demangle(mangled, nullptr, nullptr, &status) : nullptr;
    if (!name || status != 0) {
        free(name);
        StringBuffer warning;
        warning << "unable to demangle type name " << mangled;
        WriteLog(Warn, warning.c_str());
        return LongString(mangled);
    }
    LongString result(name);
    free(name);
    return result;
}

} // namespace adt
