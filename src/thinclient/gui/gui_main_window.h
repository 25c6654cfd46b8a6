// The one main window as the layers below the program entry see it: the operations
// they call on the global `mainWindow`, with plain defaults, so that every library and
// its tests link without the program. The program's own window (src/thinclient,
// main_window) derives from this class and gives the operations their real behaviour.
#pragma once

#include <FL/Fl_Window.H>
#include <stdint.h>

#include "adt/adt_array.h"
#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "core/NodeActivation.h"
#include "core/Rule.h"

namespace adt {
class TaggedReader;
}
namespace core {
class NodeInfo;
class Signal;
}  // namespace core
namespace forms {
class CreateFormParams;
class Form;
class FormTab;
class ScriptModule;
}  // namespace forms
namespace schemes {
class SchemeControlProps;
class IPrimitiveObserver;
}  // namespace schemes
namespace dk {
class GenericDesigner;
}
namespace gui {
struct MenuItem;
class NavigatorButton;
class OverFrame;
class OverFrameHost;
class CachedTab;
class GenericSystemTab;
class ViewportSizeListener;
}  // namespace gui
class TopForm;

// Exit codes of the process (batch mode reports connection failures by them).
enum ExitCodes : int {
  EXIT_CODE_OK = 0,
  EXIT_CODE_ERROR = 1,
  EXIT_CODE_HOST_NOT_FOUND = 8,
  EXIT_CODE_CONNECTION = 9,
  EXIT_CODE_LOGIN = 10,
  EXIT_CODE_NODE_NOT_FOUND = 11,
};

namespace gui {

// Windows and bars that keep themselves fitted to the application window.
class ViewportSizeListener {
 public:
  virtual ~ViewportSizeListener() = default;
  virtual void viewportSizeChanged() = 0;
};


}  // namespace gui

class MainWindow : public Fl_Window {
 public:
  class InitializeProcess;

  // Shows the wait cursor for its lifetime, then the cursor asked for before.
  class TempWaitCursor {
    int saved_;

   public:
    TempWaitCursor();
    ~TempWaitCursor();
    TempWaitCursor(const TempWaitCursor&) = delete;
    TempWaitCursor& operator=(const TempWaitCursor&) = delete;
  };

  MainWindow();
  ~MainWindow() override;

  // Life of the run.
  // True while no quit was asked; after a quit with a rule other than 1, as long as
  // requests wait to be sent.
  virtual bool running() const;
  void quit(core::Rule rule);
  bool quitRequested() const { return quitRequested_; }
  core::Rule exitRule() const { return exitRule_; }
  virtual void queryClose() {}
  virtual bool isCloseQueryActive() const { return false; }
  virtual void checkClose() {}
  virtual void mainLoop() {}
  // Batch mode only: the exit code of the process.
  static void setApplicationExitCode(ExitCodes code);
  // The request-trace tab opens first ("--trace").
  static bool runRQLmode;

  // Cursor.
  void cursor(Fl_Cursor c) override;
  Fl_Cursor currentCursor() const { return requestedCursor_; }
  virtual void updateCursor();

  // Layout, status bar, full screen.
  void registerViewportSizeListener(gui::ViewportSizeListener* listener);
  void unregisterViewportSizeListener(gui::ViewportSizeListener* listener);
  void notifyViewportSizeListeners();
  size_t viewportSizeListenerCount() const { return viewportListeners_.count(); }
  void addOverFrame(adt::SharedPtr<gui::OverFrame> frame);
  const adt::SharedPtr<gui::OverFrameHost>& overFrameHost() const { return overFrameHost_; }
  virtual void showStatusBar(bool show) { (void)show; }
  virtual void setStatusBarText(const adt::LongString& text) { statusText_ = text; }
  const adt::LongString& statusBarText() const { return statusText_; }
  virtual void setStatusBarServerInfo(const adt::LongString& text) { (void)text; }
  virtual void setStatusBarButtons(adt::Array<gui::NavigatorButton*, true> buttons) { (void)buttons; }
  bool isFullScreenMode() const;
  void goToFullScreenMode();
  void exitFullScreenMode();
  virtual void updateFullScreenMode(int state) { (void)state; }
  virtual void getMainMenuItems(adt::Array<gui::MenuItem, false>& items) { (void)items; }
  virtual void showAbout() {}
  virtual void showHelp(adt::LongString folder, adt::LongString topic) { (void)folder, (void)topic; }
  virtual void setDrawClickPoint(int x, int y) { (void)x, (void)y; }
  virtual int testHandle(int event) { return (void)event, 0; }

  // Opening nodes.
  virtual void executeNode(double nodeId, int mode) { (void)nodeId, (void)mode; }
  virtual void executeNode(double nodeId, int mode, forms::CreateFormParams& params) {
    (void)nodeId, (void)mode, (void)params;
  }
  virtual void executeDocumentNode(double nodeId, int mode, int position) { (void)nodeId, (void)mode, (void)position; }
  virtual bool activateRuntimeTab(double nodeId, double runNodeId, int nodeType) {
    return (void)nodeId, (void)runNodeId, (void)nodeType, false;
  }
  virtual int executeWithActivatorNode(const core::NodeInfo& info, adt::LongString function,
                                       adt::MemoryBuffer* params, adt::LongString* textParams, bool newInstance,
                                       adt::LongString windowKey) {
    return (void)info, (void)function, (void)params, (void)textParams, (void)newInstance, (void)windowKey, 0;
  }
  virtual void executeClientActivateNode(double nodeId, bool newInstance, adt::LongString windowKey) {
    (void)nodeId, (void)newInstance, (void)windowKey;
  }
  virtual void activateNodeByUrl(core::NodeActivation&& activation) { activation.clear(); }
  virtual bool checkNodeActivationReadiness() { return false; }
  virtual void executeExternFile(double nodeId) { (void)nodeId; }
  virtual void showNode(double nodeId) { (void)nodeId; }
  virtual bool showFormWithWindowKey(const adt::LongString& key) { return (void)key, false; }
  virtual Fl_Widget* formWithWindowKey(const adt::LongString& key, double nodeId) {
    return (void)key, (void)nodeId, nullptr;
  }
  virtual forms::Form* findFormByInstanceId(int id);

  // Form tabs, dialogs and script modules.
  virtual TopForm* createTopForm(forms::CreateFormParams& params, adt::TaggedReader& reader, long stamp) {
    return (void)params, (void)reader, (void)stamp, nullptr;
  }
  virtual bool isTopFormCreating(Fl_Widget* widget) { return (void)widget, false; }
  virtual bool hasCreatingTopForms() { return false; }
  virtual bool createDebugForm(const core::NodeInfo& info, adt::TaggedReader& reader) {
    return (void)info, (void)reader, false;
  }
  virtual void registerScriptModule(forms::ScriptModule* module) { (void)module; }
  virtual void unregisterScriptModule(forms::ScriptModule* module) { (void)module; }
  virtual bool hasScriptModules() const { return false; }

  // Document, help, scheme, library, designer and system tabs.
  virtual void createDocumentTab(double nodeId, adt::LongString caption, int imageId, bool edit, int position) {
    (void)nodeId, (void)caption, (void)imageId, (void)edit, (void)position;
  }
  virtual void createDocumentTabContent(adt::MemoryBuffer& content, double id, adt::LongString caption, bool flag) {
    (void)content, (void)id, (void)caption, (void)flag;
  }
  virtual void createHelpDocumentTabContent(adt::MemoryBuffer& content, adt::LongString topic) {
    (void)content, (void)topic;
  }
  virtual void createSchemeTab(double nodeId, const schemes::SchemeControlProps& props, adt::LongString caption,
                               int imageId, bool edit, bool useMetadataNode, int unused) {
    (void)nodeId, (void)props, (void)caption, (void)imageId, (void)edit, (void)useMetadataNode, (void)unused;
  }
  virtual void createSchemeSubTab(double nodeId, const schemes::SchemeControlProps& props, adt::LongString caption,
                                  int imageId, bool edit, bool useMetadataNode, int unused, Fl_Widget* inside) {
    (void)nodeId, (void)props, (void)caption, (void)imageId, (void)edit, (void)useMetadataNode, (void)unused,
        (void)inside;
  }
  virtual void createPrimitiveSchemeTab(double tabId, double primitiveId, schemes::IPrimitiveObserver* observer,
                                        adt::LongString caption, int imageId, adt::MemoryBuffer& content,
                                        void (*callback)(Fl_Widget*, void*)) {
    (void)tabId, (void)primitiveId, (void)observer, (void)caption, (void)imageId, (void)content, (void)callback;
  }
  virtual bool findSchemeTab(double nodeId, bool editor) { return (void)nodeId, (void)editor, false; }
  virtual void createLibraryTab(double libraryId, double primitiveId, adt::LongString caption, int imageId, int unused,
                                bool edit) {
    (void)libraryId, (void)primitiveId, (void)caption, (void)imageId, (void)unused, (void)edit;
  }
  virtual void storeSchemesConfig(gui::CachedTab* closing) { (void)closing; }
  virtual void updateSchemesConfig() {}
  virtual bool activateDesignerTab(double nodeId) { return (void)nodeId, false; }
  virtual void openDesignerTab(double nodeId, int mode) { (void)nodeId, (void)mode; }
  virtual void createDesignerTab(dk::GenericDesigner* designer) { (void)designer; }
  virtual void reopenDesignerTab(dk::GenericDesigner* designer) { (void)designer; }
  virtual void closeDesignerStubTab(double nodeId) { (void)nodeId; }
  virtual void resetDesignerStubTab(double nodeId) { (void)nodeId; }
  virtual gui::GenericSystemTab* activateSystemTab(const adt::LongString& key) { return (void)key, nullptr; }
  virtual void createSystemTab(gui::GenericSystemTab* tab) { (void)tab; }

  // Tab management.
  virtual bool showTab(Fl_Widget* page) { return (void)page, false; }
  virtual void popTab(Fl_Widget* page) { (void)page; }
  virtual bool canPopTab(Fl_Widget* page) { return (void)page, false; }
  virtual void tabDestroing(Fl_Widget* page) { (void)page; }
  virtual Fl_Widget* activeTab() { return nullptr; }
  virtual Fl_Widget* currentVisibleTab() { return nullptr; }
  virtual void activateDefaultTab() {}
  virtual void initMtdTreeTab() {}
  virtual void tryRepeatInitMtdTree() {}
  bool isTreeBrowserEnabled() const { return treeBrowserEnabled_; }
  virtual void setTreeBrowserEnabled(bool enabled) { treeBrowserEnabled_ = enabled; }
  bool isTreeBrowserActive() const { return treeBrowserActive_; }
  void setTreeBrowserActive(bool active) { treeBrowserActive_ = active; }
  static void callbackCloseTab(Fl_Widget* tabs, void* page);
  static void callbackCloseDesignerTab(Fl_Widget* tabs, void* page);
  static void callbackCloseForm(Fl_Widget* tabs, void* page);

  // Services and commands.
  virtual void checkImMessage() {}
  virtual void switchToZEVorazid() {}
  virtual void showDatamodelInspector() {}
  virtual void monitorJobs(core::Signal& signal) { (void)signal; }
  virtual void showRequestInspector(core::Signal& signal) { (void)signal; }
  virtual void monitorFonts(core::Signal& signal) { (void)signal; }
  virtual void importQex(core::Signal& signal) { (void)signal; }
  virtual void datamodelDiagnostics(core::Signal& signal) { (void)signal; }

 protected:
  // Overridden by the program's window to close a tab through its registries.
  virtual void closeTabPage(Fl_Widget* page, int kind) { (void)page, (void)kind; }

  bool quitRequested_ = false;
  core::Rule exitRule_ = core::ruleWaitRequests;
  Fl_Cursor requestedCursor_ = FL_CURSOR_ARROW;
  Fl_Cursor appliedCursor_ = FL_CURSOR_DEFAULT;
  int appliedPixelWidth_ = 0;
  bool treeBrowserEnabled_ = true;
  bool treeBrowserActive_ = true;
  adt::LongString statusText_;
  adt::Array<gui::ViewportSizeListener*, true> viewportListeners_;
  adt::SharedPtr<gui::OverFrameHost> overFrameHost_;

  // The cursor to show now: the requested one unless a long operation asks for the
  // wait cursor. The program's window adds its busy rule.
  virtual Fl_Cursor effectiveCursor() const;
  void applyCursor(Fl_Cursor c);
};

// The one main window; empty before the program creates it and after shutdown.
extern adt::UniquePtr<MainWindow> mainWindow;

// Registers a frame drawn over everything with the main window, when there is one.
void globalRegisterOverFrame(adt::SharedPtr<gui::OverFrame> frame);
// Shows a node in the main window's metadata tree; nothing for 0 or without a window.
void showMetatreeNode(double nodeId);
// Opens a node as a double click in the tree does (the script engine's debug helper).
void debug_executeForm(double nodeId);
