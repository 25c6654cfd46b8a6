#include "gui_slide.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>

#include <algorithm>
#include <cstdlib>

#include "gui_helpers.h"
#include "gui_painter.h"
#include "gui_scroll.h"
#include "gui_system.h"

namespace gui {

Slider::~Slider() { slideClose(); }

void Slider::reset() {
  active = false;
  kind = 0;
  Fl::remove_timeout(slideTimeout, this);
}

void Slider::slideAttach(Slides* s) {
  reset();
  slides = s;
}

void Slider::slideClose() {
  reset();
  slides = nullptr;
}

void Slider::dropEdge() {
  edgeImageStale = true;
  damage_viewport();
}

void Slider::invalidate() { dropEdge(); }

void Slider::slideStop() {
  if (animating) return;
  if (active && kind != 0) dropEdge();
  active = false;
  kind = 0;
  Fl::remove_timeout(slideTimeout, this);
}

int Slider::slideHandle(int event) {
  if (event == FL_DRAG) return animating ? 1 : slideProcess() ? 1 : 0;
  if (event == FL_RELEASE) {
    if (!active) return 0;
    speed = 0;
    lastTick = (int32_t)frameTick;
    releaseDistance = std::abs(currentX - anchorX);
    if (kind != 0) slideApply();
    return 1;
  }
  return 0;
}

bool Slider::slideProcess() {
  if (animating) return true;
  lastTick = (int32_t)frameTick;
  const int mx = Fl::event_x(), my = Fl::event_y();
  bool result = false;
  if (!active) {
    if (slides && slides->slideCurrent()) {
      slides->slideRect(slideX, slideY, slideW, slideH);
      const int vw = viewport_w(), vh = viewport_h();
      if (slideW > 4 && slideH > 4 && vw - slideX > 4 && slideX + slideW > 4 && vh - slideY > 4 &&
          slideY + slideH > 4) {
        active = true;
        edgeCounter = 0;
        anchorX = currentX = mx;
        anchorY = my;
        result = true;
      }
    }
    if (!active) {
      if (kind != 0) dropEdge();
      active = false;
      kind = 0;
      Fl::remove_timeout(slideTimeout, this);
      return false;
    }
  } else if (mx != currentX) {
    const bool pushing = (mx < currentX && kind == 3) || (mx > currentX && kind == 1);
    if (pushing) {
      anchorX = mx;
      edgeCounter++;
      currentX = mx;
      currentY = my;
      if (edgeCounter > 10) {
        edgeCounter = 10;
        return true;
      }
      dropEdge();
      return true;
    }
    edgeCounter = 0;
    currentX = mx;
    currentY = my;
    const int before = kind;
    if (mx < anchorX) {
      if (slides->slideNext()) {
        kind = 6;
      } else {
        kind = 3;
        anchorX = currentX;
        edgeCounter = std::max(edgeCounter, 1);
      }
    } else if (mx > anchorX) {
      if (slides->slidePrev()) {
        kind = 5;
      } else {
        kind = 1;
        anchorX = currentX;
        edgeCounter = std::max(edgeCounter, 1);
      }
    }
    if (kind != before) dropEdge();
    result = true;
  }
  currentY = my;
  if (slides)
    if (ClientSize* cs = dynamic_cast<ClientSize*>(slides->slideCurrent()))
      if (handleParentScrollable(*cs, FL_DRAG)) result = true;
  return result;
}

void Slider::slideTimeout(void* data) {
  if (data) static_cast<Slider*>(data)->slideApply();
}

void Slider::finish() {
  if (active && kind != 0) dropEdge();
  active = false;
  kind = 0;
  Fl::remove_timeout(slideTimeout, this);
}

void Slider::slideApply() {
  double delay;
  if (speed < 5000) {
    speed = 5000;
    delay = 0;
  } else if (speed <= 50000) {
    speed += 5000;
    delay = 0.0075;
  } else {
    speed = 50000;
    delay = 0.0075;
  }
  const uint32_t e = (uint32_t)((int32_t)frameTick - lastTick);
  animating = false;
  dropEdge();
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
      if (edgeCounter > 0) {
        edgeCounter--;
        animating = true;
        Fl::repeat_timeout(0.01, slideTimeout, this);
        return;
      }
      break;
    case 5: {
      const int p = slideX + currentX - anchorX;
      if (p >= slideX + slideW) {
        slides->slideCurrent(slides->slidePrev());
        break;
      }
      const int moved = std::abs(currentX - anchorX);
      int step;
      if (p < slideX + slideW / 4) {
        if (p <= slideX) break;
        step = (int)((uint32_t)slideW * e / speed) + releaseDistance - moved;
        if (step < 1 && speed < 15001) step = 1;
        currentX = p - step < slideX ? anchorX : currentX - step;
      } else {
        step = (int)((uint32_t)slideW * e / speed) - releaseDistance + moved;
        if (step < 1 && speed < 15001) step = 1;
        currentX = p + step > slideX + slideW ? anchorX + slideW : currentX + step;
      }
      animating = true;
      Fl::repeat_timeout(delay, slideTimeout, this);
      return;
    }
    case 6: {
      const int p = slideX + slideW + currentX - anchorX;
      if (p <= slideX) {
        slides->slideCurrent(slides->slideNext());
        break;
      }
      const int moved = std::abs(currentX - anchorX);
      int step;
      if (p > slideX + 3 * slideW / 4) {
        if (p >= slideX + slideW - 2) break;
        step = (int)((uint32_t)slideW * e / speed) + releaseDistance - moved;
        if (step < 1 && speed < 15001) step = 1;
        currentX = p + step > slideX + slideW ? anchorX : currentX + step;
      } else {
        step = (int)((uint32_t)slideW * e / speed) - releaseDistance + moved;
        if (step < 1 && speed < 15001) step = 1;
        currentX = p - step < slideX ? anchorX - slideW : currentX - step;
      }
      animating = true;
      Fl::repeat_timeout(delay, slideTimeout, this);
      return;
    }
    default: break;
  }
  finish();
}

void Slider::slideInfo(double& prev, double& next) const {
  prev = next = 0;
  if (!(active || animating) || slideW <= 0) return;
  double v = std::min((double)std::abs(currentX - anchorX) / slideW, 1.0);
  if (kind == 5) prev = v;
  if (kind == 6) next = v;
}

void Slider::drawSlide(int x, int y, Fl_Widget& page) {
  const bool hidden = !page.visible();
  if (hidden) page.set_visible();
  {
    Fl_TempBounds bounds(page);
    bounds.resize(x, y, slideW, slideH);
    slides->slideDrawSlide(page);
  }
  if (hidden) page.clear_visible();
}

bool Slider::slideDraw() {
  if (!active || !slides) return false;
  switch (kind) {
    case 5:
    case 6: {
      Fl_Widget* cur = slides->slideCurrent();
      Fl_Widget* other = kind == 5 ? slides->slidePrev() : slides->slideNext();
      const int x = slideX + currentX - anchorX;
      if (cur) drawSlide(x, slideY, *cur);
      if (other) drawSlide(kind == 5 ? x - slideW : x + slideW, slideY, *other);
      return true;
    }
    case 7:
    case 8: {
      Fl_Widget* cur = slides->slideCurrent();
      Fl_Widget* other = kind == 7 ? slides->slidePrev() : slides->slideNext();
      const int y = slideY + currentY - anchorY;
      if (cur) drawSlide(slideX, y, *cur);
      if (other) drawSlide(slideX, kind == 7 ? y - slideH : y + slideH, *other);
      return true;
    }
    case 1:
    case 3: {
      if (Fl_Widget* cur = slides->slideCurrent()) slides->slideDrawSlide(*cur);
      const int g = 3 * edgeCounter;
      if (g > 0 && paint::draw) {
        // The half ellipse of the glow, drawn at the page's edge.
        const int ox = kind == 1 ? slideX - g / 2 : slideX + slideW - g / 2;
        const double start = kind == 1 ? 270 : 90;
        set_full_color(0xC1DCFC00, 85);
        paint::draw->arc(ox, slideY, g, slideH - 1, start, 180, true);
        set_full_color(0x7F9DB900, 170);
        paint::draw->arc(ox, slideY, g, slideH - 1, start, 180, false);
      }
      edgeImageStale = false;
      return true;
    }
    case 2:
    case 4:
      if (Fl_Widget* cur = slides->slideCurrent()) slides->slideDrawSlide(*cur);
      return true;
    default: return false;
  }
}

}  // namespace gui
