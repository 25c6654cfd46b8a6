#pragma once
// Errors found where no dialog can be opened wait here and are shown on the next turn of
// the main loop, in the order they were added.

#include "core/ScriptError.h"

#include "adt/adt_array.h"
#include "adt/adt_exception.h"
#include "adt/adt_strings.h"

#include <exception>

namespace core {

class AsyncErrorQueue {
public:
    struct Entry {
        adt::LongString text;
        adt::LongString detail;
    };

    AsyncErrorQueue() = default;
    AsyncErrorQueue(const AsyncErrorQueue&) = delete;
    AsyncErrorQueue& operator=(const AsyncErrorQueue&) = delete;

    // Each adds at most one entry, and only when the text or the detail is not empty.
    void add(const adt::LongString& text);
    void add(const adt::LongString& text, const adt::LongString& detail);
    void add(const adt::LongString& text, const adt::StringBuffer& detail);
    void add(const adt::StringBuffer& text, const adt::StringBuffer& detail);
    void add(const adt::StringBuffer& text);
    void add(const ScriptError& e);
    void add(const adt::LongString& prefix, const ScriptError& e);
    // The exception forms also log the error, whether or not an entry is added.
    void add(const std::exception& e);
    void add(const adt::LongString& prefix, const std::exception& e);
    void add(const adt::DetailedException& e);
    void add(const adt::LongString& prefix, const adt::DetailedException& e);

    // The text of a node that does not exist, as launchers report it, and its test (the
    // bare "Узел не найден" counts too).
    static adt::LongString nodeNotFoundText(double nodeId);
    static bool isNodeNotFoundText(const adt::LongString& text);
    // The exit code of a batch run that met this error: 11 for a missing node, else 1.
    static void setApplicationErrorCode(const adt::LongString& text, const adt::LongString& detail);
    // Shows every entry, then empties the queue.
    void idle();

    const adt::Array<Entry>& entries() const noexcept { return _entries; }
    bool isEmpty() const noexcept { return _entries.isEmpty(); }
    void clear() { _entries.clear(); }

private:
    void push(const adt::LongString& text, const adt::LongString& detail);
    void addException(const char* prefix, const std::exception& e);
    void addDetailed(const char* prefix, const adt::DetailedException& e);

    adt::Array<Entry> _entries;
};

extern AsyncErrorQueue globalAsyncErrors;

} // namespace core

// Lines for the separate error window, which pops the text and shows it.
class AsyncErrorList {
public:
    void put(const char* text);
    void add(const char* text);
    void pop(adt::LongString& out);
    void getErrors(char* out, int size) const;
    void clear() { _text.Clear(); }
    bool acceptAllErrors() const noexcept { return _acceptAll; }
    void setAcceptAllErrors(bool on) noexcept { _acceptAll = on; }
    int count() const noexcept { return _count; }

private:
    int _count = 0;
    adt::StringBuffer _text;
    bool _acceptAll = false;
};

extern AsyncErrorList async_error_list;
