#include "gui_memory_stream.h"

namespace gui {

namespace {

adt::MemoryBuffer& target(SDL_RWops* rw) { return *(adt::MemoryBuffer*)rw->hidden.unknown.data1; }

Sint64 streamSize(SDL_RWops* rw) { return (Sint64)target(rw).Size(); }
// Encoders only append; the position is always the end.
Sint64 streamSeek(SDL_RWops* rw, Sint64, int) { return streamSize(rw); }
size_t streamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t streamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  target(rw).Append(data, size * count);
  return count;
}
int streamClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

SDL_RWops* memoryWriteStream(adt::MemoryBuffer& buffer) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->size = streamSize;
  rw->seek = streamSeek;
  rw->read = streamRead;
  rw->write = streamWrite;
  rw->close = streamClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &buffer;
  return rw;
}

}  // namespace gui
