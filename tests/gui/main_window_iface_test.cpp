// The main window as lower layers reach it: the run's end, the batch exit code, viewport
// listeners, the wait cursor scope and the delivery of dropped files.
#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <gtest/gtest.h>

#include "support/HookGuard.h"

#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "core/Request.h"
#include "core/RequestQueue.h"
#include "gui_app_settings.h"
#include "gui_drop_files.h"
#include "gui_main_window.h"

namespace {

class PlainWindow : public MainWindow {
 public:
  int applied = -1;
  void cursor(Fl_Cursor c) override { MainWindow::cursor(c), applied = appliedCursor_; }
};

class MainWindowIfaceTest : public ::testing::Test {
 protected:
    velt::test::HookGuard hooks_; // first: restores after the other members are gone
  void SetUp() override {
    Fl_Group::current(nullptr);
    window = new PlainWindow();
    Fl_Group::current(nullptr);
    mainWindow = window;
  }
  void TearDown() override {
    mainWindow.free();
    batchMode = false;
    applicationExitCode = 0;
    Fl::has_sdl_drop_ev = false;
    Fl::e_text = empty;
    Fl::e_length = 0;
  }
  PlainWindow* window = nullptr;
  char empty[1] = {0};
};

TEST_F(MainWindowIfaceTest, QuitRulesAndQueuedRequests) {
  EXPECT_TRUE(window->running());
  Request pending(5, 1.0);
  requests_to_send.add(&pending);
  window->quit(core::ruleWaitRequests);
  EXPECT_TRUE(window->running()) << "a normal quit lets queued requests leave first";
  requests_to_send.remove(&pending);
  EXPECT_FALSE(window->running());

  requests_to_send.add(&pending);
  window->quit(core::ruleImmediate);
  EXPECT_FALSE(window->running());
  window->quit(core::ruleWaitRequests);
  EXPECT_EQ(window->exitRule(), core::ruleImmediate) << "a later quit does not undo rule 1";
  EXPECT_FALSE(window->running());
  requests_to_send.remove(&pending);
}

TEST_F(MainWindowIfaceTest, ExitCodeOnlyInBatchMode) {
  MainWindow::setApplicationExitCode(EXIT_CODE_NODE_NOT_FOUND);
  EXPECT_EQ(applicationExitCode, 0);
  batchMode = true;
  MainWindow::setApplicationExitCode(EXIT_CODE_NODE_NOT_FOUND);
  EXPECT_EQ(applicationExitCode, 11);
}

TEST_F(MainWindowIfaceTest, FormInstanceSearchFailsWithTheId) {
  try {
    window->findFormByInstanceId(42);
    FAIL();
  } catch (const adt::Exception& e) {
    EXPECT_STREQ(e.what(), "could not find form with specified instance id of 42");
  }
}

struct Listener : gui::ViewportSizeListener {
  Listener(std::vector<std::string>* t, const char* n) : trace(t), name(n) {}
  std::vector<std::string>* trace;
  std::string name;
  Listener* dropOther = nullptr;
  void viewportSizeChanged() override {
    trace->push_back(name);
    if (dropOther) mainWindow->unregisterViewportSizeListener(dropOther);
  }
};

TEST_F(MainWindowIfaceTest, ViewportListenersInOrderOncePerResize) {
  std::vector<std::string> trace;
  Listener a(&trace, "a"), b(&trace, "b"), c(&trace, "c");
  window->registerViewportSizeListener(&a);
  window->registerViewportSizeListener(&b);
  window->registerViewportSizeListener(&a);
  window->registerViewportSizeListener(&c);
  window->notifyViewportSizeListeners();
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c"}));

  trace.clear();
  window->unregisterViewportSizeListener(&b);
  window->unregisterViewportSizeListener(&b);
  a.dropOther = &c;  // a listener that goes while the others are told
  window->notifyViewportSizeListeners();
  EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
  EXPECT_EQ(window->viewportSizeListenerCount(), 1u);
}

TEST_F(MainWindowIfaceTest, WaitCursorScopesRestoreTheRequestedCursor) {
  window->cursor(FL_CURSOR_HAND);
  {
    MainWindow::TempWaitCursor outer;
    EXPECT_EQ(window->currentCursor(), FL_CURSOR_WAIT);
    {
      MainWindow::TempWaitCursor inner;
      EXPECT_EQ(window->currentCursor(), FL_CURSOR_WAIT);
    }
    EXPECT_EQ(window->currentCursor(), FL_CURSOR_WAIT);
  }
  EXPECT_EQ(window->currentCursor(), FL_CURSOR_HAND);
  EXPECT_EQ(window->applied, FL_CURSOR_HAND);
}

// A widget that takes dropped files in a part of the window.
class DropTarget : public Fl_Widget, public gui::IDropFiles {
 public:
  DropTarget(int x, int y, int w, int h, bool multiple) : Fl_Widget(x, y, w, h), multiple_(multiple) {}
  void draw() override {}
  bool canDrop(int x, int y) override { return x >= this->x() && x < this->x() + w() && y >= this->y() && y < this->y() + h(); }
  bool multi() override { return multiple_; }
  void dropFiles(unsigned long index, adt::LongString path, bool last) override {
    calls.push_back(std::to_string(index) + ":" + path.c_str() + (last ? "!" : ""));
  }
  std::vector<std::string> calls;

 private:
  bool multiple_;
};

struct DropCase {
  const char* name;
  bool multiple;
  bool hideFirst;
  int x, y;
  std::vector<std::string> first, second;
};

class DropTest : public MainWindowIfaceTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, DeliversPathsToTheFirstAcceptingWidget) {
  const DropCase& c = GetParam();
  window->resize(0, 0, 400, 300);
  window->set_visible();  // as the shown main window is
  window->begin();
  auto* group = new Fl_Group(0, 0, 400, 300);
  auto* first = new DropTarget(0, 0, 200, 300, c.multiple);
  group->end();
  auto* second = new DropTarget(0, 0, 400, 300, c.multiple);
  window->end();
  if (c.hideFirst) first->hide();

  std::string text = "/tmp/a.txt\n/tmp/б в.txt\n/tmp/c.txt";
  Fl::has_sdl_drop_ev = true;
  Fl::e_text = text.data();
  Fl::e_length = static_cast<int>(text.size());
  gui::sharedMainWindowDropFiles(c.x, c.y, 0, nullptr, 0, nullptr, 0);
  EXPECT_EQ(first->calls, c.first);
  EXPECT_EQ(second->calls, c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropTest,
    ::testing::Values(
        DropCase{"single", false, false, 10, 10, {"2:/tmp/c.txt!"}, {}},
        DropCase{"multi", true, false, 10, 10, {"0:/tmp/a.txt", "1:/tmp/б в.txt", "2:/tmp/c.txt!"}, {}},
        DropCase{"hidden", false, true, 10, 10, {}, {"2:/tmp/c.txt!"}},
        DropCase{"outsideFirst", false, false, 300, 10, {}, {"2:/tmp/c.txt!"}},
        DropCase{"negative", true, false, -1, 10, {}, {}}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowIfaceTest, DropWithoutDriverDropIsIgnored) {
  window->set_visible();
  window->begin();
  auto* target = new DropTarget(0, 0, 100, 100, true);
  window->end();
  char text[] = "/tmp/x";
  Fl::e_text = text;
  Fl::e_length = 6;
  gui::sharedMainWindowDropFiles(5, 5, 0, nullptr, 0, nullptr, 0);
  EXPECT_TRUE(target->calls.empty());
}

}  // namespace
