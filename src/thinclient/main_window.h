#pragma once
// The program's main window: the content layer with the tab widget, the status bar, the
// connection state machine stepped once per main-loop turn, the post-login
// initialisation, tabs of every kind, closing, menus, help and the About window.

#include "main_window_forms.h"
#include "main_window_parts.h"

#include "gui/gui_group.h"
#include "gui/gui_main_window.h"
#include "gui/gui_scroll.h"

#include "core/NetTask.h"

#include "adt/adt_array.h"
#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace paint {
class OffScreen;
}
namespace gui {
class PopupMenu;
class Label;
class Button;
class Navigator;
class Window;
} // namespace gui
namespace core {
class ClientUpdateProcess;
}
class AboutWindow;
class AskNewPasswordDialog;

// The layer that holds the tab widget; windows drawn inside the application window are
// children of the main window above it, and the layer scrolls them when they reach out.
class MainWindowLayer : public gui::Group, public gui::Scrollable {
public:
    class ScrollSize : public gui::ClientSize {
    public:
        explicit ScrollSize(MainWindowLayer* layer) : _layer(layer) {}
        int client_dx() const override { return 0; }
        int client_dy() const override { return 0; }
        int client_dw() const override { return 0; }
        int client_dh() const override { return 0; }
        void client_rect(int& x, int& y, int& w, int& h) const override;
        void resizable_rect(int& x, int& y, int& w, int& h, int& minW, int& minH) override;
        Fl_Group* getParentGroup() const override { return nullptr; }
        bool is_below_mouse() const override;

    private:
        MainWindowLayer* _layer;
    };

    MainWindowLayer();
    int client_dy() const override { return 0; }
    int client_dw() const override;
    int client_dh() const override;
    void doHorzScroll(int pos) override;
    void doVertScroll(int pos) override;

    void updateScrolls(bool checkFit);
    void scrollRect(int& left, int& top, int& right, int& bottom) const;
    void doScroll(int dx, int dy);
    int barThickness() const;
    bool horzBarShown() const;
    bool vertBarShown() const;
    int originX() const { return _originX; }
    int originY() const { return _originY; }
    ScrollSize& scrollSize() { return _scrollSize; }

private:
    template <class F>
    void forEachFloating(F f) const;

    int _originX = 0;
    int _originY = 0;
    ScrollSize _scrollSize{this};
};

// The status bar: painted through an off-screen buffer only by the main window; its
// items give way from the end of their list when the bar is too narrow.
class DoubleGroup : public gui::Group {
public:
    DoubleGroup(Fl_Group* parent, gui::WidgetSize size);
    ~DoubleGroup() override;
    void layout() override;
    void draw() override {}
    int handle(int) override { return 0; }
    void paint();
    // The items in the order they give way, and where they sit: from the left end in
    // child order, and ending at the right end in child order.
    adt::Array<Fl_Widget*, true> items;
    adt::Array<Fl_Widget*, true> leftItems;
    adt::Array<Fl_Widget*, true> rightItems;

private:
    adt::UniquePtr<paint::OffScreen> _buffer;
};

// The main window's help topics: documents read from the help archives beside the
// executable, cached by folder and topic.
struct HelpItem : adt::RcObject {
    adt::LongString key;
    adt::MemoryBuffer content;
};

class ClientMainWindow : public MainWindow, public gui::ScrollableDelegate, public core::RequestCallback {
public:
    ClientMainWindow();
    ~ClientMainWindow() override;

    // Widget.
    void draw() override;
    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;
    void layout() override;
    int delegateScrollHandle(int event) override;
    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

    // The run.
    void mainLoop() override;
    void queryClose() override;
    bool isCloseQueryActive() const override { return closeQueryActive; }
    void waitCloseQuery();
    void checkClose() override;
    static void checkClose(void* data);
    void updateCursor() override;
    void updateLoader();
    static void cancelLoginCallback(core::Signal& signal);
    static void callbackCloseLogin(Fl_Widget*, void*);

    // Status bar, full screen, layout.
    void showStatusBar(bool show) override;
    void setStatusBarServerInfo(const adt::LongString& text) override;
    void setStatusBarButtons(adt::Array<gui::NavigatorButton*, true> buttons) override;
    void updateFullScreenMode(int state) override;
    void setDrawClickPoint(int x, int y) override { testClickX = x, testClickY = y; }
    int testHandle(int event) override;

    // Tabs.
    void initMtdTreeTab() override;
    void activateDefaultTab() override;
    void tryRepeatInitMtdTree() override;
    void showNode(double nodeId) override;
    void setTreeBrowserEnabled(bool enabled) override;
    void executeNode(double nodeId, int mode) override;
    bool activateRuntimeTab(double nodeId, double runNodeId, int nodeType) override;
    void executeDocumentNode(double nodeId, int mode, int position) override;
    void executeClientActivateNode(double nodeId, bool newInstance, adt::LongString windowKey) override;
    void activateNodeByUrl(core::NodeActivation&& activation) override;
    bool checkNodeActivationReadiness() override { return hasCreatingTopForms(); }
    bool showFormWithWindowKey(const adt::LongString& key) override;
    Fl_Widget* formWithWindowKey(const adt::LongString& key, double nodeId) override;
    bool showTab(Fl_Widget* page) override;
    void popTab(Fl_Widget* page) override;
    bool canPopTab(Fl_Widget* page) override;
    void tabDestroing(Fl_Widget* page) override;
    Fl_Widget* activeTab() override;
    Fl_Widget* currentVisibleTab() override;
    void createHelpDocumentTabContent(adt::MemoryBuffer& content, adt::LongString topic) override;

    // Form tabs.
    TopForm* addTopForm(TopForm* tab);
    void freeTopForm(TopForm* tab);
    void waitCreateForm();
    static void waitCreateFormTimeout(void* data);
    bool hasCreatingTopForms() override;
    bool isTopFormCreating(Fl_Widget* widget) override;
    void registerScriptModule(forms::ScriptModule* module) override;
    void unregisterScriptModule(forms::ScriptModule* module) override;
    bool hasScriptModules() const override { return scriptModules.count() != 0; }

    // Help.
    void showHelp(adt::LongString folder, adt::LongString topic) override;
    static void parseHelpFolderTopic(adt::LongString text, adt::LongString& folder, adt::LongString& topic);
    void loadAwaitingTopics();

    // Menus and commands.
    void getMainMenuItems(adt::Array<gui::MenuItem, false>& items) override;
    static void requestsCallback(Fl_Widget*, void*);
    void showAbout() override;
    void closeAbout();
    static void closeAboutCallback(core::Signal& signal);
    void switchToZEVorazid() override;
    void setImTimer();
    static void imTimerTimeout(void* data);
    void checkImMessage() override;

    // Members, in the order of their roles.
    int closeQueryResult = 3;
    adt::UniquePtr<gui::Window> closeConfirmDialog;
    std::map<std::string, adt::SharedPtr<HelpItem>> helpItems;
    std::deque<adt::LongString> awaitingTopics;
    adt::LongString helpFolder;
    adt::LongString currentTopic;
    FormCache formCache;
    MainWindowLayer* contentLayer = nullptr;
    DoubleGroup* statusBar = nullptr;
    gui::Label* trafficLabel = nullptr;
    gui::Label* statusLabel = nullptr;
    gui::Label* frameRateLabel = nullptr;
    gui::Navigator* statusButtons = nullptr;
    Fl_Widget* lastActiveTab = nullptr;
    gui::Label* serverTextLabel = nullptr;
    gui::Label* versionLabel = nullptr;
    gui::Label* productLabel = nullptr;
    gui::Label* processIdLabel = nullptr;
    gui::Label* databaseLabel = nullptr;
    gui::Label* serverLabel = nullptr;
    gui::Button* requestsButton = nullptr;
    std::unique_ptr<MainTabs> tabs;
    bool closeQueryActive = false;
    bool painted = false;
    bool hadEvents = false;
    bool busy = false;
    uint32_t busySince = 0;
    adt::SharedPtr<InitializeProcess> initProcess;
    int tabCountMark = 0;
    bool initStarted = false;
    bool firstTabOpened = false;
    bool helpShown = false;
    bool designerStubsPending = true;
    bool imTimerArmed = false;
    bool fontsLoaded = false;
    Fl_Widget* launchPanel = nullptr;
    gui::Window* loginWindow = nullptr;
    adt::SharedPtr<core::ClientUpdateProcess> clientUpdate;
    bool loginAttempted = false;
    Fl_Group* metadataTreeTab = nullptr;
    int32_t seenStateChangeNo = 0;
    uint32_t stateTick = 0;
    gui::Window* loginStateWindow = nullptr;
    gui::Window* killedDialog = nullptr;
    AboutWindow* aboutWindow = nullptr;
    TopForm* creatingTopForm = nullptr;
    adt::Array<TopForm*, true> pendingTopForms;
    adt::Array<forms::ScriptModule*, true> scriptModules;
    int statusColor = 47;
    int lastFontSize = 0;
    bool inDrag = false;
    int testClickX = -1;
    int testClickY = -1;
    bool testFrameworkRunning = false;
    std::unique_ptr<gui::PopupMenu> mainMenu;
    bool consoleTabMissing = false;
    Fl_Widget* installerPanel = nullptr;

protected:
    Fl_Cursor effectiveCursor() const override;
    void closeTabPage(Fl_Widget* page, int kind) override;

private:
    void connectedStep(bool& ended);
    void failedStep(int state);
    void idleBranch();
    void withoutConnection(bool& toB, bool& toE);
    void openFirstTab();
    void updateStatusTexts();
    void updateConnectionLabels();
    void activeTabChanged();
    void destroyLoginUi();
    void showLoginStateWindow();
    void loginErrorReport();
};

// The program's main window, when the global one is it.
ClientMainWindow* clientMainWindow();

// The version as the status bar and the About window print it.
void appendVersion(adt::StringBuffer& out, int major, int minor, int build, const adt::LongString& channel,
                   int number);
