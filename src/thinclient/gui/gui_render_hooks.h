// What the font registry and the icon image list need of subsystems that
// live above or beside them: requests to the application server, the theme's
// icon collection, raster fonts and text textures, and the wait window's log.
// Each hook has a plain default until its owner installs the real one.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

struct SDL_Surface;
class SvgIcon;

// An icon definition: ICO bytes, SVG text, or both; the pointers refer to
// data owned elsewhere.
struct IconDef {
  int32_t id;
  const unsigned char* ico;
  uint64_t icoSize;
  const char* svg;
  uint64_t svgSize;
};

namespace gui {

// Receives the answer of a request that this layer sent to the server.
class ServerReceiver {
 public:
  virtual ~ServerReceiver() {}
  // The result as a tagged stream.
  virtual void requestComplete(const adt::MemoryBuffer& result) = 0;
  virtual void requestError(const adt::LongString& error, const adt::LongString& detail) = 0;
};

// Request codes this layer sends.
enum ServerRequestCode { REQUEST_GET_FONTS = 557, REQUEST_GET_ICONS = 563 };

struct ServerHooks {
  // A connection exists and is logged in.
  bool (*loggedIn)();
  // Queues a request with a tagged body; the answer reaches the receiver
  // later on the GUI thread. False when there is no connection.
  bool (*send)(int code, const adt::MemoryBuffer& body, ServerReceiver* receiver);
};
ServerHooks& serverHooks();

// The theme's collection of icons. The default keeps registered icons in
// memory.
struct IconCollectionHooks {
  bool (*isExist)(int id);
  // Fills the ICO and SVG fields (the id is left as the caller set it).
  bool (*getIcon)(int id, IconDef& def);
  // The same, and the icon's parsed SVG (null when the text is not SVG).
  bool (*getIconSvg)(int id, IconDef& def, SvgIcon*& svg);
  // Registers copies unless the id is registered already.
  void (*addOwnedIcon)(int id, const unsigned char* ico, size_t icoSize, const char* svg, size_t svgSize);
  // Sets the SVG of an id registered without one, else registers the text.
  void (*addOwnedSvg)(int id, const char* svg, size_t svgSize);
  // Forgets every icon (tests).
  void (*clear)();
};
IconCollectionHooks& iconCollection();

// Raster faces made from ".fon" files. The default has none.
class RasterFont;
struct RasterFontHooks {
  // options: ascender, descender, leading.
  RasterFont* (*getFont)(const char* fileName, adt::MemoryBuffer* content, unsigned size, unsigned style,
                         unsigned index, const double options[3]);
  void (*clearCache)();
  double (*ascender)(RasterFont* font);
  double (*descender)(RasterFont* font);
  double (*lineHeight)(RasterFont* font);
  void (*calcTextSize)(RasterFont* font, const adt::LongString& text, int& width, int& height);
  void (*calcTextWidth)(RasterFont* font, const adt::LongString& text, double& width, double& x, bool flag);
  bool (*updateForEllipsis)(RasterFont* font, char* text, int& length, int capacity, double maxWidth,
                            const char* ellipsis, int ellipsisLength);
  bool (*existUnknownGlyph)(RasterFont* font, const char* text, unsigned length);
  void (*textOut)(SDL_Surface* target, RasterFont* font, double x, double y, const adt::LongString& text,
                  unsigned char r, unsigned char g, unsigned char b, unsigned char a);
};
RasterFontHooks& rasterFontHooks();

// Caches of rendered text kept by the painters, emptied with the fonts.
struct TextCacheHooks {
  void (*clearTextures)();
  void (*clearSchemeFonts)();
  void (*clearScanlines)();
};
TextCacheHooks& textCacheHooks();

// The log of the wait window's current task.
struct WaitLogHooks {
  // The wait window's shared state exists.
  bool (*available)();
  // Appends a line to the current task's log; false without a task.
  bool (*appendLine)(const char* line);
};
WaitLogHooks& waitLogHooks();

}  // namespace gui
