#include "core/AsyncErrorQueue.h"

#include "core/Constants.h"
#include "core/Hooks.h"

#include "adt/adt_log.h"

#include <cstring>
#include <new>

namespace core {

AsyncErrorQueue globalAsyncErrors;

namespace {

const char kNodeNotFound[] = "Узел не найден";

} // namespace

void AsyncErrorQueue::push(const adt::LongString& text, const adt::LongString& detail)
{
    if (text.IsEmpty() && detail.IsEmpty())
        return;
    _entries.pushBack(Entry{text, detail});
}

void AsyncErrorQueue::add(const adt::LongString& text)
{
    push(text, adt::LongString());
}

void AsyncErrorQueue::add(const adt::LongString& text, const adt::LongString& detail)
{
    push(text, detail);
}

void AsyncErrorQueue::add(const adt::LongString& text, const adt::StringBuffer& detail)
{
    push(text, adt::LongString(detail));
}

void AsyncErrorQueue::add(const adt::StringBuffer& text, const adt::StringBuffer& detail)
{
    push(adt::LongString(text), adt::LongString(detail));
}

void AsyncErrorQueue::add(const adt::StringBuffer& text)
{
    push(adt::LongString(text), adt::LongString());
}

void AsyncErrorQueue::add(const ScriptError& e)
{
    push(e.text, e.detail);
}

void AsyncErrorQueue::add(const adt::LongString& prefix, const ScriptError& e)
{
    adt::StringBuffer text;
    text << prefix << e.text;
    push(adt::LongString(text), e.detail);
}

void AsyncErrorQueue::addException(const char* prefix, const std::exception& e)
{
    adt::StringBuffer detail;
    adt::Exception::dumpStackTrace(e, detail, getString(S_CALLSTACK).c_str());
    adt::StringBuffer text;
    text << prefix;
    bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
    text << (outOfMemory ? S_BAD_ALLOC : e.what());

    adt::StringBuffer line;
    line << prefix << e.what() << '\n' << detail;
    adt::WriteLog(adt::Err, line);

    if (outOfMemory)
        _entries.pushBack(Entry{adt::LongString(text), adt::LongString(detail)});
    else
        push(adt::LongString(text), adt::LongString(detail));
}

void AsyncErrorQueue::addDetailed(const char* prefix, const adt::DetailedException& e)
{
    adt::StringBuffer detail;
    detail << e.ExtraText();
    detail.Delimiter() << e.Detailing();
    detail.Delimiter();
    adt::Exception::dumpStackTrace(e, detail, getString(S_CALLSTACK).c_str());
    adt::StringBuffer text;
    text << prefix << e.Text();

    adt::StringBuffer line;
    line << text << '\n' << detail;
    adt::WriteLog(adt::Err, line);

    push(adt::LongString(text), adt::LongString(detail));
}

void AsyncErrorQueue::add(const std::exception& e)
{
    addException("", e);
}

void AsyncErrorQueue::add(const adt::LongString& prefix, const std::exception& e)
{
    addException(prefix.c_str(), e);
}

void AsyncErrorQueue::add(const adt::DetailedException& e)
{
    addDetailed("", e);
}

void AsyncErrorQueue::add(const adt::LongString& prefix, const adt::DetailedException& e)
{
    addDetailed(prefix.c_str(), e);
}

adt::LongString AsyncErrorQueue::nodeNotFoundText(double nodeId)
{
    adt::StringBuffer b;
    b << "Узел " << nodeId << " не найден";
    return adt::LongString(b.c_str(), b.Length());
}

bool AsyncErrorQueue::isNodeNotFoundText(const adt::LongString& text)
{
    if (text == kNodeNotFound)
        return true;
    // "Узел <id> не найден", as the object launcher reports it.
    static const char head[] = "Узел ";
    static const char tail[] = " не найден";
    const char* t = text.c_str();
    const size_t n = static_cast<size_t>(text.Length());
    const size_t h = sizeof head - 1, k = sizeof tail - 1;
    if (n <= h + k || std::strncmp(t, head, h) != 0 || std::strcmp(t + n - k, tail) != 0)
        return false;
    for (size_t i = h; i < n - k; ++i) {
        const char c = t[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
            return false;
    }
    return true;
}

void AsyncErrorQueue::setApplicationErrorCode(const adt::LongString& text, const adt::LongString&)
{
    hooks::setApplicationExitCode(isNodeNotFoundText(text) ? 11 : 1);
}

void AsyncErrorQueue::idle()
{
    if (_entries.isEmpty())
        return;
    // Taken first: a dialog may run a nested loop that adds to the queue again.
    adt::Array<Entry> shown;
    shown.swap(_entries);
    for (const Entry& e : shown) {
        hooks::errorDialog(e.text.c_str(), e.detail.c_str(), false);
        setApplicationErrorCode(e.text, e.detail);
    }
}

} // namespace core

AsyncErrorList async_error_list;

void AsyncErrorList::put(const char* text)
{
    if (!text || !*text)
        return;
    _text << text;
    ++_count;
}

void AsyncErrorList::add(const char* text)
{
    if (!text || !*text)
        return;
    _text << text << "\r\n";
    ++_count;
}

void AsyncErrorList::pop(adt::LongString& out)
{
    out = _text;
    _text.Clear();
}

void AsyncErrorList::getErrors(char* out, int size) const
{
    if (size <= 0)
        return;
    int n = _text.Length() < size - 1 ? _text.Length() : size - 1;
    std::memcpy(out, _text.c_str(), static_cast<size_t>(n));
    out[n] = 0;
}
