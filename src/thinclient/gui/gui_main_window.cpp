#include "gui_main_window.h"

#include <FL/Fl.H>

#include "adt/adt_exception.h"
#include "core/ModalAction.h"
#include "core/RequestQueue.h"
#include "gui_app_settings.h"
#include "gui_system.h"
#include "gui_top_window.h"

adt::UniquePtr<MainWindow> mainWindow;
bool MainWindow::runRQLmode = false;

namespace {

// A wait of this many milliseconds shows the wait cursor.
constexpr unsigned WAIT_CURSOR_DELAY = 300;

}  // namespace

MainWindow::MainWindow() : Fl_Window(0, 0, nullptr), overFrameHost_(new gui::OverFrameHost()) {}

MainWindow::~MainWindow() {
  quitRequested_ = true;
  if (overFrameHost_) overFrameHost_->alive = false;
}

bool MainWindow::running() const {
  if (!quitRequested_) return true;
  if (exitRule_ == core::ruleImmediate) return false;
  return !requests_to_send.isEmpty();
}

void MainWindow::quit(core::Rule rule) {
  quitRequested_ = true;
  if (exitRule_ != core::ruleImmediate) exitRule_ = rule;
}

void MainWindow::setApplicationExitCode(ExitCodes code) {
  if (batchMode) applicationExitCode = code;
}

forms::Form* MainWindow::findFormByInstanceId(int id) {
  adt::StringBuffer text;
  text << "could not find form with specified instance id of " << id;
  throw adt::Exception(text.c_str());
}

// Cursor.

Fl_Cursor MainWindow::effectiveCursor() const {
  adt::SharedPtr<core::ModalAction> action = core::modalActionStack.current();
  if (action && action->state() == core::ModalAction::Started &&
      ((action->flags() & core::ModalAction::BlocksInterface) || action->startTime() > WAIT_CURSOR_DELAY))
    return FL_CURSOR_WAIT;
  return requestedCursor_;
}

void MainWindow::applyCursor(Fl_Cursor c) {
  if (c == appliedCursor_ && fl_pixel_width == appliedPixelWidth_) return;
  appliedCursor_ = c;
  appliedPixelWidth_ = fl_pixel_width;
  Fl_Window::cursor(c);
}

void MainWindow::cursor(Fl_Cursor c) {
  requestedCursor_ = c;
  applyCursor(effectiveCursor());
}

void MainWindow::updateCursor() { applyCursor(effectiveCursor()); }

MainWindow::TempWaitCursor::TempWaitCursor() : saved_(FL_CURSOR_DEFAULT) {
  if (!mainWindow) return;
  saved_ = mainWindow->currentCursor();
  mainWindow->cursor(FL_CURSOR_WAIT);
}

MainWindow::TempWaitCursor::~TempWaitCursor() {
  if (mainWindow) mainWindow->cursor(static_cast<Fl_Cursor>(saved_));
}

// Viewport listeners and over frames.

void MainWindow::registerViewportSizeListener(gui::ViewportSizeListener* listener) {
  if (listener && !viewportListeners_.contains(listener)) viewportListeners_.pushBack(listener);
}

void MainWindow::unregisterViewportSizeListener(gui::ViewportSizeListener* listener) {
  for (size_t i = 0; i < viewportListeners_.count(); ++i) {
    if (viewportListeners_[i] == listener) {
      viewportListeners_.deleteAt(i);
      return;
    }
  }
}

void MainWindow::notifyViewportSizeListeners() {
  // A listener may unregister itself (or another) while being told.
  adt::Array<gui::ViewportSizeListener*, true> listeners(viewportListeners_);
  for (gui::ViewportSizeListener* l : listeners)
    if (viewportListeners_.contains(l)) l->viewportSizeChanged();
}

void MainWindow::addOverFrame(adt::SharedPtr<gui::OverFrame> frame) {
  if (overFrameHost_) overFrameHost_->registerOverFrame(frame);
}

void globalRegisterOverFrame(adt::SharedPtr<gui::OverFrame> frame) {
  if (mainWindow) mainWindow->addOverFrame(frame);
}

// Full screen.

bool MainWindow::isFullScreenMode() const { return gui::getFullScreenState() == gui::FULLSCREEN_DESKTOP; }

void MainWindow::goToFullScreenMode() {
  if (gui::getFullScreenState() != gui::FULLSCREEN_WINDOWED) return;
  gui::setFullScreenState(gui::FULLSCREEN_DESKTOP);
  updateFullScreenMode(gui::FULLSCREEN_DESKTOP);
}

void MainWindow::exitFullScreenMode() {
  if (gui::getFullScreenState() != gui::FULLSCREEN_DESKTOP) return;
  gui::setFullScreenState(gui::FULLSCREEN_WINDOWED);
  updateFullScreenMode(gui::FULLSCREEN_WINDOWED);
}

// Tab close callbacks: the tab line hands over the page whose cross was pressed.

void MainWindow::callbackCloseTab(Fl_Widget*, void* page) {
  if (mainWindow) mainWindow->closeTabPage(static_cast<Fl_Widget*>(page), 0);
}

void MainWindow::callbackCloseDesignerTab(Fl_Widget*, void* page) {
  if (mainWindow) mainWindow->closeTabPage(static_cast<Fl_Widget*>(page), 1);
}

void MainWindow::callbackCloseForm(Fl_Widget*, void* page) {
  if (mainWindow) mainWindow->closeTabPage(static_cast<Fl_Widget*>(page), 2);
}

void showMetatreeNode(double nodeId) {
  if (nodeId != 0 && mainWindow) mainWindow->showNode(nodeId);
}

void debug_executeForm(double nodeId) {
  if (mainWindow) mainWindow->executeNode(nodeId, 0);
}
