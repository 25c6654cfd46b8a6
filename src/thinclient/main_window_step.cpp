// The main window's part of every main-loop turn: the toolkit step, the status bar, and
// the connection state machine (login user interface, update, post-login
// initialisation, first tab, reconnection, failures with their batch exit codes), and
// the two runs without a login (console, installer).
#include "main_window.h"

#include "main.h"
#include "main_window_init.h"

#include "net/ClientUpdate.h"
#include "net/ServerConnection.h"

#include "core/AppVersion.h"
#include "core/Hooks.h"
#include "core/NodeActivation.h"
#include "core/RequestQueue.h"

#include "gui/gui_button.h"
#include "gui/gui_label.h"
#include "gui/gui_navigator.h"
#include "gui/gui_system.h"
#include "gui/gui_window.h"

#include "adt/adt_log.h"
#include "adt/adt_sysfunc.h"
#include "adt/adt_thread.h"

#include <FL/Fl.H>

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t RECONNECT_PAUSE_MS = 2000;
constexpr unsigned BUSY_LOADER_MS = 200;

// The exit code of a failed connection in batch mode.
int batchExitCode(unsigned code)
{
    switch (code) {
    case 8224:
        return EXIT_CODE_LOGIN;
    case 11001:
        return EXIT_CODE_HOST_NOT_FOUND;
    case 4112:
        return EXIT_CODE_CONNECTION;
    default:
        return EXIT_CODE_ERROR;
    }
}

void killedCallback(core::Signal&)
{
    ClientMainWindow* w = clientMainWindow();
    if (!w)
        return;
    if (!w->quitRequested())
        w->quit(core::ruleImmediate);
    if (w->killedDialog) {
        Fl::delete_widget(w->killedDialog);
        w->killedDialog = nullptr;
    }
    if (serverConnection)
        serverConnection->logout();
}

} // namespace

int batchExitCodeOf(unsigned code)
{
    return batchExitCode(code);
}

void ClientMainWindow::cancelLoginCallback(core::Signal& signal)
{
    ClientMainWindow* w = clientMainWindow();
    if (!w || !w->loginStateWindow || signal.intData() != 2)
        return;
    mainWindowParts().loginStateAskClose(w->loginStateWindow);
}

void ClientMainWindow::callbackCloseLogin(Fl_Widget*, void*)
{
    if (ClientMainWindow* w = clientMainWindow())
        w->quit(core::ruleImmediate);
}

void ClientMainWindow::updateLoader()
{
    // The loading indicator belongs to mobile mode; the login layer draws it.
    if (!fl_mobile)
        return;
}

void ClientMainWindow::updateStatusTexts()
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, agentManagerConsoleMode ? "%.4d/%.4d " : "%.4d/%.4d |",
                  static_cast<int>(framePaintRate), static_cast<int>(frameRate));
    auto setText = [this](Fl_Widget* w, const char* text) {
        if (w->label() && std::strcmp(w->label(), text) == 0)
            return;
        const size_t before = w->label() ? std::strlen(w->label()) : 0;
        w->copy_label(text);
        if (std::strlen(text) != before)
            statusBar->relayout();
    };
    setText(frameRateLabel, buffer);

    adt::StringBuffer memory;
    mainWindowParts().memoryDescription(memory);
    adt::StringBuffer traffic;
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "|  %lu Kb/%luKb | mem: ", static_cast<unsigned long>(trafficOut >> 10),
                  static_cast<unsigned long>(trafficIn >> 10));
    traffic << numbers << memory << " |" << (mainWindowParts().hasScriptJobs() ? " js |" : "");
    setText(trafficLabel, traffic.c_str());

    std::snprintf(buffer, sizeof buffer, "%d/%d", static_cast<int>(processed_requests.count),
                  static_cast<int>(requests_to_recive.getCount() + requests_to_send.getCount()));
    setText(requestsButton, buffer);
    setText(statusLabel, statusText_.c_str());

    if (lastFontSize != FL_NORMAL_SIZE) {
        lastFontSize = FL_NORMAL_SIZE;
        labelsize(FL_NORMAL_SIZE);
        for (Fl_Widget* wdg : {static_cast<Fl_Widget*>(frameRateLabel), static_cast<Fl_Widget*>(requestsButton),
                               static_cast<Fl_Widget*>(statusLabel), static_cast<Fl_Widget*>(serverTextLabel),
                               static_cast<Fl_Widget*>(versionLabel), static_cast<Fl_Widget*>(productLabel),
                               static_cast<Fl_Widget*>(processIdLabel), static_cast<Fl_Widget*>(databaseLabel),
                               static_cast<Fl_Widget*>(serverLabel)})
            wdg->labelsize(FL_NORMAL_SIZE);
        statusBar->relayout();
    }
}

void ClientMainWindow::updateConnectionLabels()
{
    stateTick = frameTick;
    SetGuiTitle(serverAgentName.c_str());
    seenStateChangeNo = connectionStateChangeNo;

    adt::StringBuffer database;
    adt::StringBuffer serverVersion;
    if (agentServerVersionNumber != 0) {
        appendVersion(serverVersion, agent_server_version.major, agent_server_version.minor,
                      agent_server_version.build, agent_server_version.letters, agent_server_version.revision);
        database << "/" << serverVersion;
    }
    database << "  бд: \"" << serverAgentName << "\"";
    databaseLabel->copy_label(database.c_str());

    adt::StringBuffer log;
    log << "connectToServer: client v";
    appendVersion(log, core::app_version.major, core::app_version.minor, core::app_version.build,
                  core::app_version.letters, core::app_version.revision);
    if (agentServerVersionNumber != 0)
        log << " agent v" << serverVersion;
    adt::WriteLog(adt::Info, log.c_str());

    adt::StringBuffer server;
    server << " " << application::serverName();
    if (serverAgentProcessId)
        server << " [" << serverAgentProcessId << "]";
    serverLabel->copy_label(server.c_str());
    statusBar->relayout();
}

void ClientMainWindow::destroyLoginUi()
{
    if (loginStateWindow) {
        Fl::delete_widget(loginStateWindow);
        loginStateWindow = nullptr;
        gui::damage_viewport();
    }
    if (launchPanel)
        mainWindowParts().launchPanelLogin(launchPanel, serverAgentName);
    if (loginWindow) {
        Fl::delete_widget(loginWindow);
        loginWindow = nullptr;
    }
    if (launchPanel) {
        Fl::delete_widget(launchPanel);
        launchPanel = nullptr;
    }
}

void ClientMainWindow::showLoginStateWindow()
{
    if (!loginStateWindow)
        loginStateWindow = mainWindowParts().createLoginStateWindow();
    if (loginStateWindow && !loginStateWindow->visible()) {
        loginStateWindow->showModal(nullptr, cancelLoginCallback);
        gui::damage_viewport();
    }
}

void ClientMainWindow::openFirstTab()
{
    loginAttempted = true;
    firstTabOpened = true;
    Fl_Widget* first = nullptr;
    if (MainWindow::runRQLmode && (first = mainWindowParts().createRunRqlTab())) {
        tabs->add_tab(first, "Запуск трассы запросов", nullptr, 2151);
        tabs->activate_tab(first);
    } else if (showDebugTab && (first = mainWindowParts().createDebugTab())) {
        tabs->add_tab(first, "Отладка", nullptr, 3298);
        tabs->activate_tab(first);
    } else if (nodeActivation.nodeId != 0) {
        activateNodeByUrl(nodeActivation.take());
    } else if (isTreeBrowserEnabled() || cmdParamGotoNodeId != 0) {
        initMtdTreeTab();
        if (cmdParamGotoNodeId != 0) {
            activateDefaultTab();
            mainWindowParts().mtdTreeShowNode(metadataTreeTab, cmdParamGotoNodeId, false);
            cmdParamGotoNodeId = 0;
        }
    }
}

void ClientMainWindow::activeTabChanged()
{
    Fl_Widget* active = tabs->active_tab();
    if (active == lastActiveTab)
        return;
    const int before = statusButtons->children();
    for (int i = statusButtons->children(); i-- > 0;)
        statusButtons->remove(i);
    lastActiveTab = active;
    if (active)
        tabs->prepareStatusBar(active);
    if (statusButtons->children() != before) {
        statusButtons->updateSizes();
        const int height = std::max(statusButtons->h() + statusBar->client_dh() - 1, 20);
        statusBar->size(statusBar->w(), height);
        contentLayer->resize(0, 0, w(), h() - height);
        statusBar->position(0, h() - height);
    }
}

void ClientMainWindow::connectedStep(bool& ended)
{
    ended = false;
    if (connectionStateChangeNo != seenStateChangeNo)
        updateConnectionLabels();

    // Busy: a modal window with scripts, or the active tab, or forms being made.
    const bool wasBusy = busy;
    bool nowBusy;
    if (gui::modal_window())
        nowBusy = false;
    else if (auto* form = dynamic_cast<TopForm*>(tabs->active_tab()))
        nowBusy = form->scriptIsRunning();
    else
        nowBusy = hasCreatingTopForms();
    if (nowBusy && !wasBusy)
        busySince = frameTick;
    busy = nowBusy;
    statusColor = busy ? static_cast<int>(0x80000000u) : 37;

    if (loginStateWindow || loginWindow || launchPanel)
        destroyLoginUi();

    if (!loginAttempted) {
        loginAttempted = true;
        if (core::needClientUpdate())
            clientUpdate = adt::SharedPtr<core::ClientUpdateProcess>(new core::ClientUpdateProcess());
    }
    if (clientUpdate) {
        hadEvents = true;
        const int r = clientUpdate->process();
        if (r == 1) {
            clientUpdate = nullptr;
            quit(core::ruleImmediate);
            ended = true;
            return;
        }
        if (r == 2) {
            updateCursor();
            updateLoader();
            ended = true;
            return;
        }
        clientUpdate = nullptr;
        if (serverConnection && (serverConnection->updateFlags() & 1)) {
            serverConnection->logout();
            serverConnection->close();
            serverConnection = nullptr;
            serverConnectionHolder.reset();
            serverName = serverAgentName = userName = adt::LongString();
            loginAttempted = false;
            ended = true;
            return;
        }
    }

    if (!initStarted) {
        initStarted = true;
        initProcess = adt::SharedPtr<InitializeProcess>(new InitializeProcess(0));
    }
    if (initProcess) {
        if (initProcess->process() == 1) {
            updateCursor();
            updateLoader();
            ended = true;
            return;
        }
        initProcess = nullptr;
    }

    if (!tabs->widget()->visible()) {
        tabs->widget()->show();
        tabs->showTabLine(true);
        gui::damage_viewport();
    }
    if (!firstTabOpened)
        openFirstTab();
    designerStubsPending = false;
    activeTabChanged();
    if (!imTimerArmed)
        setImTimer();

    const int pages = tabs->pageCount();
    if (pages > 0) {
        tabCountMark = pages;
    } else if (tabCountMark == 0) {
        checkClose();
    } else if (!creatingTopForm && pendingTopForms.count() == 0 && scriptModules.count() == 0) {
        tabCountMark = 0;
        initProcess = adt::SharedPtr<InitializeProcess>(new InitializeProcess(1));
    }
    frameRateLabel->labelcolor(static_cast<Fl_Color>(statusColor));
}

void ClientMainWindow::failedStep(int state)
{
    if (state == 7)
        loginAttempted = false;
    statusColor = 88;
    gui::damage_viewport();
    if (connectionStateChangeNo != seenStateChangeNo) {
        seenStateChangeNo = connectionStateChangeNo;
        stateTick = frameTick;
    }
    if (loginAttempted) {
        showLoginStateWindow();
        return;
    }
    serverConnection->stop();
    adt::LongString text, detail;
    unsigned code = 0;
    serverConnection->getErrorMessage(text, detail, code);
    adt::WriteLog(adt::Err, text.c_str());
    if (!detail.IsEmpty())
        adt::WriteLog(adt::Err, detail.c_str());
    if (batchMode) {
        applicationExitCode = batchExitCode(code);
        core::hooks::errorDialog(text.c_str(), detail.c_str(), false);
        quit(core::ruleImmediate);
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    } else if (!launchPanelOnMainWindow || !mainWindowParts().createLaunchPanel) {
        core::hooks::errorDialog(text.c_str(), detail.c_str(), false);
    } else {
        // The launch panel shows the state itself; the plain build has none.
        if (!launchPanel)
            core::hooks::errorDialog(text.c_str(), detail.c_str(), false);
    }
}

void ClientMainWindow::idleBranch()
{
    requestsButton->deactivate();
    requestsButton->labelcolor(0);
    if (loginAttempted && serverConnection) {
        if (frameTick - stateTick > RECONNECT_PAUSE_MS - 1) {
            stateTick = frameTick;
            gui::damage_viewport();
            loginAttempted = serverConnection->reconnect();
            showLoginStateWindow();
        }
        return;
    }
    if (loginAttempted)
        return;
    if (launchPanelOnMainWindow) {
        if (!launchPanel && !gui::modal_window()) {
            if (!httpSessionId.IsEmpty() || !showLoginDialog) {
                if (!serverConnection)
                    mainWindowParts().processLogin();
            } else if ((launchPanel = mainWindowParts().createLaunchPanel())) {
                contentLayer->add(launchPanel);
                launchPanel->resize(contentLayer->x(), contentLayer->y(), contentLayer->w(), contentLayer->h());
                gui::damage_viewport();
            }
        }
        return;
    }
    if (loginWindow)
        return;
    if (!gui::modal_window()) {
        contentLayer->resizable(nullptr);
        tabs->showTabLine(false);
        if (!httpSessionId.IsEmpty() || !showLoginDialog) {
            if (!serverConnection)
                mainWindowParts().processLogin();
        } else if ((loginWindow = mainWindowParts().createLoginWindow())) {
            loginWindow->callback(callbackCloseLogin);
            loginWindow->showModal(nullptr, nullptr);
        }
    }
}

void ClientMainWindow::mainLoop()
{
    if (test::needRunTest && test::debugSlowDownFeature)
        adt::Sleep(100);
    painted = hadEvents = false;
    loopHooks().guiStep(painted, hadEvents);
    // Widgets handed to Fl::delete_widget go here; the SDL step does not do it.
    Fl::do_widget_deletion();
    if (fl_quit && !closeQueryActive)
        queryClose();
    updateStatusTexts();

    if (loginStateWindow && mainWindowParts().loginStateProcessing(loginStateWindow)) {
        busy = false;
        return;
    }
    if (loginStateWindow && !loginStateWindow->visible()) {
        loginStateWindow->showModal(nullptr, cancelLoginCallback);
        gui::damage_viewport();
    }

    bool stepBusy = false;
    bool toB = false;
    const bool connected = !helpMode && serverConnection &&
                           (serverConnection->state() == MainLoopIteration::Initializing ||
                            serverConnection->state() == MainLoopIteration::Running);
    if (connected) {
        if (launchPanel)
            mainWindowParts().launchPanelConnectionState(launchPanel);
        const int state = serverConnection->getConnectionState();
        if (state == CS_CLOSED) {
            statusColor = 47;
            requestsButton->deactivate();
            statusButtons->deactivate();
            if (serverConnection->isKilledByServer() && !killedDialog) {
                stateTick = frameTick;
                killedDialog = mainWindowParts().confirm(
                    "ВЕЛТ-клиент (средства администрирования)",
                    "Вы отключены от сервера администратором. Дальнейшая работа не возможна.", "Закрыть", nullptr, 0);
                if (killedDialog) {
                    killedDialog->showModal(nullptr, killedCallback);
                } else {
                    core::Signal none;
                    killedCallback(none);
                }
            }
            idleBranch();
        } else if (state == CS_CONNECTED) {
            bool ended = false;
            connectedStep(ended);
            if (ended)
                return;
            stepBusy = busy;
        } else if (state == 6 || state == 7) {
            failedStep(state);
            idleBranch();
        } else {
            statusColor = 47;
            toB = true;
        }
    } else if (agentManagerConsoleMode) {
        // The agent-manager console: its tab stands while the run goes on.
        const bool ending = quitRequested_ && (exitRule_ == core::ruleImmediate || requests_to_send.isEmpty());
        if (formCache.isEmpty() && !ending && !consoleTabMissing) {
            if (Fl_Widget* console = mainWindowParts().createConsoleTab()) {
                tabs->widget()->show();
                tabs->showTabLine(true);
                tabs->add_tab(console, console->label() ? console->label() : "", callbackCloseForm, 0);
                tabs->activate_tab(console);
                gui::damage_viewport();
            } else {
                consoleTabMissing = true;
            }
        }
        frameRateLabel->labelcolor(static_cast<Fl_Color>(statusColor));
    } else if (!installFile.IsEmpty()) {
        if (!installerPanel && !(quitRequested_ && exitRule_ == core::ruleImmediate)) {
            if (quitRequested_) {
                toB = true;
            } else if ((installerPanel = mainWindowParts().createInstallerPanel(installFile))) {
                contentLayer->add(installerPanel);
                installerPanel->resize(contentLayer->x(), contentLayer->y(), contentLayer->w(), contentLayer->h());
                adt::StringBuffer title;
                title << "Установка " << (installerPanel->label() ? installerPanel->label() : "");
                SetGuiTitle(title.c_str());
                if (statusBar->visible())
                    showStatusBar(false);
            }
        }
        frameRateLabel->labelcolor(static_cast<Fl_Color>(statusColor));
    } else {
        statusColor = 47;
        if (helpMode)
            toB = true;
        else
            idleBranch();
    }
    if (toB) {
        requestsButton->activate();
        requestsButton->labelcolor(static_cast<Fl_Color>(statusColor));
    }

    // F
    if (loginWindow) {
        contentLayer->resizable(nullptr);
        tabs->showTabLine(false);
    }
    if (helpMode && !helpShown) {
        helpShown = true;
        adt::LongString folder, topic;
        parseHelpFolderTopic(helpModeTopic, folder, topic);
        showHelp(folder, topic);
        tabs->widget()->show();
        tabs->showTabLine(true);
        gui::damage_viewport();
    }
    statusLabel->labelcolor(static_cast<Fl_Color>(statusColor));
    busy = stepBusy;
    mainWindowParts().updateAsyncErrorWindow();
    updateCursor();
    updateLoader();
}
