// The read-only text view of an image field that holds text: a memo over
// the field's bytes with a context menu to clear the field, copy, load the
// field from a text file and save the text to a file. Changes go back to
// the owning control through gui::IImageViewer.
#pragma once

#include "adt/adt_membuf.h"
#include "gui_edit_migration.h"
#include "gui_image.h"
#include "gui_memo.h"
#include "gui_menu.h"

namespace gui {

class MemoImg : public Memo, public EditMigrationOwner {
 public:
  enum MenuId { miClear = 1, miCopy = 2, miSave = 3, miLoad = 4 };
  // Files larger than this are not loaded into a field.
  static constexpr size_t IMPORT_LIMIT = 64u << 20;

  explicit MemoImg(Fl_Widget* owner);
  MemoImg(const adt::LongString& text, Fl_Widget* owner);
  MemoImg(adt::MemoryBuffer&& data, Fl_Widget* owner);
  ~MemoImg() override;

  void doPopup(int x, int y) override;
  char* changeBufSize(unsigned size) override;
  void importFromFileCb(unsigned size, char* fileName) override;

  void setParams(adt::LongString fileName, adt::LongString second);
  bool existContent() const { return !_content.IsEmpty(); }
  adt::MemoryBuffer& getContent() { return _content; }
  void updateValue();
  void clearContent();
  void exportToFile();
  void importFromFile();
  void afterImportFromFile(char* fileName);
  void beforePopupMenuCallback();
  void afterPopupMenuCallback(int id);
  static void beforePopupMenuHandler(core::Signal& s);
  static void afterPopupMenuHandler(core::Signal& s);

  // The desktop portal's dialogs; tests replace them.
  static int (*saveDialog)(const char* defaultName, adt::LongString& path);
  static int (*openDialog)(const char* filterList, const char* filterName, adt::LongString& path);

  // The edit menu shared by all instances; its flags are set before each popup.
  static MenuItem EDIT_ITEMS[6];
  static DynamicMenuItem EDIT_MENU[7];

  adt::LongString _fileName;
  adt::LongString _second;
  DynamicMenuItems _menuItems;
  PopupMenu _menu;
  adt::MemoryBuffer _content;
  adt::MemoryBuffer _importBuf;
  Fl_Widget* _owner;

 private:
  IImageViewer* viewer() const { return dynamic_cast<IImageViewer*>(_owner); }
  bool canModify() const;
  void init();
};

}  // namespace gui
