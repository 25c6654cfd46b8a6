#include "gui_memo_img.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "adt/adt_exception.h"
#include "adt/adt_filepath.h"
#include "adt/adt_hooks.h"
#include "adt/adt_log.h"
#include "core/AsyncErrorQueue.h"
#include "fltk/sdl_input.h"
#include "gui_system.h"
#include "nfd/nfd.h"

namespace gui {

namespace {

int portalSave(const char* defaultName, adt::LongString& path) {
  return NFD_SaveDialog(nullptr, nullptr, defaultName, nullptr, 0, path, nullptr, nullptr, 0);
}

int portalOpen(const char* filterList, const char* filterName, adt::LongString& path) {
  const char* names[1] = {filterName};
  return NFDOpenDialog(filterList, nullptr, nullptr, names, 1, path, nullptr, 0);
}

MenuItem editItem(int id, const char* text, uint8_t flags = 0, int shortcut = 0, int image = 0) {
  MenuItem m = {};
  m.id = id;
  m.text = text;
  m.flags = flags;
  m.shortcut = shortcut;
  m.imageIndex = image;
  return m;
}

void dialogFailed() {
  const char* error = NFD_GetError();
  adt::WriteLog(adt::Err, error ? error : "");
  throw adt::Exception(error ? error : "");
}

// Writes all of n bytes; false on any error.
bool writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= (size_t)w;
  }
  return true;
}

void reportWriteFailure(const char* path) {
  adt::WriteLog(adt::Err, " MemoImg: problem writing export file. ");
  adt::StringBuffer text;
  text.Append("Не удалось записать файл ");
  text.Append(path);
  core::globalAsyncErrors.add(text);
}

}  // namespace

int (*MemoImg::saveDialog)(const char*, adt::LongString&) = portalSave;
int (*MemoImg::openDialog)(const char*, const char*, adt::LongString&) = portalOpen;
static const adt::HookRegistrar saveRegistrar(MemoImg::saveDialog, "gui::MemoImg::saveDialog");
static const adt::HookRegistrar openRegistrar(MemoImg::openDialog, "gui::MemoImg::openDialog");

MenuItem MemoImg::EDIT_ITEMS[6] = {
    *MenuItem::separator(),
    editItem(miClear, "Очистить поле", MenuItemFlag::Disabled),
    editItem(miCopy, "Копировать", 0, FL_CTRL | 'c', 102),
    *MenuItem::separator(),
    editItem(miLoad, "Вставить из файла ..."),
    editItem(miSave, "Сохранить в файл ..."),
};

DynamicMenuItem MemoImg::EDIT_MENU[7] = {
    {&EDIT_ITEMS[0], nullptr}, {&EDIT_ITEMS[1], nullptr}, {&EDIT_ITEMS[2], nullptr}, {&EDIT_ITEMS[3], nullptr},
    {&EDIT_ITEMS[4], nullptr}, {&EDIT_ITEMS[5], nullptr}, {nullptr, nullptr},
};

MemoImg::MemoImg(Fl_Widget* owner) : Memo(""), _menuItems(EDIT_MENU), _owner(owner) { init(); }

MemoImg::MemoImg(const adt::LongString& text, Fl_Widget* owner) : Memo(""), _menuItems(EDIT_MENU), _owner(owner) {
  init();
  _content.Assign(text.c_str(), (unsigned)text.Length());
  updateValue();
}

MemoImg::MemoImg(adt::MemoryBuffer&& data, Fl_Widget* owner) : Memo(""), _menuItems(EDIT_MENU), _owner(owner) {
  init();
  _content = std::move(data);
  updateValue();
}

void MemoImg::init() {
  _menu.beforePopupSignal.attach(this, beforePopupMenuHandler);
  _menu.afterPopupSignal.attach(this, afterPopupMenuHandler);
  readonly(1);
}

MemoImg::~MemoImg() {}

void MemoImg::setParams(adt::LongString fileName, adt::LongString second) {
  _fileName = fileName;
  _second = second;
}

void MemoImg::updateValue() {
  const std::string t((const char*)_content.Data(), _content.SizeU());
  value(t.c_str());
}

bool MemoImg::canModify() const {
  IImageViewer* v = viewer();
  return v && v->canModifyData();
}

void MemoImg::doPopup(int x, int y) { _menu.popupAt(x, y, nullptr); }

char* MemoImg::changeBufSize(unsigned size) {
  if (_importBuf.SizeU() < size) _importBuf.SetSize(size);
  return (char*)_importBuf.Data();
}

void MemoImg::importFromFileCb(unsigned size, char* fileName) {
  _content.Clear();
  _content.Assign(_importBuf.Data(), std::min(size, _importBuf.SizeU()));
  _importBuf.Clear();
  afterImportFromFile(fileName);
}

void MemoImg::beforePopupMenuCallback() {
  const bool modify = canModify();
  auto set = [](int id, uint8_t flag, bool on) {
    for (MenuItem& m : EDIT_ITEMS)
      if (m.id == id && !m.isSeparator()) m.flags = (uint8_t)(on ? m.flags | flag : m.flags & ~flag);
  };
  set(miClear, MenuItemFlag::Disabled, !modify);
  set(miCopy, MenuItemFlag::Disabled, position() == mark());
  set(miSave, MenuItemFlag::Disabled, !existContent());
  set(miLoad, MenuItemFlag::Disabled, !modify);
  _menuItems.invalidate();
  _menu.items(_menuItems.items());
}

void MemoImg::afterPopupMenuCallback(int id) {
  switch (id) {
    case miClear:
      if (canModify()) clearContent();
      break;
    case miCopy:
      if (position() != mark()) copy(1);
      break;
    case miSave:
      if (existContent()) exportToFile();
      break;
    case miLoad:
      if (canModify()) importFromFile();
      break;
    default: break;
  }
}

void MemoImg::beforePopupMenuHandler(core::Signal& s) {
  if (MemoImg* m = dynamic_cast<MemoImg*>(s.receiver())) m->beforePopupMenuCallback();
}

void MemoImg::afterPopupMenuHandler(core::Signal& s) {
  MemoImg* m = dynamic_cast<MemoImg*>(s.receiver());
  const MenuItem* item = static_cast<const MenuItem*>(s.data());
  if (m && item) m->afterPopupMenuCallback(item->id);
}

void MemoImg::clearContent() {
  _content.Clear();
  updateValue();
  if (IImageViewer* v = viewer())
    v->writeToDatasource(nullptr, adt::LongString(""), adt::LongString(""), tools::IMAGE_UNKNOWN);
}

void MemoImg::exportToFile() {
  if (!existContent()) return;
  const std::string text(value(), (size_t)size());
  // Only the plain file name is offered, never a folder the stored name carries.
  const char* name = adt::FilePath::GetNamePtr(_fileName.c_str());
  adt::LongString path;
  const int result = saveDialog(name ? name : "", path);
  if (result == 2) return;
  if (result != 1) dialogFailed();
  // The text goes to a new file beside the target that then replaces it, so
  // that a failed write leaves the old file whole.
  std::string temp = std::string(path.c_str()) + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    adt::WriteLog(adt::Err, " MemoImg: problem open for export file. ");
    return;
  }
  bool ok = fchmod(fd, 0644) == 0 && writeAll(fd, text.data(), text.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    reportWriteFailure(path.c_str());
  }
}

void MemoImg::importFromFile() {
  adt::LongString path;
  const int result =
      openDialog("txt,xml,js,log,sql", "Text files (*.txt, *.xml, *.js, *.log, *.sql)", path);
  if (result == 2) return;
  if (result != 1) dialogFailed();
  skipClicks();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    adt::WriteLog(adt::Err, " MemoImg: Problem open for import file. ");
    return;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (size_t)st.st_size > IMPORT_LIMIT) {
    close(fd);
    adt::WriteLog(adt::Err, " MemoImg: import file is too large. ");
    core::globalAsyncErrors.add(adt::LongString("Файл слишком велик для загрузки в поле"));
    return;
  }
  const unsigned expected = (unsigned)st.st_size;
  char* buf = changeBufSize(expected);
  size_t got = 0;
  while (got < expected) {
    const ssize_t r = read(fd, buf + got, expected - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += (size_t)r;
  }
  close(fd);
  importFromFileCb((unsigned)got, (char*)path.c_str());
}

void MemoImg::afterImportFromFile(char* fileName) {
  updateValue();
  const char* name = adt::FilePath::GetNamePtr(fileName ? fileName : "");
  if (!name) name = "";
  const char* dot = strrchr(name, '.');
  const adt::LongString ext(dot ? dot + 1 : "");
  if (IImageViewer* v = viewer()) {
    adt::MemoryBuffer copy;
    copy.Assign(_content.Data(), _content.SizeU());
    v->writeToDatasource(&copy, adt::LongString(name), ext, tools::IMAGE_UNKNOWN);
  }
}

}  // namespace gui
