#pragma once
// Base of multi-step operations that collect their errors, the latest first.

#include "adt/adt_strings.h"

namespace core {

class ExecutionSequence {
public:
    virtual ~ExecutionSequence() = default;
    virtual void process() = 0;
    virtual bool active() const = 0;

    bool isError() const { return !_errorText.IsEmpty() || !_errorDetail.IsEmpty(); }
    void getError(adt::LongString& text, adt::LongString& detail) const;
    void setError(const char* text, const char* detail);
    void clearError();
    // Queues the collected error to be shown.
    void showError() const;
    void throwError() const;

private:
    adt::StringBuffer _errorText;
    adt::StringBuffer _errorDetail;
};

} // namespace core
