// The main window as a widget: construction and teardown, the content layer and its
// scrolling of floating windows, the status bar, drawing, events, the cursor and full
// screen.
#include "main_window.h"

#include "about.h"
#include "main.h"
#include "main_window_init.h"

#include "net/ClientUpdate.h"

#include "net/ServerConnection.h"

#include "core/Clipboard.h"
#include "core/Constants.h"
#include "core/UserUiSettings.h"
#include "core/AppVersion.h"
#include "core/VersionInfo.h"

#include "gui/fltk/sdl_input.h"
#include "gui/gui_button.h"
#include "gui/gui_helpers.h"
#include "gui/gui_label.h"
#include "gui/gui_menu.h"
#include "gui/gui_navigator.h"
#include "gui/gui_paint_offscreen.h"
#include "gui/gui_system.h"
#include "gui/gui_top_window.h"
#include "gui/gui_window.h"

#include "common/ProductDescriptor.h"

#include "adt/adt_log.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <unistd.h>

namespace {

constexpr int STATUS_BAR_HEIGHT = 20;
constexpr unsigned WAIT_CURSOR_DELAY = 300;

gui::Label* statusLabelOf(const char* text)
{
    auto* label = new gui::Label(text, gui::wsEdit);
    return label;
}

} // namespace

ClientMainWindow* clientMainWindow()
{
    return dynamic_cast<ClientMainWindow*>(mainWindow.get());
}

void appendVersion(adt::StringBuffer& out, int major, int minor, int build, const adt::LongString& channel, int number)
{
    core::VersionInfo v;
    v.major = major;
    v.minor = minor;
    v.build = build;
    v.letters = channel;
    v.revision = number;
    core::versionText(v, out);
}

// The content layer.

void MainWindowLayer::ScrollSize::client_rect(int& x, int& y, int& w, int& h) const
{
    x = _layer->x();
    y = _layer->y();
    w = _layer->w();
    h = _layer->h();
}

void MainWindowLayer::ScrollSize::resizable_rect(int& x, int& y, int& w, int& h, int& minW, int& minH)
{
    x = y = w = h = minW = minH = 0;
}

bool MainWindowLayer::ScrollSize::is_below_mouse() const
{
    return Fl::belowmouse() == _layer;
}

MainWindowLayer::MainWindowLayer() : gui::Group(nullptr, gui::wsPanel) {}

int MainWindowLayer::barThickness() const
{
    return thickness();
}

bool MainWindowLayer::horzBarShown() const
{
    return horzNeeded();
}

bool MainWindowLayer::vertBarShown() const
{
    return vertNeeded();
}

int MainWindowLayer::client_dw() const
{
    return gui::Group::client_dw() + (vertBarShown() ? barThickness() : 0);
}

int MainWindowLayer::client_dh() const
{
    return gui::Group::client_dh() + (horzBarShown() ? barThickness() : 0);
}

template <class F>
void MainWindowLayer::forEachFloating(F f) const
{
    if (!mainWindow)
        return;
    MainWindow* w = mainWindow.get();
    for (int i = 0; i < w->children(); ++i) {
        Fl_Widget* c = w->child(i);
        if (c && c->visible() && c->type() >= 160)
            f(c);
    }
}

void MainWindowLayer::scrollRect(int& left, int& top, int& right, int& bottom) const
{
    forEachFloating([&](Fl_Widget* c) {
        const int border = dynamic_cast<gui::Window*>(c) ? static_cast<gui::Window*>(c)->borderWidth : 0;
        left = std::min(left, c->x());
        top = std::min(top, c->y());
        right = std::max(right, c->x() + c->w());
        bottom = std::max(bottom, c->y() + c->h() - border);
    });
}

void MainWindowLayer::doScroll(int dx, int dy)
{
    forEachFloating([&](Fl_Widget* c) { c->resize(c->x() - dx - _originX, c->y() - dy - _originY, c->w(), c->h()); });
}

void MainWindowLayer::updateScrolls(bool checkFit)
{
    if (!mainWindow)
        return;
    const int t = barThickness();
    int left = x(), top = y(), right = x() + w() - t, bottom = y() + h() - t;
    scrollRect(left, top, right, bottom);
    const bool horzBefore = horzBarShown(), vertBefore = vertBarShown();
    if (checkFit) {
        int fl = 0, ft = 0, fr = 0, fb = 0;
        scrollRect(fl, ft, fr, fb);
        if (w() >= fr - fl && h() >= fb - ft) {
            doScroll(0, 0);
            return;
        }
    }
    _originX = left;
    _originY = top;
    if (w() < right - left) {
        setValueChecked(-left, horzValue);
        setValueChecked(right - left, horzTotal);
        setValueChecked(w(), horzVisible);
    } else {
        horzTotal = 0;
    }
    if (h() < bottom - top) {
        setValueChecked(-top, vertValue);
        setValueChecked(bottom - top, vertTotal);
        setValueChecked(h(), vertVisible);
    } else {
        vertTotal = 0;
    }
    if (horzBefore != horzBarShown() || vertBefore != vertBarShown())
        relayout();
}

void MainWindowLayer::doHorzScroll(int pos)
{
    forEachFloating([&](Fl_Widget* c) { c->resize(c->x() - pos - _originX, c->y(), c->w(), c->h()); });
    updateScrolls(false);
}

void MainWindowLayer::doVertScroll(int pos)
{
    forEachFloating([&](Fl_Widget* c) { c->resize(c->x(), c->y() - pos - _originY, c->w(), c->h()); });
    updateScrolls(false);
    if (!vertBarShown() && Fl::pushed() == this)
        Fl::pushed(nullptr);
}

// The status bar.

DoubleGroup::DoubleGroup(Fl_Group* parent, gui::WidgetSize size) : gui::Group(parent, size) {}

DoubleGroup::~DoubleGroup() = default;

namespace {

// The width an item wants: a label or button its text, others their own width.
int naturalWidth(Fl_Widget* item)
{
    if (dynamic_cast<gui::Navigator*>(item))
        return item->w();
    const char* text = item->label() ? item->label() : "";
    fl_font(item->labelfont(), item->labelsize());
    int tw = 0, th = 0;
    if (*text)
        fl_measure(text, tw, th);
    int frame = 0;
    if (auto* c = dynamic_cast<gui::ClientSize*>(item))
        frame = c->client_dw();
    return *text ? tw + frame + 6 : 0;
}

} // namespace

void DoubleGroup::layout()
{
    if (layout_flags() & 0x9c) {
        int available = w() - client_dw();
        for (size_t i = 0; i < items.count(); ++i) {
            Fl_Widget* item = items[i];
            item->set_visible();
            item->layout();
            item->size(naturalWidth(item), item->h());
            available -= item->w();
            if (i > 0 && available < 0)
                item->clear_visible();
        }
        // Left items from the left end, right items ending at the right end; the last left
        // item (the status text) takes what is between.
        const int top = y() + client_dy(), height = h() - client_dh();
        int left = x() + client_dx();
        int right = x() + w() - (client_dw() - client_dx());
        for (size_t i = rightItems.count(); i-- > 0;) {
            Fl_Widget* item = rightItems[i];
            if (!item->visible())
                continue;
            right -= item->w();
            item->resize(right, top, item->w(), height);
        }
        for (size_t i = 0; i < leftItems.count(); ++i) {
            Fl_Widget* item = leftItems[i];
            if (!item->visible())
                continue;
            const bool last = i + 1 == leftItems.count();
            const int width = last ? std::max(right - left, 0) : item->w();
            item->resize(left, top, width, height);
            left += width;
        }
    }
    Fl_Group::layout();
}

void DoubleGroup::paint()
{
    if (!visible_r())
        return;
    damage(0x81);
    paint::OffScreenDraw scope(_buffer, *this);
    scope.setInplaceText();
    gui::set_full_color(0, 0, 0, 0);
    fl_rectf(x(), y(), w(), h());
    gui::Group::draw();
    scope.flush();
}

// The window.

ClientMainWindow::ClientMainWindow()
{
    Fl_Group::current(nullptr);
    contentLayer = new MainWindowLayer();
    statusBar = new DoubleGroup(nullptr, gui::wsPanel);
    trafficLabel = statusLabelOf("");
    statusLabel = statusLabelOf("");
    frameRateLabel = statusLabelOf("");
    statusButtons = new gui::Navigator();
    serverTextLabel = statusLabelOf("");
    versionLabel = statusLabelOf("");
    productLabel = statusLabelOf("");
    processIdLabel = statusLabelOf("");
    databaseLabel = statusLabelOf("");
    serverLabel = statusLabelOf("");
    requestsButton = new gui::Button("", 0);
    tabs.reset(mainWindowParts().createTabs());
    Fl_Group::current(nullptr);

    tabs->showTabLine(false);
    tabs->widget()->hide();
    add(contentLayer);
    contentLayer->resizable(nullptr);
    contentLayer->add(tabs->widget());
    add(statusBar);

    statusBar->add(frameRateLabel);
    if (!agentManagerConsoleMode && !helpMode)
        statusBar->add(requestsButton);
    statusBar->add(trafficLabel);
    statusButtons->resize(0, 0, 0, 0);
    statusBar->add(statusButtons);
    statusBar->add(statusLabel);
    for (gui::Label* l : {serverTextLabel, versionLabel, productLabel, processIdLabel, databaseLabel, serverLabel})
        statusBar->add(l);

    requestsButton->box(FL_NO_BOX);
    requestsButton->callback(requestsCallback);
    requestsButton->clientMargins(2, 2);
    statusBar->clientMargins(2, 2);
    frameRateLabel->align(0);
    trafficLabel->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    statusLabel->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    for (gui::Label* l : {serverTextLabel, versionLabel, productLabel, processIdLabel, databaseLabel, serverLabel})
        l->align(FL_ALIGN_INSIDE | FL_ALIGN_RIGHT);
    for (Fl_Widget* wdg : {static_cast<Fl_Widget*>(frameRateLabel), static_cast<Fl_Widget*>(requestsButton),
                           static_cast<Fl_Widget*>(trafficLabel), static_cast<Fl_Widget*>(statusButtons),
                           static_cast<Fl_Widget*>(statusLabel)})
        if (wdg->parent() == statusBar)
            statusBar->leftItems.pushBack(wdg);
    for (gui::Label* l : {serverTextLabel, versionLabel, productLabel, processIdLabel, databaseLabel, serverLabel})
        statusBar->rightItems.pushBack(l);
    tabs->widget()->clear_flags(gui::waMask);
    tabs->widget()->set_flags(gui::waClient);

    for (Fl_Widget* item : {static_cast<Fl_Widget*>(versionLabel), static_cast<Fl_Widget*>(requestsButton),
                            static_cast<Fl_Widget*>(frameRateLabel), static_cast<Fl_Widget*>(trafficLabel),
                            static_cast<Fl_Widget*>(statusButtons), static_cast<Fl_Widget*>(productLabel),
                            static_cast<Fl_Widget*>(serverTextLabel), static_cast<Fl_Widget*>(databaseLabel),
                            static_cast<Fl_Widget*>(serverLabel), static_cast<Fl_Widget*>(processIdLabel),
                            static_cast<Fl_Widget*>(statusLabel)})
        if (item->parent() == statusBar)
            statusBar->items.pushBack(item);

    statusBar->resize(0, 0, w(), STATUS_BAR_HEIGHT);
    fl_font(labelfont(), labelsize());
    int tw = 0, th = 0;
    fl_measure("0000/0000 |", tw, th);
    frameRateLabel->resize(0, 0, tw + frameRateLabel->client_dw(), STATUS_BAR_HEIGHT);

    resize(0, 0, gui::viewport_w(), gui::viewport_h());
    Fl_Window::show();
    tabs->widget()->hide();
    tabs->showTabLine(false);

    adt::StringBuffer version;
    version << " v";
    appendVersion(version, core::app_version.major, core::app_version.minor, core::app_version.build,
                  core::app_version.letters, core::app_version.revision);
    versionLabel->copy_label(version.c_str());
    adt::StringBuffer product;
    productDescriptor.appendTo(product);
    productLabel->copy_label(product.c_str());
    adt::StringBuffer pid;
    pid << "[" << static_cast<int>(getpid()) << "]";
    processIdLabel->copy_label(pid.c_str());

    core::Clipboard::initXWindow();
    core::Clipboard::initSupportFormats();
}

ClientMainWindow::~ClientMainWindow()
{
    core::Clipboard::destroyXWindow();
    quitRequested_ = true;
    clientUpdate = nullptr;
    scriptModules.clear();
    Fl::remove_timeout(nullptr, this);
    Fl::focus(nullptr);
    Fl::belowmouse(nullptr);
    initProcess = nullptr;
    delete aboutWindow;
    aboutWindow = nullptr;
    closeConfirmDialog.free();
    // The tab widget goes with the layer; the parts that tabs did not own go first.
    if (metadataTreeTab && !metadataTreeTab->parent())
        delete metadataTreeTab;
    metadataTreeTab = nullptr;
    if (tabs) {
        Fl_Group* widget = tabs->widget();
        tabs.release();
        (void)widget; // a child of the content layer, deleted with the window's children
    }
}

// Drawing and events.

void ClientMainWindow::draw()
{
    Fl_Window::draw();
    contentLayer->scroll_draw(contentLayer->scrollSize(), contentLayer->x() + contentLayer->w(),
                              contentLayer->y() + contentLayer->h());
    statusBar->paint();
    if (overFrameHost_)
        overFrameHost_->draw();
    if (test::needRunTest && testClickX >= 0 && testClickY >= 0) {
        fl_color(216);
        const int x = testClickX, y = testClickY;
        fl_rect(x - 3, y - 3, 7, 7);
        fl_rect(x - 4, y - 4, 9, 9);
        fl_rect(x - 7, y - 7, 15, 15);
        fl_rect(x - 8, y - 8, 17, 17);
    }
    if (gui::globalDrawLayoutLines) {
        fl_color(88);
        fl_rect(0, 0, contentLayer->w(), contentLayer->h());
        const int x = Fl::event_x(), y = Fl::event_y();
        fl_line(x - 10, y, x + 10, y);
        fl_line(x, y - 10, x, y + 10);
    }
}

int ClientMainWindow::handle(int event)
{
    if (event == FL_UNFOCUS)
        gui::fingerStopWait();
    if (inDrag)
        return 0;
    struct DragFlag {
        bool& flag;
        bool set;
        ~DragFlag()
        {
            if (set)
                flag = false;
        }
    } drag{inDrag, event == FL_DRAG};
    if (event == FL_DRAG)
        inDrag = true;

    if (event == FL_KEYDOWN) {
        if (gui::is_modifier_key(true, true, true) && (Fl::event_key() == 'i' || Fl::event_key() == 'I')) {
            gui::globalDrawLayoutLines = !gui::globalDrawLayoutLines;
            gui::damage_viewport();
        }
        if (gui::is_modifier_key(false, false, false) && Fl::event_key() == 0xFFC8) {
            const int state = gui::getFullScreenState();
            if (state == gui::FULLSCREEN_DESKTOP || state == gui::FULLSCREEN_WINDOWED) {
                const int next = state == gui::FULLSCREEN_DESKTOP ? gui::FULLSCREEN_WINDOWED : gui::FULLSCREEN_DESKTOP;
                gui::setFullScreenState(next);
                updateFullScreenMode(next);
            }
        }
        if (gui::is_modifier_key(false, false, true) && Fl::event_key() == 0xFFC9 &&
            core::userUiSettings.userInterfaceMode == 1)
            showDatamodelInspector();
    }
    if (event == FL_HIDE || event == FL_SHOW)
        return Fl_Window::handle(event);
    if (statusBar->visible() && Fl::event_inside(statusBar) && statusBar->Fl_Group::handle(event))
        return 1;
    if (contentLayer->scroll_handle(contentLayer->scrollSize(), event))
        return 1;
    gui::Window* modal = gui::modal_window();
    if (!modal || !modal->visible())
        return Fl_Window::handle(event);
    if (modal->skipModalModeEvent(event))
        return Fl_Window::handle(event);
    const int used = modal->handle(event);
    if (event == FL_PUSH && !used) {
        if (!gui::modal_window())
            return Fl_Window::handle(FL_PUSH);
        if (Fl::pushed())
            Fl::pushed(gui::modal_window());
    }
    return used;
}

int ClientMainWindow::delegateScrollHandle(int event)
{
    return contentLayer->scroll_handle(contentLayer->scrollSize(), event) ? 1 : 0;
}

void ClientMainWindow::resize(int x, int y, int w, int h)
{
    if (w == this->w() && h == this->h()) {
        Fl_Window::resize(x, y, w, h);
    } else {
        Fl_Window::resize(x, y, w, h);
        while (gui::Window* modal = gui::modal_window()) {
            if (!(modal->stateFlags & gui::WindowState::popup))
                break;
            modal->modalResult(2);
            if (gui::modal_window() == modal)
                break;
        }
        if (gui::Window* modal = gui::modal_window()) {
            adt::Array<gui::Window*> chain;
            modal->getModals(chain);
            for (size_t i = chain.count(); i-- > 0;) {
                gui::Window* win = chain[i];
                if (win->windowFlags & gui::WindowFlags::fixedOnResize)
                    continue;
                const int l = win->x(), r = win->x() + win->w(), t = win->y(), b = win->y() + win->h();
                auto inH = [&](int v) { return v >= x + 20 && v < w - 40; };
                auto inV = [&](int v) { return v >= y + 20 && v < h - 40; };
                if ((inH(l) || inH(r)) && (inV(t) || inV(b)))
                    continue;
                int nx = l > w - 40 ? w - win->w() : l;
                int ny = t > h - 40 ? h - win->h() : t;
                win->resize(std::max(nx, 0), std::max(ny, 0), win->w(), win->h());
            }
        }
    }
    const int barH = statusBar->visible() ? statusBar->h() : 0;
    const int layerH = h - barH;
    contentLayer->resize(x, y, w, layerH);
    tabs->widget()->resize(x, y, w - contentLayer->client_dw(), layerH - contentLayer->client_dh());
    statusBar->resize(x, y + layerH, w, statusBar->h());
    layout_flags(static_cast<uchar>(layout_flags() | LAYOUT_W));
    notifyViewportSizeListeners();
}

void ClientMainWindow::layout()
{
    const bool resized = layout_flags() & LAYOUT_W;
    Fl_Window::layout();
    tabs->widget()->resize(contentLayer->x(), contentLayer->y(), contentLayer->w() - contentLayer->client_dw(),
                           contentLayer->h() - contentLayer->client_dh());
    tabs->widget()->layout();
    contentLayer->updateScrolls(resized);
    if (resized && Fl::focus()) {
        Fl_Widget* f = Fl::focus();
        gui::scrollRectToMakeItVisible(*f, gui::ScrollRect{0, f->x(), f->y(), f->w(), f->h()});
    }
}

// Cursor.

Fl_Cursor ClientMainWindow::effectiveCursor() const
{
    if (busy && frameTick - busySince > WAIT_CURSOR_DELAY)
        return FL_CURSOR_WAIT;
    return MainWindow::effectiveCursor();
}

void ClientMainWindow::updateCursor()
{
    applyCursor(effectiveCursor());
}

// Full screen and the status bar.

void ClientMainWindow::updateFullScreenMode(int state)
{
    if (state == gui::FULLSCREEN_DESKTOP)
        tabs->showTabLine(false);
    else if (state == gui::FULLSCREEN_WINDOWED)
        tabs->showTabLine(true);
    if (Fl_Widget* active = tabs->active_tab())
        tabs->prepareStatusBar(active);
    // Forms hear of it as system event 0 with the state as its one value.
    adt::Array<Fl_Widget*, true> pages;
    tabs->get_tabs(pages);
    for (Fl_Widget* page : pages)
        mainWindowParts().systemEvent(page, 0, state);
}

void ClientMainWindow::showStatusBar(bool show)
{
    if ((statusBar->visible() != 0) == show)
        return;
    if (show)
        statusBar->show();
    else
        statusBar->hide();
    resize(x(), y(), w(), h());
}

void ClientMainWindow::setStatusBarServerInfo(const adt::LongString& text)
{
    databaseLabel->copy_label(text.c_str());
    statusBar->relayout();
}

void ClientMainWindow::setStatusBarButtons(adt::Array<gui::NavigatorButton*, true> buttons)
{
    for (int i = statusButtons->children(); i-- > 0;)
        statusButtons->remove(i);
    for (gui::NavigatorButton* b : buttons)
        statusButtons->add(b);
    statusButtons->updateSizes();
}

int ClientMainWindow::testHandle(int event)
{
    if (test::needRunTest && test::mouseClickFeature && serverConnection &&
        serverConnection->getConnectionState() == CS_CONNECTED && event == FL_PUSH && Fl::event_key() == 0xFEE9) {
        adt::StringBuffer b;
        b << "Test mouse click: ( " << Fl::event_x() << " , " << Fl::event_y() << " )";
        adt::WriteLog(adt::Dbg, b.c_str());
        testClickX = Fl::event_x();
        testClickY = Fl::event_y();
    }
    return 0;
}
