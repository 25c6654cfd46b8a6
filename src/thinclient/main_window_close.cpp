// Closing the program: a negotiation with what is open (dialogs, modal windows, form
// tabs, cached tabs, the exit question) stepped on zero-delay timeouts until everyone
// agreed or someone refused; and closing by itself when nothing is left to do.
#include "main_window.h"

#include "main.h"

#include "net/ServerConnection.h"

#include "core/NodeActivation.h"

#include "gui/gui_system.h"
#include "gui/gui_window.h"

#include <FL/Fl.H>

namespace {

const char EXIT_QUESTION[] = "Подтвердите выход из программы. Все вкладки будут закрыты.";

void queryCloseTimeout(void* data)
{
    if (data)
        static_cast<ClientMainWindow*>(data)->queryClose();
}

} // namespace

void ClientMainWindow::waitCloseQuery()
{
    if (closeConfirmDialog) {
        const int r = closeConfirmDialog->modalResult();
        if (r == 1 || r == 6) {
            closeQueryResult = 0;
            closeConfirmDialog.free();
        } else if (r == 2 || r == 7 || r == 8) {
            closeQueryResult = 1;
            closeConfirmDialog.free();
        } else {
            closeQueryResult = 2;
        }
        return;
    }
    gui::Window* question = mainWindowParts().confirmClose(EXIT_QUESTION);
    if (!question) {
        // Nothing to ask with: the close goes on.
        closeQueryResult = 0;
        return;
    }
    closeConfirmDialog = question;
    closeQueryResult = 2;
}

void ClientMainWindow::queryClose()
{
    auto callOff = [this]() {
        closeQueryActive = false;
        fl_quit = false;
        closeQueryResult = 3;
    };
    auto wait = [this]() {
        Fl::remove_timeout(queryCloseTimeout, this);
        Fl::add_timeout(0.0, queryCloseTimeout, this);
    };

    closeQueryActive = true;
    pendingTopForms.clear();

    if (gui::Window* modal = gui::modal_window()) {
        if ((modal->stateFlags & gui::WindowState::popup) || mainWindowParts().isAutoClosableWindow(modal))
            modal->modalResult(2);
        wait();
        return;
    }

    if (creatingTopForm) {
        TopForm* tab = creatingTopForm;
        if (tab->isTabClosing()) {
            wait();
            return;
        }
        tab->waitCloseQuery();
        if (creatingTopForm == tab) {
            if (tab->isTabClosing())
                wait();
            else
                callOff();
            return;
        }
    }

    if (tabCountMark >= 2 && closeQueryResult != 0) {
        waitCloseQuery();
        if (closeQueryResult == 2) {
            wait();
            return;
        }
        if (closeQueryResult == 1) {
            callOff();
            return;
        }
    }

    while (!formCache.isEmpty()) {
        TopForm* tab = formCache.at(0);
        if (tab->isTabClosing()) {
            wait();
            return;
        }
        tab->waitCloseQuery();
        if (formCache.isEmpty())
            break;
        if (formCache.at(0) == tab) {
            if (tab->isTabClosing())
                wait();
            else
                callOff();
            return;
        }
    }

    // Everything agreed.
    if (metadataTreeTab) {
        Fl_Group* tree = metadataTreeTab;
        tabs->remove_tab(tree);
        metadataTreeTab = nullptr;
        Fl::delete_widget(tree);
    }
    quit(core::ruleImmediate);
    closeQueryResult = 3;
    DeactivateMainLoop();
}

void ClientMainWindow::checkClose(void* data)
{
    (void)data;
    if (ClientMainWindow* w = clientMainWindow())
        w->checkClose();
}

void ClientMainWindow::checkClose()
{
    if (helpMode) {
        queryClose();
        return;
    }
    if (scriptModules.count() != 0 || tabs->pageCount() != 0 || mainWindowParts().startupTaskCount() != 0 ||
        nodeActivation.nodeId != 0)
        return;
    // NetTaskQueue::isEmpty answers true while the queue still holds tasks.
    if (serverConnection && serverConnection->netTasks().isEmpty())
        return;
    if (hasCreatingTopForms()) {
        Fl::remove_timeout(static_cast<void (*)(void*)>(checkClose), this);
        Fl::add_timeout(0.0, static_cast<void (*)(void*)>(checkClose), this);
        return;
    }
    queryClose();
}
