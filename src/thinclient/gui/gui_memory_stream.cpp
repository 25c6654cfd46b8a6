#include "gui_memory_stream.h"

#include <stdint.h>
#include <string.h>

namespace gui {

namespace {

adt::MemoryBuffer& target(SDL_RWops* rw) { return *(adt::MemoryBuffer*)rw->hidden.unknown.data1; }
size_t position(SDL_RWops* rw) { return (size_t)(uintptr_t)rw->hidden.unknown.data2; }
void setPosition(SDL_RWops* rw, size_t p) { rw->hidden.unknown.data2 = (void*)(uintptr_t)p; }

Sint64 streamSize(SDL_RWops* rw) { return (Sint64)target(rw).Size(); }

// Encoders go back to fill in sizes they learn at the end.
Sint64 streamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? (Sint64)position(rw) : streamSize(rw);
  Sint64 p = base + offset;
  if (p < 0) return SDL_SetError("Seek before the start of the stream");
  setPosition(rw, (size_t)p);
  return p;
}

size_t streamRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
  adt::MemoryBuffer& b = target(rw);
  size_t p = position(rw);
  if (size == 0 || p >= b.Size()) return 0;
  size_t n = (b.Size() - p) / size;
  if (n > count) n = count;
  memcpy(out, b.Data() + p, n * size);
  setPosition(rw, p + n * size);
  return n;
}

size_t streamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  adt::MemoryBuffer& b = target(rw);
  size_t n = size * count, p = position(rw);
  if (p > b.Size()) {
    static const unsigned char zeros[256] = {};
    while (b.Size() < p) b.Append(zeros, p - b.Size() < sizeof zeros ? p - b.Size() : sizeof zeros);
  }
  size_t overlap = b.Size() - p < n ? b.Size() - p : n;
  if (overlap) memcpy(b.Data() + p, data, overlap);
  if (n > overlap) b.Append((const unsigned char*)data + overlap, n - overlap);
  setPosition(rw, p + n);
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
  setPosition(rw, buffer.Size());
  return rw;
}

}  // namespace gui
