#pragma once
// Form tabs of the main window and their list. A TopForm is the page of one form: it
// knows the node and run node it was opened for, registers itself in the form cache and
// owns the close sequence of its tab (ask the form, commit or roll back, wait for idle,
// destroy). What it needs of the form itself is the forms framework's, reached through
// the virtual operations below; the framework's form tab implements them.

#include "gui/gui_group.h"

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

#include <cstdint>

class FormCache;

class TopForm : public gui::Group {
public:
    // The answers of the form's close question.
    enum CloseAnswer { NoDecision = 0, Refused = 2, CloseAfterCommit = 6, CloseAfterRollback = 7, NotAsked = 8 };
    enum CloseState { Open = 0, ClosingProgram = 1, ClosingUser = 2, CloseRefused = 3 };
    // The outcome of a commit or rollback process.
    enum ProcessState { ProcessWorking = 1, ProcessDone = 0, ProcessFailed = 2 };

    TopForm(double nodeId, double runNodeId, FormCache* cache);
    ~TopForm() override;

    double nodeId() const { return _nodeId; }
    double runNodeId() const { return _runNodeId; }
    int closeState() const { return _closeState; }
    FormCache* formCache() const { return _formCache; }
    void detachTabCache() { _formCache = nullptr; }
    bool checkTabId(double id) const { return _nodeId == id; }
    bool checkTabWidget(const Fl_Widget* w) const { return w == this; }
    bool isTabClosing() const { return _closeState == ClosingProgram || _closeState == ClosingUser; }

    adt::LongString windowKey;
    adt::LongString caption;
    int imageId = 0;
    int showMode = 0; // 1: the form is a modal dialog
    bool dropFlag = false;
    int tabId = 0; // the monitors' fixed ids (1001 request inspector, 1002 jobs)

    adt::LongString getWindowCaption() const;
    void setWindowCaption(const adt::LongString& text);

    void queryCloseTab();
    // One step of the close query; re-armed as a zero-delay timeout until it decides.
    void waitCloseQuery();
    void waitFinalizeCommit();
    void waitFinalizeRollback();
    void waitDestroy();
    void freeThis();

    void scriptModalBegin();
    void scriptModalEnd();
    int scriptModalCount() const { return _scriptModalCount; }

    // The forms framework's part (defaults: a form without data that closes at once).
    virtual bool launchStarted() { return true; }
    virtual bool launchReady() { return true; }
    virtual bool loadFailed() { return false; }
    virtual int closeQuery(bool ask) { return (void)ask, CloseAfterCommit; }
    virtual void storeFormConfiguration() {}
    virtual void storeTabConfigurations() {}
    virtual void finishModalAction() {}
    virtual void readyModalAction() {}
    // Starts the commit (7) or rollback (8) process; 1 asks to try again later, 0 started
    // or nothing to do (then processState reports ProcessDone).
    virtual int beginTransaction(int type) { return (void)type, 0; }
    virtual int processState() { return ProcessDone; }
    virtual void postProcessError() {}
    // True while the data model or the scripts still work.
    virtual bool busy() { return false; }
    virtual bool hasActivationEvent() { return false; }
    virtual void executeActivationEvent(const adt::LongString& event) { (void)event; }
    virtual bool scriptIsRunning() { return false; }
    virtual adt::LongString statusBarDebugText() { return adt::LongString(); }

private:
    void arm(void (*step)(void*));

    double _nodeId;
    double _runNodeId;
    int _closeState = Open;
    int _scriptModalCount = 0;
    bool _transactionStarted = false;
    FormCache* _formCache;
    Fl_Widget* _focusTracked = nullptr;
    bool _focusTrackerSet = false;
};

// The main window's form tabs in creation order; it does not own them.
class FormCache {
public:
    FormCache() = default;
    ~FormCache();
    FormCache(const FormCache&) = delete;
    FormCache& operator=(const FormCache&) = delete;

    void add(TopForm* tab) { _tabs.pushBack(tab); }
    void remove(TopForm* tab);
    TopForm* get(double id) const;
    TopForm* find(const Fl_Widget* widget) const;
    TopForm* find(double id, const adt::LongString& key) const;
    TopForm* find(double id, double runNodeId) const;
    TopForm* findTabId(int tabId) const;
    size_t count() const { return _tabs.count(); }
    bool isEmpty() const { return _tabs.count() == 0; }
    TopForm* at(size_t i) const { return _tabs[i]; }

private:
    adt::Array<TopForm*, true> _tabs;
};
