// The one mouse cursor of the application window.
#include <FL/Fl.H>
#include <FL/x.H>
#include <SDL2/SDL.h>

#include "gui_system.h"

int Fl_X::cursor_hint_shift = 30;

namespace schemes {
#define VELT_SCHEME_CURSOR_DEF(name) SDL_Cursor* name##_crs = nullptr;
VELT_SCHEME_CURSOR_DEF(move)
VELT_SCHEME_CURSOR_DEF(glue)
VELT_SCHEME_CURSOR_DEF(rotatept)
VELT_SCHEME_CURSOR_DEF(movept)
VELT_SCHEME_CURSOR_DEF(view)
VELT_SCHEME_CURSOR_DEF(rect)
VELT_SCHEME_CURSOR_DEF(ellipse)
VELT_SCHEME_CURSOR_DEF(pie)
VELT_SCHEME_CURSOR_DEF(text)
VELT_SCHEME_CURSOR_DEF(image)
VELT_SCHEME_CURSOR_DEF(poly)
VELT_SCHEME_CURSOR_DEF(polygon)
VELT_SCHEME_CURSOR_DEF(spline)
VELT_SCHEME_CURSOR_DEF(region)
VELT_SCHEME_CURSOR_DEF(movedelpt)
VELT_SCHEME_CURSOR_DEF(movearrows)
VELT_SCHEME_CURSOR_DEF(inspt)
VELT_SCHEME_CURSOR_DEF(add)
VELT_SCHEME_CURSOR_DEF(for_draging)
VELT_SCHEME_CURSOR_DEF(for_drag)
VELT_SCHEME_CURSOR_DEF(for_move)
VELT_SCHEME_CURSOR_DEF(split)
VELT_SCHEME_CURSOR_DEF(split_polygon)
VELT_SCHEME_CURSOR_DEF(eye_dropper)
VELT_SCHEME_CURSOR_DEF(rotate)
VELT_SCHEME_CURSOR_DEF(free_form)
#undef VELT_SCHEME_CURSOR_DEF
}  // namespace schemes

namespace {

struct SchemeCursor {
  SDL_Cursor** cache;
  int icon;
  int hotX, hotY;
};

// Cursor numbers 100 to 125, in order.
const SchemeCursor schemeCursors[26] = {
    {&schemes::move_crs, 4282, 0, 0},          {&schemes::glue_crs, 4280, 11, 12},
    {&schemes::rotatept_crs, 4301, 15, 15},    {&schemes::movept_crs, 4287, 0, 0},
    {&schemes::view_crs, 4308, 10, 11},        {&schemes::rect_crs, 4297, 10, 11},
    {&schemes::ellipse_crs, 4277, 12, 12},     {&schemes::pie_crs, 4291, 10, 12},
    {&schemes::text_crs, 4306, 8, 9},          {&schemes::image_crs, 4281, 8, 9},
    {&schemes::poly_crs, 4293, 8, 8},          {&schemes::polygon_crs, 4294, 8, 8},
    {&schemes::spline_crs, 4302, 8, 8},        {&schemes::region_crs, 4298, 8, 8},
    {&schemes::movedelpt_crs, 4284, 15, 15},   {&schemes::movearrows_crs, 4283, 14, 15},
    {&schemes::inspt_crs, 4272, 0, 0},         {&schemes::add_crs, 4271, 0, 0},
    {&schemes::for_draging_crs, 4295, 7, 2},   {&schemes::for_drag_crs, 4295, 7, 0},
    {&schemes::for_move_crs, 4273, 0, 0},      {&schemes::split_crs, 4303, 6, 15},
    {&schemes::split_polygon_crs, 4305, 8, 8}, {&schemes::eye_dropper_crs, 4278, 7, 24},
    {&schemes::rotate_crs, 4300, 8, 10},       {&schemes::free_form_crs, 4279, 22, 20},
};

SDL_Cursor* systemCursors[SDL_NUM_SYSTEM_CURSORS];
SDL_Cursor* moveCursor = nullptr;

// Hotspots scale with the pixel width, at most twice.
SDL_Cursor* iconCursor(int icon, int hotX, int hotY) {
  int scale = fl_pixel_width >= 3 ? 2 : fl_pixel_width;
  return gui::hooks().iconCursor(icon, 2, hotX * scale, hotY * scale);
}

SDL_Cursor* showCached(SDL_Cursor** cache, int icon, int hotX, int hotY) {
  if (!*cache) *cache = iconCursor(icon, hotX, hotY);
  return *cache;
}

SDL_Cursor* systemCursor(SDL_SystemCursor id) {
  if (!systemCursors[id]) systemCursors[id] = SDL_CreateSystemCursor(id);
  return systemCursors[id];
}

void show(SDL_Cursor* c) {
  if (!c) c = systemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (c) SDL_SetCursor(c);
}

}  // namespace

int Fl_X::set_cursor(Fl_Cursor c) {
  cursor_hint_shift = 30;
  SDL_Cursor* cursor = nullptr;
  switch ((int)c) {
    case 7:
    case 69:
    case 81:
      cursor = systemCursor(SDL_SYSTEM_CURSOR_SIZENESW);
      break;
    case 8:
    case 68:
    case 80:
      cursor = systemCursor(SDL_SYSTEM_CURSOR_SIZENWSE);
      break;
    case 9:
    case 70:
    case 78:
      cursor = systemCursor(SDL_SYSTEM_CURSOR_SIZENS);
      break;
    case 36:
    case 49:
    case 79:
      cursor = systemCursor(SDL_SYSTEM_CURSOR_SIZEWE);
      break;
    case 27:
      cursor = showCached(&moveCursor, 4273, 0, 0);
      break;
    case 31:
      cursor = systemCursor(SDL_SYSTEM_CURSOR_HAND);
      break;
    case 66:
      cursor = systemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
      break;
    case 76:
      cursor = systemCursor(SDL_SYSTEM_CURSOR_WAIT);
      break;
    case 77:
      cursor = systemCursor(SDL_SYSTEM_CURSOR_IBEAM);
      cursor_hint_shift = 28;
      break;
    case 254:
      cursor = systemCursor(SDL_SYSTEM_CURSOR_NO);
      break;
    default:
      if (c >= 100 && c <= 125) {
        const SchemeCursor& s = schemeCursors[c - 100];
        cursor = showCached(s.cache, s.icon, s.hotX, s.hotY);
      } else {
        cursor = systemCursor(SDL_SYSTEM_CURSOR_ARROW);
      }
      break;
  }
  show(cursor);
  return 1;
}

int Fl_X::set_cursor(const Fl_RGB_Image*, int, int) { return 0; }

void gui::drop_schemes_cursors() {
  for (const SchemeCursor& s : schemeCursors) {
    if (*s.cache) {
      SDL_FreeCursor(*s.cache);
      *s.cache = nullptr;
    }
  }
}

#define VELT_SCHEME_CURSOR_GET(name, number)                           \
  SDL_Cursor* schemes::get_##name##_sdl_cursor(SDL_Cursor** cache) {  \
    const SchemeCursor& s = schemeCursors[number - 100];               \
    SDL_Cursor* c = showCached(cache, s.icon, s.hotX, s.hotY);         \
    show(c);                                                           \
    return c;                                                          \
  }
VELT_SCHEME_CURSOR_GET(move, 100)
VELT_SCHEME_CURSOR_GET(glue, 101)
VELT_SCHEME_CURSOR_GET(rotatept, 102)
VELT_SCHEME_CURSOR_GET(movept, 103)
VELT_SCHEME_CURSOR_GET(view, 104)
VELT_SCHEME_CURSOR_GET(rect, 105)
VELT_SCHEME_CURSOR_GET(ellipse, 106)
VELT_SCHEME_CURSOR_GET(pie, 107)
VELT_SCHEME_CURSOR_GET(text, 108)
VELT_SCHEME_CURSOR_GET(image, 109)
VELT_SCHEME_CURSOR_GET(poly, 110)
VELT_SCHEME_CURSOR_GET(polygon, 111)
VELT_SCHEME_CURSOR_GET(spline, 112)
VELT_SCHEME_CURSOR_GET(region, 113)
VELT_SCHEME_CURSOR_GET(movedelpt, 114)
VELT_SCHEME_CURSOR_GET(movearrows, 115)
VELT_SCHEME_CURSOR_GET(inspt, 116)
VELT_SCHEME_CURSOR_GET(add, 117)
VELT_SCHEME_CURSOR_GET(for_draging, 118)
VELT_SCHEME_CURSOR_GET(for_drag, 119)
VELT_SCHEME_CURSOR_GET(for_move, 120)
VELT_SCHEME_CURSOR_GET(split, 121)
VELT_SCHEME_CURSOR_GET(split_polygon, 122)
VELT_SCHEME_CURSOR_GET(eye_dropper, 123)
VELT_SCHEME_CURSOR_GET(rotate, 124)
VELT_SCHEME_CURSOR_GET(free_form, 125)
#undef VELT_SCHEME_CURSOR_GET
