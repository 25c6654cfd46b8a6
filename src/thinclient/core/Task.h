#pragma once
// A long-running job that the wait window shows: caption, text, progress and a log. The
// window overrides the virtual operations to show them; the defaults only keep the values.

#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"

namespace core {

enum class TaskClass : int {
    Default = 0,
};

class Task : public adt::RcObject {
public:
    Task() = default;
    ~Task() override = default;

    virtual TaskClass taskClass() { return TaskClass::Default; }
    virtual void taskClass(TaskClass) {}
    virtual bool isActive() { return false; }
    virtual void activate(unsigned) {}
    virtual void clear() {}
    virtual void deactivate() {}
    virtual void reportError(bool, const adt::LongString&) {}
    virtual void reportCancel(bool) {}
    virtual void caption(const adt::LongString& text) { _caption = text; }
    virtual void text(const adt::LongString& text) { _text = text; }
    virtual void resultText(const adt::LongString& text) { _resultText = text; }
    virtual void instruction(const adt::LongString& text) { _instruction = text; }
    virtual void progressPos(int value) { _progressPos = value; }
    virtual void progressMin(int value) { _progressMin = value; }
    virtual void progressMax(int value) { _progressMax = value; }
    virtual void hideCancelButton(bool on) { _hideCancelButton = on; }
    virtual bool disallowClose() const { return true; }
    virtual void canAutoContinue(bool on) { _canAutoContinue = on; }
    virtual void sync(bool) {}
    virtual void idle() {}
    virtual void clearLog() {}
    virtual void appendLogLine(const char*) {}
    virtual void cancel() {}
    virtual int icon() { return _icon; }

    // Position between minimum and maximum as a fraction; 0 when they are equal.
    double progress() const;
    // Applies a progress note of the server: caption, text, log lines, range and position.
    void processRequestState(const adt::MemoryBuffer& state);
    void logEnter(int) {}
    void logLeave(int) {}

    const adt::LongString& caption() const noexcept { return _caption; }
    const adt::LongString& text() const noexcept { return _text; }
    const adt::LongString& resultText() const noexcept { return _resultText; }
    const adt::LongString& instruction() const noexcept { return _instruction; }
    int progressMin() const noexcept { return _progressMin; }
    int progressMax() const noexcept { return _progressMax; }
    int progressPos() const noexcept { return _progressPos; }

protected:
    adt::LongString _caption;
    adt::LongString _text;
    adt::LongString _resultText;
    adt::LongString _instruction;
    bool _hideCancelButton = false;
    bool _canAutoContinue = false;
    int _progressMin = 0;
    int _progressMax = 0;
    int _progressPos = 0;
    int _icon = 0;
};

} // namespace core
