#include "core/ExecutionSequence.h"

#include "core/AsyncErrorQueue.h"

#include "adt/adt_exception.h"

namespace core {

namespace {

void prepend(adt::StringBuffer& buffer, const char* text)
{
    if (!text || !*text)
        return;
    adt::StringBuffer joined;
    joined << text;
    if (!buffer.IsEmpty())
        joined << '\n' << buffer;
    buffer.Swap(joined);
}

} // namespace

void ExecutionSequence::getError(adt::LongString& text, adt::LongString& detail) const
{
    text = _errorText;
    detail = _errorDetail;
}

void ExecutionSequence::setError(const char* text, const char* detail)
{
    prepend(_errorText, text);
    prepend(_errorDetail, detail);
}

void ExecutionSequence::clearError()
{
    _errorText.Clear();
    _errorDetail.Clear();
}

void ExecutionSequence::showError() const
{
    if (isError())
        globalAsyncErrors.add(_errorText, _errorDetail);
}

void ExecutionSequence::throwError() const
{
    if (!_errorDetail.IsEmpty())
        throw adt::DetailedException(_errorText.c_str(), _errorDetail.c_str());
    if (!_errorText.IsEmpty())
        throw adt::Exception(_errorText.c_str());
}

} // namespace core
