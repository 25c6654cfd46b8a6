#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include "adt/adt_hooks.h"

const char* Fl_Device::class_id = "Fl_Device";
const char* Fl_Surface_Device::class_id = "Fl_Surface_Device";
const char* Fl_Display_Device::class_id = "Fl_Display_Device";
const char* Fl_Graphics_Driver::class_id = "Fl_Graphics_Driver";
const char* Fl_SDL_Graphics_Driver::class_id = "Fl_SDL_Graphics_Driver";

Fl_Graphics_Driver* fl_graphics_driver = nullptr;
Fl_Surface_Device* Fl_Surface_Device::_surface = nullptr;
Fl_Display_Device* Fl_Display_Device::_display = Fl_Display_Device::display_device();

void Fl_Surface_Device::set_current() {
  fl_graphics_driver = _driver;
  _surface = this;
}

Fl_Surface_Device* Fl_Surface_Device::default_surface() { return Fl_Display_Device::display_device(); }

Fl_Display_Device::Fl_Display_Device(Fl_Graphics_Driver* graphics_driver) : Fl_Surface_Device(graphics_driver) {
  set_current();
}

Fl_Display_Device* Fl_Display_Device::display_device() {
  static Fl_Display_Device* display = new Fl_Display_Device(new Fl_SDL_Graphics_Driver());
  return display;
}

void Fl_Graphics_Driver::text_extents(const char* t, int n, int& dx, int& dy, int& w, int& h) {
  w = (int)width(t, n);
  h = -height();
  dx = 0;
  dy = descent();
}

// Error hooks: print and return; nothing ends the program but fatal.
namespace {

void default_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fputc('\n', stderr);
  fflush(stderr);
}

void default_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fputc('\n', stderr);
  fflush(stderr);
}

void default_fatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fputc('\n', stderr);
  fflush(stderr);
  exit(1);
}

}  // namespace

void (*Fl::warning)(const char* format, ...) = default_warning;
void (*Fl::error)(const char* format, ...) = default_error;
void (*Fl::fatal)(const char* format, ...) = default_fatal;
static const adt::HookRegistrar messageRegistrars[] = {
    {Fl::warning, "Fl::warning"}, {Fl::error, "Fl::error"}, {Fl::fatal, "Fl::fatal"}};

int Fl::compose(int& del) {
  del = 0;
  return e_length;
}

void Fl::compose_reset() { compose_state = 0; }
