// Form tabs: the close sequence of a TopForm, script-modal sections, the form cache, and
// the main window's queue that turns loaded forms into tabs.
#include "main_window_forms.h"

#include "main_window.h"

#include "core/RequestInspector.h"

#include "gui/gui_system.h"

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"

#include <FL/Fl.H>

namespace {

template <void (TopForm::*F)()>
void step(void* data)
{
    if (data)
        (static_cast<TopForm*>(data)->*F)();
}

} // namespace

TopForm::TopForm(double nodeId, double runNodeId, FormCache* cache)
    : gui::Group(nullptr, gui::wsPanel), _nodeId(nodeId), _runNodeId(runNodeId), _formCache(cache)
{
    if (cache)
        cache->add(this);
}

TopForm::~TopForm()
{
    Fl::remove_timeout(nullptr, this);
    if (_formCache)
        _formCache->remove(this);
    if (mainWindow)
        mainWindow->tabDestroing(this);
}

void TopForm::arm(void (*stepFunction)(void*))
{
    Fl::remove_timeout(stepFunction, this);
    Fl::add_timeout(0.0, stepFunction, this);
}

adt::LongString TopForm::getWindowCaption() const
{
    ClientMainWindow* w = clientMainWindow();
    ADT_ASSERT(w);
    return w->tabs->get_title(const_cast<TopForm*>(this));
}

void TopForm::setWindowCaption(const adt::LongString& text)
{
    ClientMainWindow* w = clientMainWindow();
    ADT_ASSERT(w);
    w->tabs->set_title(this, text.c_str());
}

void TopForm::queryCloseTab()
{
    _closeState = ClosingUser;
    waitCloseQuery();
}

void TopForm::waitCloseQuery()
{
    if (_closeState == CloseRefused) {
        _closeState = Open;
        return;
    }
    if (_closeState == Open)
        _closeState = ClosingProgram;
    if (!launchStarted()) {
        storeFormConfiguration();
        finishModalAction();
        waitDestroy();
        return;
    }
    switch (closeQuery(true)) {
    case Refused:
    case NotAsked:
        _closeState = _closeState == ClosingUser ? Open : CloseRefused;
        return;
    case CloseAfterCommit:
        finishModalAction();
        _transactionStarted = false;
        waitFinalizeCommit();
        return;
    case CloseAfterRollback:
        finishModalAction();
        _transactionStarted = false;
        waitFinalizeRollback();
        return;
    default:
        arm(step<&TopForm::waitCloseQuery>);
        return;
    }
}

void TopForm::waitFinalizeCommit()
{
    if (!launchStarted()) {
        waitDestroy();
        return;
    }
    if (!_transactionStarted) {
        storeFormConfiguration();
        storeTabConfigurations();
        if (beginTransaction(7) == 1) {
            arm(step<&TopForm::waitFinalizeCommit>);
            return;
        }
        _transactionStarted = true;
    }
    const int state = processState();
    if (state == ProcessWorking) {
        arm(step<&TopForm::waitFinalizeCommit>);
        return;
    }
    _transactionStarted = false;
    // A failed commit keeps the tab open; the commit reported its own error.
    if (state == ProcessDone)
        waitDestroy();
}

void TopForm::waitFinalizeRollback()
{
    if (!launchStarted()) {
        waitDestroy();
        return;
    }
    if (!_transactionStarted) {
        storeFormConfiguration();
        if (beginTransaction(8) == 1) {
            arm(step<&TopForm::waitFinalizeRollback>);
            return;
        }
        _transactionStarted = true;
    }
    const int state = processState();
    if (state == ProcessWorking) {
        arm(step<&TopForm::waitFinalizeRollback>);
        return;
    }
    _transactionStarted = false;
    if (state == ProcessFailed) {
        postProcessError();
        return;
    }
    waitDestroy();
}

void TopForm::waitDestroy()
{
    if (busy()) {
        arm(step<&TopForm::waitDestroy>);
        return;
    }
    readyModalAction();
    requestInspector.traceLabel("Close form", _nodeId);
    Fl::delete_widget(this);
}

void TopForm::freeThis()
{
    if (mainWindow) {
        if (ClientMainWindow* w = clientMainWindow())
            w->freeTopForm(this);
    }
}

void TopForm::scriptModalBegin()
{
    ++_scriptModalCount;
    if (!_focusTrackerSet && Fl::focus() && contains(Fl::focus())) {
        _focusTracked = Fl::focus();
        _focusTrackerSet = true;
    }
    set_output();
}

void TopForm::scriptModalEnd()
{
    ADT_ASSERT(_scriptModalCount > 0);
    if (--_scriptModalCount > 0)
        return;
    clear_output();
    if (_focusTrackerSet) {
        if (visible_r() && _focusTracked && contains(_focusTracked) && Fl::focus() != _focusTracked)
            _focusTracked->take_focus();
        _focusTracked = nullptr;
        _focusTrackerSet = false;
    }
}

// The form cache.

FormCache::~FormCache()
{
    for (TopForm* tab : _tabs)
        tab->detachTabCache();
    _tabs.clear();
}

void FormCache::remove(TopForm* tab)
{
    for (size_t i = 0; i < _tabs.count(); ++i) {
        if (_tabs[i] == tab) {
            _tabs.deleteAt(i);
            return;
        }
    }
}

TopForm* FormCache::get(double id) const
{
    for (TopForm* tab : _tabs)
        if (tab->checkTabId(id))
            return tab;
    return nullptr;
}

TopForm* FormCache::find(const Fl_Widget* widget) const
{
    for (TopForm* tab : _tabs)
        if (tab->checkTabWidget(widget))
            return tab;
    return nullptr;
}

TopForm* FormCache::find(double id, const adt::LongString& key) const
{
    for (TopForm* tab : _tabs)
        if (tab->nodeId() == id && tab->windowKey == key)
            return tab;
    return nullptr;
}

TopForm* FormCache::find(double id, double runNodeId) const
{
    for (TopForm* tab : _tabs)
        if (tab->nodeId() == id && tab->runNodeId() == runNodeId)
            return tab;
    return nullptr;
}

TopForm* FormCache::findTabId(int tabId) const
{
    for (TopForm* tab : _tabs)
        if (tab->tabId == tabId)
            return tab;
    return nullptr;
}

// The creation queue of the main window.

TopForm* ClientMainWindow::addTopForm(TopForm* tab)
{
    if (!creatingTopForm)
        creatingTopForm = tab;
    else
        pendingTopForms.pushBack(tab);
    waitCreateForm();
    return tab;
}

namespace {

// Shows a form whose launch is ready, unless it asked not to be shown.
void showReadyForm(ClientMainWindow& w, TopForm* tab)
{
    if (tab->dropFlag) {
        delete tab;
        return;
    }
    w.tabs->add_tab(tab, tab->caption.c_str(), MainWindow::callbackCloseForm, tab->imageId);
    w.tabs->activate_tab(tab);
    gui::damage_viewport();
}

} // namespace

void ClientMainWindow::waitCreateFormTimeout(void* data)
{
    if (data)
        static_cast<ClientMainWindow*>(data)->waitCreateForm();
}

void ClientMainWindow::waitCreateForm()
{
    if (creatingTopForm) {
        TopForm* tab = creatingTopForm;
        if (tab->launchReady()) {
            creatingTopForm = nullptr;
            showReadyForm(*this, tab);
        } else if (tab->loadFailed()) {
            creatingTopForm = nullptr;
            delete tab;
        } else {
            for (size_t i = pendingTopForms.count(); i-- > 0;) {
                TopForm* pending = pendingTopForms[i];
                if (pending->launchReady()) {
                    pendingTopForms.deleteAt(i);
                    showReadyForm(*this, pending);
                } else if (pending->loadFailed()) {
                    pendingTopForms.deleteAt(i);
                    delete pending;
                }
            }
            Fl::remove_timeout(waitCreateFormTimeout, this);
            Fl::add_timeout(0.0, waitCreateFormTimeout, this);
            return;
        }
    }
    if (!creatingTopForm && pendingTopForms.count()) {
        creatingTopForm = pendingTopForms[0];
        pendingTopForms.deleteAt(0);
        Fl::remove_timeout(waitCreateFormTimeout, this);
        Fl::add_timeout(0.0, waitCreateFormTimeout, this);
    }
}

bool ClientMainWindow::hasCreatingTopForms()
{
    return creatingTopForm || pendingTopForms.count() != 0;
}

bool ClientMainWindow::isTopFormCreating(Fl_Widget* widget)
{
    if (!widget)
        return false;
    if (widget == creatingTopForm)
        return true;
    for (TopForm* tab : pendingTopForms)
        if (tab == widget)
            return true;
    return false;
}

void ClientMainWindow::registerScriptModule(forms::ScriptModule* module)
{
    if (module && !scriptModules.contains(module))
        scriptModules.pushBack(module);
}

void ClientMainWindow::unregisterScriptModule(forms::ScriptModule* module)
{
    // Once the close sequence ran, the list is the destructor's to clear.
    if (quitRequested_)
        return;
    for (size_t i = 0; i < scriptModules.count(); ++i) {
        if (scriptModules[i] == module) {
            scriptModules.deleteAt(i);
            return;
        }
    }
}

void ClientMainWindow::freeTopForm(TopForm* tab)
{
    ADT_ASSERT(tab);
    tab->waitCloseQuery();
}
