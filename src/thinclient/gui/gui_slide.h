// The page slide gesture of paged widgets: the current page follows the
// mouse with its neighbour beside it; after the release the move completes
// or springs back. At the first or last page a glow grows at that edge.
#pragma once

#include <stdint.h>

class Fl_Widget;

namespace gui {

// The paged widget, as the slider sees it.
class Slides {
 public:
  virtual ~Slides() {}
  virtual Fl_Widget* slidePrev() = 0;
  virtual Fl_Widget* slideCurrent() = 0;
  virtual Fl_Widget* slideNext() = 0;
  virtual void slideCurrent(Fl_Widget* page) = 0;
  virtual void slideRect(int& x, int& y, int& w, int& h) = 0;
  virtual void slideDrawSlide(Fl_Widget& page) = 0;
};

class Slider {
 public:
  Slider() = default;
  ~Slider();
  Slider(const Slider&) = delete;
  Slider& operator=(const Slider&) = delete;

  void slideAttach(Slides* s);
  void slideClose();
  int slideHandle(int event);
  bool slideProcess();
  bool slideProcessing() const { return active; }
  bool slideDrawable() const { return active && kind != 0; }
  bool slideDraw();
  void slideInfo(double& prev, double& next) const;
  void slideStop();
  void invalidate();
  static void slideTimeout(void* data);
  void slideApply();
  void drawSlide(int x, int y, Fl_Widget& page);

  Slides* slides = nullptr;
  bool active = false;
  bool animating = false;
  int32_t lastTick = 0;
  int32_t releaseDistance = 0;
  int32_t slideX = 0, slideY = 0, slideW = 0, slideH = 0;
  int32_t anchorX = 0, anchorY = 0;
  int32_t currentX = 0, currentY = 0;
  int32_t edgeCounter = 0;
  uint32_t speed = 0;
  int32_t kind = 0;
  // The glow is drawn anew when this is set.
  bool edgeImageStale = true;

 private:
  void reset();
  void dropEdge();
  void finish();
};

}  // namespace gui
