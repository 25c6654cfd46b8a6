// Tabs of the main window: the metadata-tree tab, opening nodes (reusing open tabs,
// else through the object launcher), URL activations, tab management, the console
// switch and the instant-message timer.
#include "main_window.h"

#include "main.h"

#include "net/ClientUpdate.h"
#include "net/ServerConnection.h"

#include "core/NetTask.h"
#include "core/RequestTasks.h"
#include "core/NodeActivation.h"

#include "gui/gui_button.h"
#include "gui/gui_window.h"
#include "gui/gui_system.h"
#include "gui/gui_utils.h"

#include "adt/adt_log.h"

#include <FL/Fl.H>

namespace {

constexpr int NODE_FORM = 11;
constexpr double IM_PERIOD = 0.5;

void launch(core::NetTask* task)
{
    if (!task)
        return;
    if (serverConnection)
        serverConnection->addNetTask(task);
    else
        delete task;
}

} // namespace

// The metadata-tree tab.

void ClientMainWindow::initMtdTreeTab()
{
    if (metadataTreeTab)
        return;
    relayout();
    contentLayer->relayout();
    tabs->widget()->relayout();
    metadataTreeTab = mainWindowParts().createMtdTreeTab();
    if (!metadataTreeTab)
        return;
    tabs->add_tab(metadataTreeTab, serverAgentName.c_str(), nullptr, 0);
    tabs->do_first(metadataTreeTab, isTreeBrowserActive());
    tabs->widget()->layout();
    relayout();
}

void ClientMainWindow::activateDefaultTab()
{
    if (metadataTreeTab)
        tabs->activate_tab(metadataTreeTab);
    else
        initMtdTreeTab();
}

void ClientMainWindow::tryRepeatInitMtdTree()
{
    if (!metadataTreeTab && firstTabOpened && !(nodeActivation.nodeId > 0))
        firstTabOpened = false;
}

void ClientMainWindow::showNode(double nodeId)
{
    if (nodeId == 0)
        return;
    if (metadataTreeTab)
        tabs->activate_tab(metadataTreeTab);
    else
        initMtdTreeTab();
    if (metadataTreeTab)
        mainWindowParts().mtdTreeShowNode(metadataTreeTab, nodeId, false);
}

void ClientMainWindow::setTreeBrowserEnabled(bool enabled)
{
    const bool was = treeBrowserEnabled_;
    treeBrowserEnabled_ = enabled;
    if (was && !enabled && metadataTreeTab)
        tabs->remove_tab(metadataTreeTab);
}

// Opening nodes.

void ClientMainWindow::executeNode(double nodeId, int mode)
{
    for (size_t i = 0; i < formCache.count(); ++i) {
        TopForm* tab = formCache.at(i);
        if (tab->nodeId() == nodeId && tab->runNodeId() == 0) {
            tabs->activate_tab(tab);
            return;
        }
    }
    if (nodeId == 0)
        return;
    launch(mainWindowParts().objectLauncherTask(nodeId, mode));
}

bool ClientMainWindow::activateRuntimeTab(double nodeId, double runNodeId, int nodeType)
{
    if (nodeType == NODE_FORM) {
        if (TopForm* tab = formCache.find(nodeId, runNodeId))
            return tabs->activate_tab(tab);
        return false;
    }
    return false;
}

void ClientMainWindow::executeDocumentNode(double nodeId, int mode, int position)
{
    for (size_t i = 0; i < formCache.count(); ++i) {
        TopForm* tab = formCache.at(i);
        if (tab->checkTabId(nodeId)) {
            tabs->activate_tab(tab);
            return;
        }
    }
    if (nodeId != 0)
        launch(mainWindowParts().objectLauncherDocumentTask(nodeId, mode, position));
}

Fl_Widget* ClientMainWindow::formWithWindowKey(const adt::LongString& key, double nodeId)
{
    adt::Array<Fl_Widget*, true> pages;
    tabs->get_tabs(pages);
    for (Fl_Widget* page : pages) {
        auto* form = dynamic_cast<TopForm*>(page);
        if (!form)
            continue;
        if (nodeId < 0) {
            if (form->windowKey == key)
                return form;
        } else if (form->windowKey == key && (!key.IsEmpty() || form->nodeId() == nodeId)) {
            return form;
        }
    }
    return nullptr;
}

bool ClientMainWindow::showFormWithWindowKey(const adt::LongString& key)
{
    adt::Array<Fl_Widget*, true> pages;
    tabs->get_tabs(pages);
    for (Fl_Widget* page : pages) {
        auto* form = dynamic_cast<TopForm*>(page);
        if (form && form->windowKey == key)
            return tabs->activate_tab(form);
    }
    return false;
}

void ClientMainWindow::executeClientActivateNode(double nodeId, bool newInstance, adt::LongString windowKey)
{
    if (!newInstance && !windowKey.IsEmpty()) {
        if (showFormWithWindowKey(windowKey))
            return;
    }
    if (Fl_Widget* tab = formWithWindowKey(adt::LongString(), nodeId); tab && !newInstance && windowKey.IsEmpty()) {
        tabs->activate_tab(tab);
        return;
    }
    if (nodeId == 0)
        return;
    core::NodeActivation activation;
    activation.nodeId = nodeId;
    activation.newInstance = newInstance;
    activation.windowKey = windowKey;
    launch(mainWindowParts().activationLauncherTask(activation));
}

void ClientMainWindow::activateNodeByUrl(core::NodeActivation&& request)
{
    core::NodeActivation activation = request.take();
    if (serverConnection)
        serverConnection->addNetTask(
            new core::RegisterAuditEventTask(nullptr, activation.nodeId, core::AuditEventType(1), "", 0, 0));
    if (!activation.newInstance) {
        if (TopForm* tab = formCache.find(activation.nodeId, activation.windowKey)) {
            if (tab->hasActivationEvent()) {
                tabs->activate_tab(tab);
                tab->executeActivationEvent(activation.activationFunction);
                return;
            }
        }
    }
    if (activation.nodeId == 0 || !serverConnection)
        return;
    launch(mainWindowParts().activationLauncherTask(activation));
}

// Tab management.

bool ClientMainWindow::showTab(Fl_Widget* page)
{
    return page && tabs->isPage(page) && tabs->activate_tab(page);
}

void ClientMainWindow::tabDestroing(Fl_Widget* page)
{
    if (page == creatingTopForm)
        creatingTopForm = nullptr;
    for (size_t i = pendingTopForms.count(); i-- > 0;)
        if (pendingTopForms[i] == page)
            pendingTopForms.deleteAt(i);
    if (page == lastActiveTab)
        lastActiveTab = nullptr;
    if (page == metadataTreeTab)
        metadataTreeTab = nullptr;
    tabs->remove_tab(page);
    Fl::remove_timeout(static_cast<void (*)(void*)>(checkClose), this);
    Fl::add_timeout(0.0, static_cast<void (*)(void*)>(checkClose), this);
    gui::damage_viewport();
}

void ClientMainWindow::popTab(Fl_Widget* page)
{
    if (page == creatingTopForm)
        creatingTopForm = nullptr;
    tabs->pop_tab(page);
    Fl::remove_timeout(static_cast<void (*)(void*)>(checkClose), this);
    Fl::add_timeout(0.0, static_cast<void (*)(void*)>(checkClose), this);
    gui::damage_viewport();
}

bool ClientMainWindow::canPopTab(Fl_Widget* page)
{
    if (page == creatingTopForm)
        creatingTopForm = nullptr;
    return tabs->can_pop_tab(page);
}

Fl_Widget* ClientMainWindow::activeTab()
{
    return tabs->active_tab();
}

Fl_Widget* ClientMainWindow::currentVisibleTab()
{
    if (!tabs->widget()->visible() || tabs->pageCount() == 0)
        return nullptr;
    Fl_Widget* active = tabs->active_tab();
    return active && active->visible() ? active : nullptr;
}

void ClientMainWindow::closeTabPage(Fl_Widget* page, int kind)
{
    (void)kind;
    if (TopForm* form = formCache.find(page)) {
        form->queryCloseTab();
        return;
    }
    // Pages of other kinds close through their own owners; a plain page goes at once.
    if (page && page != metadataTreeTab)
        mainWindowParts().closePage(page);
}

void ClientMainWindow::createHelpDocumentTabContent(adt::MemoryBuffer& content, adt::LongString topic)
{
    Fl_Widget* tab = mainWindowParts().createHelpTab(content, topic);
    if (!tab)
        return;
    if (!tabs->isPage(tab))
        tabs->add_tab(tab, "Справка", callbackCloseTab, 31);
    tabs->activate_tab(tab);
}

// The console switch.

void ClientMainWindow::switchToZEVorazid()
{
    if (agentManagerConsoleMode)
        return;
    if (loginWindow) {
        Fl::delete_widget(loginWindow);
        loginWindow = nullptr;
    }
    if (launchPanel) {
        Fl::delete_widget(launchPanel);
        launchPanel = nullptr;
    }
    if (requestsButton->parent() == statusBar) {
        statusBar->remove(requestsButton);
        for (size_t i = 0; i < statusBar->items.count(); ++i)
            if (statusBar->items[i] == requestsButton)
                statusBar->items.deleteAt(i);
        statusBar->relayout();
    }
    agentManagerConsoleMode = true;
    fileConfigurationMode = true;
    bool present = false;
    for (const adt::LongString& a : core::clientParams)
        present = present || a == "--zevorazid";
    if (!present)
        core::clientParams.push_back(adt::LongString("--zevorazid"));
    if (fl_window)
        setMainWindowIcon(fl_window);
}

// Instant messages and notifications, twice a second once logged in.

void ClientMainWindow::setImTimer()
{
    if (imTimerArmed)
        return;
    imTimerArmed = true;
    Fl::add_timeout(IM_PERIOD, imTimerTimeout, this);
}

void ClientMainWindow::imTimerTimeout(void*)
{
    if (ClientMainWindow* w = clientMainWindow())
        w->checkImMessage();
}

void ClientMainWindow::checkImMessage()
{
    Fl::repeat_timeout(IM_PERIOD, imTimerTimeout, this);
    mainWindowParts().checkNotifications();
    if (!serverConnection)
        return;
    if (ImMessage* message = serverConnection->getImMessage()) {
        mainWindowParts().instantMessage(message);
        delete message;
    }
}
