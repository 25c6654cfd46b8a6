#include "core/Error.h"

#include "core/AsyncErrorQueue.h"
#include "core/Constants.h"

#include "adt/adt_log.h"

#include <new>

namespace core {

void Error::set(const adt::LongString& text)
{
    _text = text;
    _detail.Clear();
}

void Error::set(const adt::LongString& text, const adt::LongString& detail)
{
    _text = text;
    _detail = detail;
}

void Error::set(const Error& other)
{
    _text = other._text;
    _detail = other._detail;
}

void Error::set(const adt::DetailedException& e)
{
    adt::StringBuffer detail;
    detail << e.ExtraText();
    if (!e.Detailing().IsEmpty())
        detail.Delimiter() << e.Detailing();
    detail.Delimiter();
    adt::Exception::dumpStackTrace(e, detail, getString(S_CALLSTACK).c_str());
    _text = e.Text();
    _detail = detail;
}

void Error::set(const std::exception& e)
{
    if (auto* detailed = dynamic_cast<const adt::DetailedException*>(&e)) {
        set(*detailed);
        return;
    }
    adt::StringBuffer detail;
    adt::Exception::dumpStackTrace(e, detail, getString(S_CALLSTACK).c_str());
    _text = dynamic_cast<const std::bad_alloc*>(&e) ? adt::LongString(S_BAD_ALLOC) : adt::LongString(e.what());
    _detail = detail;
}

void Error::set(const ScriptError& e)
{
    _text = e.text;
    _detail = e.detail;
}

void Error::set(const ScriptException& e)
{
    adt::StringBuffer detail;
    detail << e.secondText;
    if (!e.secondText.IsEmpty() && !e.detail.IsEmpty())
        detail << '\n';
    detail << e.detail;
    _text = e.message;
    _detail = detail;
}

void Error::add(const Error& other)
{
    if (other.isEmpty())
        return;
    if (isEmpty()) {
        set(other);
        return;
    }
    adt::StringBuffer detail;
    const adt::LongString* parts[] = {&_detail, &other._text, &other._detail};
    for (const adt::LongString* part : parts) {
        if (part->IsEmpty())
            continue;
        detail.Delimiter() << *part;
    }
    _detail = detail;
}

void Error::writeLog() const
{
    if (isEmpty())
        return;
    adt::StringBuffer line;
    line << _text;
    if (!_detail.IsEmpty())
        line << '\n' << _detail;
    adt::WriteLog(adt::Err, line);
}

void Error::throwExceptionIfNeeded() const
{
    if (!_detail.IsEmpty())
        throw adt::DetailedException(_text.c_str(), _detail.c_str());
    if (!_text.IsEmpty())
        throw adt::Exception(_text.c_str());
}

void Error::show() const
{
    if (isEmpty())
        return;
    globalAsyncErrors.add(_text, _detail);
}

adt::OwnedPtr<IError> ErrorImpl::create(const adt::LongString& text)
{
    return adt::OwnedPtr<IError>(new ErrorImpl(text));
}

adt::OwnedPtr<IError> ErrorImpl::create(const adt::LongString& text, const adt::LongString& detail)
{
    return adt::OwnedPtr<IError>(new ErrorImpl(text, detail));
}

adt::OwnedPtr<IError> ErrorImpl::create(const adt::DetailedException& e)
{
    return adt::OwnedPtr<IError>(new ErrorImpl(e));
}

adt::OwnedPtr<IError> ErrorImpl::create(const std::exception& e)
{
    return adt::OwnedPtr<IError>(new ErrorImpl(e));
}

void e2detail(const adt::DetailedException& e, adt::StringBuffer& out)
{
    if (!e.ExtraText().IsEmpty()) {
        out << e.ExtraText();
        if (!e.Detailing().IsEmpty())
            out << '\n' << e.Detailing();
        return;
    }
    out << e.Detailing();
}

adt::LongString e2detail(const adt::DetailedException& e)
{
    adt::StringBuffer b;
    e2detail(e, b);
    return adt::LongString(b);
}

} // namespace core
