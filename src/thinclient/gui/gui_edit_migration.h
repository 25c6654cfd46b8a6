// How files reach a text field in the client build that runs inside a web
// page: the field offers a buffer and takes the file from it. On this
// platform the desktop file dialogs are used and nothing calls these.
#pragma once

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

namespace gui {

class EditMigrationOwner {
 public:
  virtual ~EditMigrationOwner() {}
  // A buffer of at least `size` bytes for the incoming file.
  virtual char* changeBufSize(unsigned size) = 0;
  // The file's bytes are in that buffer.
  virtual void importFromFileCb(unsigned size, char* fileName) = 0;
};

class EditMigration {
 public:
  explicit EditMigration(EditMigrationOwner* owner) : owner(owner) {}
  void exportToFile(adt::LongString& name, adt::LongString& text);
  void importFromFile(adt::MemoryBuffer& data);

  EditMigrationOwner* owner;
};

char* forms_edit_change_buf_size(EditMigrationOwner* owner, unsigned size);
void forms_edit_import_from_file_cb(EditMigrationOwner* owner, unsigned size, char* fileName);

}  // namespace gui
