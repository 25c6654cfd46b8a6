// The plain defaults of the main window's parts: a tab set of this program, a metadata
// tree placeholder, the direct login from the command-line data, and no dialogs.
#include "main_window_parts.h"

#include "main.h"

#include "net/ClientUpdate.h"
#include "net/ServerConnection.h"

#include "core/AppVersion.h"
#include "core/ConnectionParams.h"
#include "core/Hooks.h"
#include "core/NetTask.h"

#include "gui/gui_group.h"
#include "gui/gui_main_window.h"
#include "gui/gui_label.h"
#include "gui/gui_system.h"
#include "gui/gui_window.h"

#include "adt/adt_hooks.h"
#include "adt/adt_log.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Pages stacked in one group with a line of captions above them; only the active page
// is shown.
class PlainTabs : public gui::Group, public MainTabs {
public:
    static constexpr int LINE_H = 28;

    PlainTabs() : gui::Group(nullptr, gui::wsPanel) { box(FL_FLAT_BOX); }

    Fl_Group* widget() override { return this; }

    void add_tab(Fl_Widget* page, const char* caption, CloseCallback close, int imageId) override
    {
        if (!page)
            return;
        Entry e{page, caption ? caption : "", close, imageId};
        if (e.caption.empty())
            e.caption = "Дерево метаданных";
        size_t at = _pages.size();
        const int active = indexOf(_active);
        if (active >= 0)
            at = static_cast<size_t>(active) + 1;
        _pages.insert(_pages.begin() + static_cast<long>(at), e);
        add(page);
        place(page);
        page->hide();
        if (!_active)
            activate_tab(page);
        redraw();
    }
    bool activate_tab(Fl_Widget* page) override
    {
        if (indexOf(page) < 0)
            return false;
        if (_active && _active != page)
            _active->hide();
        _active = page;
        place(page);
        page->show();
        gui::damage_viewport();
        redraw();
        return true;
    }
    Fl_Widget* active_tab() override { return _active; }
    void get_tabs(adt::Array<Fl_Widget*, true>& pages) override
    {
        pages.clear();
        for (const Entry& e : _pages)
            pages.pushBack(e.page);
    }
    int pageCount() override { return static_cast<int>(_pages.size()); }
    void remove_tab(Fl_Widget* page) override
    {
        const int i = indexOf(page);
        if (i < 0)
            return;
        _pages.erase(_pages.begin() + i);
        remove(page);
        if (_active == page) {
            _active = nullptr;
            if (!_pages.empty())
                activate_tab(_pages[static_cast<size_t>(i > 0 ? i - 1 : 0)].page);
        }
        gui::damage_viewport();
    }
    void replace_tab(Fl_Widget* old, Fl_Widget* page, const char* caption, CloseCallback close, int imageId) override
    {
        const int i = indexOf(old);
        if (i < 0) {
            add_tab(page, caption, close, imageId);
            return;
        }
        const bool wasActive = _active == old;
        _pages[static_cast<size_t>(i)] = Entry{page, caption ? caption : "", close, imageId};
        remove(old);
        add(page);
        place(page);
        page->hide();
        if (wasActive) {
            _active = nullptr;
            activate_tab(page);
        }
    }
    void substitution_tab(Fl_Widget* old, Fl_Widget* page, const char* caption, CloseCallback close,
                          int imageId) override
    {
        const int i = indexOf(old);
        if (i < 0) {
            add_tab(page, caption, close, imageId);
            return;
        }
        _stack.push_back(_pages[static_cast<size_t>(i)]);
        _stackOwner.push_back(page);
        const bool wasActive = _active == old;
        _pages[static_cast<size_t>(i)] = Entry{page, caption ? caption : "", close, imageId};
        old->hide();
        add(page);
        place(page);
        page->hide();
        if (wasActive) {
            _active = nullptr;
            activate_tab(page);
        }
    }
    void pop_tab(Fl_Widget* page) override
    {
        for (size_t s = _stackOwner.size(); s-- > 0;) {
            if (_stackOwner[s] != page)
                continue;
            const int i = indexOf(page);
            Entry back = _stack[s];
            _stack.erase(_stack.begin() + static_cast<long>(s));
            _stackOwner.erase(_stackOwner.begin() + static_cast<long>(s));
            if (i >= 0) {
                const bool wasActive = _active == page;
                _pages[static_cast<size_t>(i)] = back;
                remove(page);
                if (wasActive) {
                    _active = nullptr;
                    activate_tab(back.page);
                }
            }
            return;
        }
        remove_tab(page);
    }
    bool can_pop_tab(Fl_Widget* page) override
    {
        for (Fl_Widget* w : _stackOwner)
            if (w == page)
                return true;
        return false;
    }
    adt::LongString get_title(Fl_Widget* page) override
    {
        const int i = indexOf(page);
        return i < 0 ? adt::LongString() : adt::LongString(_pages[static_cast<size_t>(i)].caption.c_str());
    }
    void set_title(Fl_Widget* page, const char* title) override
    {
        const int i = indexOf(page);
        if (i >= 0)
            _pages[static_cast<size_t>(i)].caption = title ? title : "";
        redraw();
    }
    void do_first(Fl_Widget* page, bool activate) override
    {
        const int i = indexOf(page);
        if (i < 0)
            return;
        Entry e = _pages[static_cast<size_t>(i)];
        _pages.erase(_pages.begin() + i);
        _pages.insert(_pages.begin(), e);
        if (activate)
            activate_tab(page);
    }
    bool isPage(Fl_Widget* w) override { return indexOf(w) >= 0; }
    void showTabLine(bool show) override
    {
        if (_lineShown == show)
            return;
        _lineShown = show;
        if (_active)
            place(_active);
        redraw();
    }
    bool tabLineVisible() override { return _lineShown; }

    void resize(int x, int y, int w, int h) override
    {
        Fl_Widget::resize(x, y, w, h);
        for (const Entry& e : _pages)
            place(e.page);
    }
    void layout() override
    {
        for (const Entry& e : _pages)
            place(e.page);
        Fl_Group::layout();
    }
    void draw() override
    {
        fl_color(FL_BACKGROUND_COLOR);
        fl_rectf(x(), y(), w(), h());
        if (_lineShown) {
            fl_color(fl_rgb_color(232, 236, 241));
            fl_rectf(x(), y(), w(), LINE_H);
            fl_font(FL_HELVETICA, 13);
            int left = x() + 4;
            _captionRects.clear();
            for (const Entry& e : _pages) {
                const std::string text = shortCaption(e.caption);
                int tw = 0, th = 0;
                fl_measure(text.c_str(), tw, th);
                const int bw = tw + 24 + (e.close ? 16 : 0);
                const bool active = e.page == _active;
                fl_color(active ? FL_WHITE : fl_rgb_color(218, 223, 230));
                fl_rectf(left, y() + 4, bw, LINE_H - 4);
                fl_color(fl_rgb_color(66, 165, 245));
                if (active)
                    fl_rectf(left, y() + 4, bw, 2);
                fl_color(FL_BLACK);
                fl_draw(text.c_str(), left + 12, y() + LINE_H - 9);
                if (e.close) {
                    fl_color(fl_rgb_color(120, 120, 120));
                    fl_draw("×", left + bw - 18, y() + LINE_H - 9);
                }
                _captionRects.push_back({left, bw});
                left += bw + 2;
            }
        }
        if (_active) {
            fl_push_clip(x(), y() + lineHeight(), w(), h() - lineHeight());
            draw_child(*_active);
            fl_pop_clip();
        }
    }
    int handle(int event) override
    {
        if (event == FL_PUSH && _lineShown && Fl::event_y() < y() + LINE_H && Fl::event_y() >= y()) {
            for (size_t i = 0; i < _captionRects.size() && i < _pages.size(); ++i) {
                const int left = _captionRects[i].first, bw = _captionRects[i].second;
                if (Fl::event_x() < left || Fl::event_x() >= left + bw)
                    continue;
                Entry e = _pages[i];
                if (e.close && Fl::event_x() >= left + bw - 20)
                    e.close(this, e.page);
                else
                    activate_tab(e.page);
                return 1;
            }
            return 1;
        }
        if (_active && _active->visible())
            return send(_active, event);
        return 0;
    }

private:
    struct Entry {
        Fl_Widget* page;
        std::string caption;
        CloseCallback close;
        int imageId;
    };

    static std::string shortCaption(const std::string& text)
    {
        // At most 20 characters on the button.
        size_t chars = 0, i = 0;
        while (i < text.size() && chars < 20) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            ++chars;
        }
        return i < text.size() ? text.substr(0, i) + "…" : text;
    }
    int lineHeight() const { return _lineShown ? LINE_H : 0; }
    int send(Fl_Widget* w, int event)
    {
        return w->handle(event);
    }
    void place(Fl_Widget* page)
    {
        page->resize(x(), y() + lineHeight(), w(), h() - lineHeight());
    }
    int indexOf(Fl_Widget* w) const
    {
        for (size_t i = 0; i < _pages.size(); ++i)
            if (_pages[i].page == w)
                return static_cast<int>(i);
        return -1;
    }

    std::vector<Entry> _pages;
    std::vector<Entry> _stack;
    std::vector<Fl_Widget*> _stackOwner;
    std::vector<std::pair<int, int>> _captionRects;
    Fl_Widget* _active = nullptr;
    bool _lineShown = true;
};

// Stands in for the metadata tree until it lands: the database name on an empty page.
class TreePlaceholder : public gui::Group {
public:
    TreePlaceholder() : gui::Group(nullptr, gui::wsPanel)
    {
        box(FL_FLAT_BOX);
        color(FL_WHITE);
    }
    void draw() override
    {
        fl_color(FL_WHITE);
        fl_rectf(x(), y(), w(), h());
        fl_font(FL_HELVETICA, 14);
        fl_color(fl_rgb_color(60, 60, 60));
        adt::StringBuffer text;
        text << "Дерево метаданных";
        if (!serverAgentName.IsEmpty())
            text << ": " << serverAgentName;
        fl_draw(text.c_str(), x() + 16, y() + 28);
        Fl_Group::draw_children();
    }
};

MainTabs* plainTabs() { return new PlainTabs(); }
Fl_Group* treePlaceholder() { return new TreePlaceholder(); }
void noShowNode(Fl_Widget*, double, bool) {}
double noCurrentNode(Fl_Widget*) { return 0; }

// The direct login with the data of the command line (the login subsystem replaces it).
void directLogin()
{
    if (serverConnection)
        return;
    core::ConnectionParams params;
    params.serverAddress = serverName;
    params.agentName = serverAgentName;
    params.userName = userName;
    params.password = userPassword;
    if (currentADLogin)
        params.flags |= core::ConnectionParams::SingleSignOn;
    if (packTrafficCmdOption)
        params.flags |= core::ConnectionParams::PackTraffic;
    params.clientVersion[0] = static_cast<uint32_t>(core::app_version.major);
    params.clientVersion[1] = static_cast<uint32_t>(core::app_version.minor);
    params.clientVersion[2] = static_cast<uint32_t>(core::app_version.build);
    params.clientVersion[3] = static_cast<uint32_t>(core::app_version.revision);
    params.clientChannel = core::app_version.letters;
    serverConnectionHolder.reset(new ServerConnection());
    serverConnection = serverConnectionHolder.get();
    serverConnection->connect(&params);
    serverConnection->start();
}

Fl_Widget* noPanel() { return nullptr; }
void noPanelState(Fl_Widget*) {}
void noPanelLogin(Fl_Widget*, const adt::LongString&) {}
gui::Window* noWindow() { return nullptr; }
bool notProcessing(gui::Window*) { return false; }
void noAskClose(gui::Window*) {}
gui::Window* noConfirmClose(const char*) { return nullptr; }
gui::Window* noConfirm(const char*, const char*, const char*, const char*, int) { return nullptr; }
gui::Window* noMessageBox(const char* title, const char* text, unsigned)
{
    adt::StringBuffer b;
    b << title << ": " << text;
    adt::WriteLog(adt::Info, b.c_str());
    return nullptr;
}
void logWarning(const char* text, const char* detail) { core::hooks::errorDialog(text, detail, false); }
void logAlert(const char* text) { adt::WriteLog(adt::Info, text); }
void nothing() {}
bool notAutoClosable(gui::Window*) { return false; }
core::NetTask* noLauncher(double, int) { return nullptr; }
core::NetTask* noDocumentLauncher(double, int, int) { return nullptr; }
core::NetTask* noActivationLauncher(const core::NodeActivation&) { return nullptr; }
Fl_Widget* noTab() { return nullptr; }
bool taggedDocument(const adt::MemoryBuffer& content)
{
    static const unsigned char signature[] = {201, 6, 't', 'i', 'o', 0, 1, 0};
    return content.Size() >= sizeof signature && std::memcmp(content.Data(), signature, sizeof signature) == 0;
}
Fl_Widget* noHelpTab(adt::MemoryBuffer&, const adt::LongString&) { return nullptr; }
void noDiagnostics(adt::StringBuffer&) {}
bool noExport(const adt::LongString&) { return false; }
void noMemoryText(adt::StringBuffer& out) { out << "-"; }
bool noScriptJobs() { return false; }
int noStartupTasks() { return 0; }
void noSystemEvent(Fl_Widget*, int, int) {}
void deletePage(Fl_Widget* page)
{
    if (mainWindow)
        mainWindow->tabDestroing(page);
    Fl::delete_widget(page);
}
void noMessage(ImMessage*) {}
Fl_Widget* noInstaller(const adt::LongString&) { return nullptr; }

} // namespace

MainWindowParts defaultMainWindowParts()
{
    MainWindowParts p{};
    p.createTabs = plainTabs;
    p.createMtdTreeTab = treePlaceholder;
    p.mtdTreeShowNode = noShowNode;
    p.mtdTreeCurrentNode = noCurrentNode;
    p.processLogin = directLogin;
    p.createLaunchPanel = noPanel;
    p.launchPanelConnectionState = noPanelState;
    p.launchPanelLogin = noPanelLogin;
    p.createLoginWindow = noWindow;
    p.createLoginStateWindow = noWindow;
    p.loginStateProcessing = notProcessing;
    p.loginStateAskClose = noAskClose;
    p.confirmClose = noConfirmClose;
    p.confirm = noConfirm;
    p.createMessageBox = noMessageBox;
    p.warningDialog = logWarning;
    p.alertDialog = logAlert;
    p.updateAsyncErrorWindow = nothing;
    p.isAutoClosableWindow = notAutoClosable;
    p.objectLauncherTask = noLauncher;
    p.objectLauncherDocumentTask = noDocumentLauncher;
    p.activationLauncherTask = noActivationLauncher;
    p.createRunRqlTab = noTab;
    p.createDebugTab = noTab;
    p.isDocument = taggedDocument;
    p.createHelpTab = noHelpTab;
    p.closePage = deletePage;
    p.checkNotifications = nothing;
    p.instantMessage = noMessage;
    p.systemEvent = noSystemEvent;
    p.createConsoleTab = noTab;
    p.createInstallerPanel = noInstaller;
    p.diagInfoAppendInto = noDiagnostics;
    p.diagInfoExportToFile = noExport;
    p.memoryDescription = noMemoryText;
    p.hasScriptJobs = noScriptJobs;
    p.startupTaskCount = noStartupTasks;
    return p;
}

MainWindowParts& mainWindowParts()
{
    static MainWindowParts parts = defaultMainWindowParts();
    static const adt::HookRegistrar registrar(parts, "MainWindowParts");
    return parts;
}

void resetMainWindowParts()
{
    mainWindowParts() = defaultMainWindowParts();
}
