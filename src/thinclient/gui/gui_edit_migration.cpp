#include "gui_edit_migration.h"

#include "adt/adt_exception.h"

namespace gui {

void EditMigration::exportToFile(adt::LongString&, adt::LongString&) {
  throw adt::Exception("EditMigration::exportToFile was runned outside the emscription.");
}

void EditMigration::importFromFile(adt::MemoryBuffer&) {
  throw adt::Exception("EditMigration::importFromFile was runned outside the emscription.");
}

char* forms_edit_change_buf_size(EditMigrationOwner* owner, unsigned size) {
  return owner ? owner->changeBufSize(size) : nullptr;
}

void forms_edit_import_from_file_cb(EditMigrationOwner* owner, unsigned size, char* fileName) {
  if (owner) owner->importFromFileCb(size, fileName);
}

}  // namespace gui
