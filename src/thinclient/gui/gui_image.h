// The widget that shows one picture held as encoded bytes, fitted by its
// display options, with a context menu to view, copy, paste, clear, import
// and save it. Content changes go to the owner, which sets them back.
#pragma once

#include <FL/Fl_Widget.H>
#include <stdint.h>

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"
#include "gui_image_tools.h"
#include "gui_menu.h"
#include "gui_surface.h"
#include "gui_widget.h"

namespace gui {

// What the owner of an image widget offers it.
class IImageViewer {
 public:
  virtual ~IImageViewer() {}
  virtual bool canModifyData() = 0;
  virtual tools::FileFormat fileFormat() = 0;
  // A null buffer with empty names and format 0 clears the content.
  virtual void writeToDatasource(adt::MemoryBuffer* bytes, adt::LongString fileName, adt::LongString fileExt,
                                 tools::ImageFormat format) = 0;
  // The picture may be shown but not viewed, copied or saved.
  virtual bool privateMode() { return false; }
};

class Image;

// Services of the message boxes, file dialogs and clipboard, with plain
// defaults until those layers install theirs.
struct ImageWidgetHooks {
  void (*warning)(const char* text, const char* caption, unsigned buttons);
  int (*openDialog)(const char* extensions, const char* startFolder, const char* defaultName,
                    const char** filterNames, int filterCount, adt::LongString& path);
  int (*saveDialog)(const char* extensions, const char* startFolder, const char* defaultName,
                    const char** filterNames, int filterCount, adt::LongString& path);
  const char* (*dialogError)();
  // The clipboard: formats are its bit values (16 bitmap, 32 PNG).
  bool (*clipboardBusy)();
  bool (*clipboardReady)();
  bool (*clipboardHas)(unsigned format);
  void (*clipboardClear)();
  void (*clipboardPreparePaste)();
  // 0 nothing, 1 loaded (`chosen` is set), 2 still arriving.
  int (*clipboardLoad)(const unsigned* formats, int count, unsigned& chosen);
  void (*clipboardRead)(unsigned format, adt::MemoryBuffer& out);
  void (*clipboardStoreImage)(adt::MemoryBuffer& pixels, int width, int height, int bytesPerPixel);
};
ImageWidgetHooks& imageWidgetHooks();
void resetImageWidgetHooks();

class Image : public Widget<Fl_Widget> {
 public:
  enum MenuId {
    miView = 1,
    miCopy = 2,
    miPaste = 3,
    miClear = 4,
    miCenter = 5,
    miShowfull = 6,
    miFromfile = 7,
    miFromnode = 8,
    miTofile = 9
  };
  // The standard context menu, shared by all image widgets; the flags of
  // its templates are rewritten before every popup.
  static MenuItem STD_IMAGE_ITEMS[11];
  static DynamicMenuItem STD_IMAGE_MENU[12];

  Image();
  Image(adt::MemoryBuffer&& content, Fl_Widget* owner);
  ~Image() override;

  void layout() override;
  void draw() override;
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;
  // Opens the content in a viewer; nothing here.
  virtual void viewContent() {}

  void setContent(adt::MemoryBuffer&& content);
  void initSurface();
  void setResourceParams(bool autoSize, bool center, bool stretch, bool proportional, bool showFull);
  void setParams(bool autoSize, bool center, bool stretch, bool proportional, bool showFull,
                 adt::LongString exportName, adt::LongString fileName, adt::LongString fileExt,
                 tools::ImageFormat format, tools::FileFormat fileFormat, double id);
  void setStandardPopupMenu();
  void setEmptyPopupMenu() { _popup = nullptr; }
  int imageWidth() const { return _surface.w(); }
  int imageHeight() const { return _surface.h(); }
  bool canPaste() const;

  void copyClipboardData();
  void pasteClipboardData(bool retry);
  void importFromFile();
  void importFromFileCb(int size, tools::ImageFormat format, char* path);
  void exportToFile();
  void calculateBounds();

  void beforePopupMenuCallback();
  void afterPopupMenuCallback(int tag);
  // Handlers of the menu's signals; the receiver is the image.
  static void beforePopupMenuHandler(core::Signal& s);
  static void afterPopupMenuHandler(core::Signal& s);

  // Filter name, dialog pattern and extension for a format; null outputs
  // are skipped.
  static void getFormatForExport(tools::ImageFormat format, const char** filterName, const char** pattern,
                                 const char** extension);
  // The format by a path's ending, compared with case.
  static tools::ImageFormat formatByExtension(const char* path);
  // The file name offered when saving.
  adt::LongString getFileNameExtExport() const;

  adt::MemoryBuffer _content;
  tools::ImageFormat _format = tools::IMAGE_UNKNOWN;
  tools::FileFormat _fileFormat = tools::FILE_NONE;
  bool _autoSize = false;
  bool _center = false;
  bool _stretch = false;
  bool _proportional = false;
  bool _showFull = false;
  DynamicMenuItems _menuItems;
  PopupMenu _menu;
  PopupMenu* _popup = nullptr;
  adt::MemoryBuffer _importBuffer;
  Fl_Widget* _owner = nullptr;
  int32_t _imageX = 0, _imageY = 0, _imageHeight = 0, _imageWidth = 0;
  int32_t _naturalHeight = 0, _naturalWidth = 0;
  adt::LongString _fileName;
  adt::LongString _fileExt;
  double _id = 0;
  Surface _surface;
  Surface _improved;
  bool _improvedReady = false;
  adt::LongString _exportName;

 private:
  IImageViewer* viewer() const;
  void decode();
  void prepareImprovedSurface();
  void afterImportFromFile(const char* path);
  static void pasteClipboardDataTimeout(void* data);
};

}  // namespace gui
