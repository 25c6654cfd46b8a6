// Plain defaults of the rendering layer's hooks.
#include "gui_render_hooks.h"

#include <map>
#include <memory>
#include <string>

#include "common/svg_renderer.h"
#include "core/NetTask.h"
#include "core/RequestTasks.h"
#include "net/ServerConnection.h"
#include "fltk/fltk_sdl2_font.h"
#include "gui_raster_font.h"
#include "adt/adt_hooks.h"

namespace gui {

namespace {

// Hands a task's answer to the receiver that asked.
class Bridge : public core::RequestCallback {
 public:
  explicit Bridge(ServerReceiver* receiver) : receiver_(receiver) {}
  void requestComplete(core::RequestCallbackTask* task) override {
    adt::MemoryBuffer result;
    result.Assign(task->result.Data(), task->result.Size());
    core::RequestCallback::requestComplete(task);
    receiver_->requestComplete(result);
  }
  void requestError(core::RequestCallbackTask* task) override {
    adt::LongString text = task->failureText, detail = task->failureDetail;
    core::RequestCallback::requestError(task);
    receiver_->requestError(text, detail);
  }

 private:
  ServerReceiver* receiver_;
};

// Receivers live as long as the program (the image list, the font file
// cache and its loaders), and so do their bridges.
Bridge* bridgeOf(ServerReceiver* receiver) {
  static std::map<ServerReceiver*, std::unique_ptr<Bridge>> bridges;
  std::unique_ptr<Bridge>& b = bridges[receiver];
  if (!b) b = std::make_unique<Bridge>(receiver);
  return b.get();
}

bool connectionLoggedIn() { return serverConnection && serverConnection->getConnectionState() == CS_CONNECTED; }

bool sendThroughConnection(int code, const adt::MemoryBuffer& body, ServerReceiver* receiver) {
  if (!serverConnection) return false;
  adt::MemoryBuffer copy;
  copy.Assign(body.Data(), body.Size());
  core::RequestCallback* callback = bridgeOf(receiver);
  if (code == REQUEST_GET_FONTS)
    serverConnection->addNetTask(new core::GetFontsTask(callback, std::move(copy)));
  else if (code == REQUEST_GET_ICONS)
    serverConnection->addNetTask(new core::GetIconsCallbackTask(callback, std::move(copy)));
  else
    serverConnection->addNetTask(new core::BodyCallbackTask(code, 0, 0, callback, std::move(copy)));
  return true;
}

ServerHooks server_ = {connectionLoggedIn, sendThroughConnection};

// The theme's collection until the theme installs its own: icons that the
// disk folder and the server supplied, kept in memory.
struct Owned {
  std::string ico;
  std::string svg;
  std::unique_ptr<SvgIcon> parsed;
  bool parsedTried = false;
};

std::map<int, Owned>& owned() {
  static std::map<int, Owned> m;
  return m;
}

void fill(const Owned& o, IconDef& def) {
  def.ico = o.ico.empty() ? nullptr : (const unsigned char*)o.ico.data();
  def.icoSize = o.ico.size();
  def.svg = o.svg.empty() ? nullptr : o.svg.data();
  def.svgSize = o.svg.size();
}

bool ownedExists(int id) { return owned().count(id) != 0; }

bool ownedGet(int id, IconDef& def) {
  auto it = owned().find(id);
  if (it == owned().end()) return false;
  fill(it->second, def);
  return true;
}

bool ownedGetSvg(int id, IconDef& def, SvgIcon*& svg) {
  svg = nullptr;
  auto it = owned().find(id);
  if (it == owned().end()) return false;
  Owned& o = it->second;
  if (!o.parsedTried) {
    o.parsedTried = true;
    if (!o.svg.empty() && isSvgContent((const unsigned char*)o.svg.data(), o.svg.size())) {
      auto icon = std::make_unique<SvgIcon>();
      if (icon->parse(adt::LongString(o.svg.data(), (int)o.svg.size()))) o.parsed = std::move(icon);
    } else {
      o.svg.clear();
    }
  }
  fill(o, def);
  svg = o.parsed.get();
  return true;
}

void ownedAdd(int id, const unsigned char* ico, size_t icoSize, const char* svg, size_t svgSize) {
  if (owned().count(id)) return;
  Owned& o = owned()[id];
  if (ico && icoSize) o.ico.assign((const char*)ico, icoSize);
  if (svg && svgSize) o.svg.assign(svg, svgSize);
}

void ownedAddSvg(int id, const char* svg, size_t svgSize) {
  auto it = owned().find(id);
  if (it != owned().end() && it->second.svg.empty()) {
    it->second.svg.assign(svg ? svg : "", svg ? svgSize : 0);
    it->second.parsed.reset();
    it->second.parsedTried = false;
    return;
  }
  if (it != owned().end()) return;
  Owned& o = owned()[id];
  if (svg && svgSize) o.svg.assign(svg, svgSize);
}

void ownedClear() { owned().clear(); }

IconCollectionHooks icons_ = {ownedExists, ownedGet, ownedGetSvg, ownedAdd, ownedAddSvg, ownedClear};

RasterFont* rasterGet(const char* fileName, adt::MemoryBuffer* content, unsigned size, unsigned style,
                      unsigned index, const double* options) {
  RasterFontOptions o;
  if (options) {
    o.ascender = options[0];
    o.descender = options[1];
    o.leading = options[2];
  }
  return rFontFaceCache->getFont(fileName, content, size, style, index, o);
}
double rasterAscender(RasterFont* f) { return f ? f->_options.ascender : 0; }
double rasterDescender(RasterFont* f) { return f ? f->_options.descender : 0; }
double rasterLeading(RasterFont* f) { return f ? f->_options.leading : 0; }

RasterFontHooks raster_ = {rasterGet,
                           clearRasterFontCache,
                           rasterAscender,
                           rasterDescender,
                           rasterLeading,
                           RasterPaintInfo::calcTextSize,
                           RasterPaintInfo::calcTextWitdh,
                           RasterPaintInfo::updateForEllipsis,
                           RasterPaintInfo::existUnknownGlyph,
                           RasterPainter::textOut};

void clearTextures() {
  textureCache.clear();
  // Per-scale runs key on fonts that a rebuild replaces.
  scalableTextureCache.Clear();
}
void clearSchemeFonts() { schemeFontCache.clear(); }
void clearScanlines() { scanlineFontCache.clear(); }

TextCacheHooks textCaches_ = {clearTextures, clearSchemeFonts, clearScanlines};

bool noWaitWindow() { return false; }
bool noLine(const char*) { return false; }
WaitLogHooks waitLog_ = {noWaitWindow, noLine};

const adt::HookRegistrar registrars[] = {
    {server_, "gui::ServerHooks"},
    {icons_, "gui::IconCollectionHooks"},
    {raster_, "gui::RasterFontHooks"},
    {textCaches_, "gui::TextCacheHooks"},
    {waitLog_, "gui::WaitLogHooks"},
};

}  // namespace

ServerHooks& serverHooks() { return server_; }
IconCollectionHooks& iconCollection() { return icons_; }
RasterFontHooks& rasterFontHooks() { return raster_; }
TextCacheHooks& textCacheHooks() { return textCaches_; }
WaitLogHooks& waitLogHooks() { return waitLog_; }

}  // namespace gui
