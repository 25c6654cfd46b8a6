#pragma once
// What the main window builds on from subsystems that are reached only through these
// hooks: the tab widget, the metadata-tree tab, the login user interface, system dialogs
// and the object launcher. Each has a plain default; the owning subsystem installs its
// own at start-up (installMainWindowParts in main.cpp), and tests set doubles.

#include "adt/adt_array.h"
#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

class Fl_Group;
class Fl_Widget;

namespace core {
class NetTask;
struct NodeActivation;
} // namespace core
namespace gui {
class Window;
}
class ImMessage;

// The main window's tab widget: pages in tab order, one of them active, and a tab line
// above them that can be hidden.
class MainTabs {
public:
    using CloseCallback = void (*)(Fl_Widget*, void*);

    virtual ~MainTabs() = default;
    virtual Fl_Group* widget() = 0;
    // Inserts after the active page (a metadata-tree page goes to the end).
    virtual void add_tab(Fl_Widget* page, const char* caption, CloseCallback close, int imageId) = 0;
    virtual bool activate_tab(Fl_Widget* page) = 0;
    virtual Fl_Widget* active_tab() = 0;
    virtual void get_tabs(adt::Array<Fl_Widget*, true>& pages) = 0;
    virtual int pageCount() = 0;
    virtual void remove_tab(Fl_Widget* page) = 0;
    virtual void replace_tab(Fl_Widget* old, Fl_Widget* page, const char* caption, CloseCallback close,
                             int imageId) = 0;
    virtual void substitution_tab(Fl_Widget* old, Fl_Widget* page, const char* caption, CloseCallback close,
                                  int imageId) = 0;
    virtual void pop_tab(Fl_Widget* page) = 0;
    virtual bool can_pop_tab(Fl_Widget* page) = 0;
    virtual adt::LongString get_title(Fl_Widget* page) = 0;
    virtual void set_title(Fl_Widget* page, const char* title) = 0;
    virtual void do_first(Fl_Widget* page, bool activate) = 0;
    virtual bool isPage(Fl_Widget* w) = 0;
    virtual void showTabLine(bool show) = 0;
    virtual bool tabLineVisible() = 0;
    // Lets the active tab put its buttons on the status bar.
    virtual void prepareStatusBar(Fl_Widget* page) { (void)page; }
};

struct MainWindowParts {
    // The tab widget (default: a plain tab set of this program).
    MainTabs* (*createTabs)();

    // The metadata-tree tab: created, asked to show a node, asked for its selection.
    Fl_Group* (*createMtdTreeTab)();
    void (*mtdTreeShowNode)(Fl_Widget* tab, double nodeId, bool flag);
    double (*mtdTreeCurrentNode)(Fl_Widget* tab);

    // Login: the direct login from the command-line data; the launch panel and the
    // classic login window (null when there is none); the login state window.
    void (*processLogin)();
    Fl_Widget* (*createLaunchPanel)();
    void (*launchPanelConnectionState)(Fl_Widget* panel);
    void (*launchPanelLogin)(Fl_Widget* panel, const adt::LongString& database);
    gui::Window* (*createLoginWindow)();
    gui::Window* (*createLoginStateWindow)();
    bool (*loginStateProcessing)(gui::Window* window);
    void (*loginStateAskClose)(gui::Window* window);

    // System dialogs: the exit question (null when none can be asked: counts as yes); a
    // confirmation window (result 1 first button, 7 second, 2 cancel); a message box; a
    // warning; a text shown in an alert box; the asynchronous error window's refresh.
    gui::Window* (*confirmClose)(const char* text);
    gui::Window* (*confirm)(const char* title, const char* text, const char* first, const char* second,
                            int iconType);
    gui::Window* (*createMessageBox)(const char* title, const char* text, unsigned flags);
    void (*warningDialog)(const char* text, const char* detail);
    void (*alertDialog)(const char* text);
    void (*updateAsyncErrorWindow)();
    // Modal windows that the close negotiation may close by itself.
    bool (*isAutoClosableWindow)(gui::Window* window);

    // The object launcher: a server task that opens a node by its type (null: none).
    core::NetTask* (*objectLauncherTask)(double nodeId, int mode);
    core::NetTask* (*objectLauncherDocumentTask)(double nodeId, int mode, int position);
    // The node of an URL activation with its window key, parameters and event.
    core::NetTask* (*activationLauncherTask)(const core::NodeActivation& activation);
    // The request trace and debug tabs opened first on request (null: none).
    Fl_Widget* (*createRunRqlTab)();
    Fl_Widget* (*createDebugTab)();

    // Help documents: whether a buffer holds a document of the system's format, and
    // the help tab that shows one (default: none).
    bool (*isDocument)(const adt::MemoryBuffer& content);
    Fl_Widget* (*createHelpTab)(adt::MemoryBuffer& content, const adt::LongString& topic);

    // Closes a page that is neither a form tab nor the tree (the tab caches' owners
    // install it). Default: the page is removed and deleted.
    void (*closePage)(Fl_Widget* page);
    // Notifications and the forms' message exchange: a periodic check, and one instant
    // message from the server.
    void (*checkNotifications)();
    void (*instantMessage)(ImMessage* message);
    // A system event to a tab page (forms turn event 0, the full-screen change, into their
    // script event).
    void (*systemEvent)(Fl_Widget* page, int event, int value);
    // The agent-manager console tab, and the solution installer's panel (null: none).
    Fl_Widget* (*createConsoleTab)();
    Fl_Widget* (*createInstallerPanel)(const adt::LongString& installFile);

    // Diagnostics text of the running client (About window).
    void (*diagInfoAppendInto)(adt::StringBuffer& out);
    bool (*diagInfoExportToFile)(const adt::LongString& text);
    // Memory description in the status bar.
    void (*memoryDescription)(adt::StringBuffer& out);
    // Whether script jobs are pending (status bar).
    bool (*hasScriptJobs)();
    // Start-up tasks still running (close check).
    int (*startupTaskCount)();
};

MainWindowParts& mainWindowParts();
// Restores every default (tests).
void resetMainWindowParts();
