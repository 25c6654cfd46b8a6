// Toolkit timeouts, run once per distinct frame tick of the main loop.
#include <FL/Fl.H>
#include <stdint.h>


#include "adt/adt_array.h"
#include "gui_system.h"

uint32_t frameTick = 0;

namespace {

struct SDLTimer {
  uint32_t start;
  uint32_t delay;
  Fl_Timeout_Handler callback;
  void* data;
  void clear() { *this = SDLTimer{0, 0, nullptr, nullptr}; }
};

// Timers armed since the last run, and the active ones. Slots are only
// emptied and reused, never removed.
adt::Array<SDLTimer>& newTimers() {
  static adt::Array<SDLTimer> v;
  return v;
}
adt::Array<SDLTimer>& timers() {
  static adt::Array<SDLTimer> v;
  return v;
}
uint32_t lastTimeTick = 0;

void arm(double seconds, Fl_Timeout_Handler cb, void* data) {
  adt::Array<SDLTimer>& nt = newTimers();
  SDLTimer* slot = nullptr;
  for (SDLTimer& t : nt) {
    if (t.callback == cb && t.data == data) {
      slot = &t;
      break;
    }
    if (!t.callback && !slot) slot = &t;
  }
  if (!slot) {
    nt.pushBack(SDLTimer{0, 0, nullptr, nullptr});
    slot = &nt[nt.count() - 1];
  }
  // A negative delay means "as soon as possible".
  double ms = seconds * 1000.0;
  slot->start = frameTick;
  slot->delay = ms > 0 ? (ms < 4294967295.0 ? (uint32_t)ms : 0xffffffffu) : 0;
  slot->callback = cb;
  slot->data = data;
}

bool matches(const SDLTimer& t, Fl_Timeout_Handler cb, void* data) {
  return t.callback && (!cb || t.callback == cb) && (!data || t.data == data);
}

}  // namespace

void Fl::add_timeout(double t, Fl_Timeout_Handler cb, void* data) { arm(t, cb, data); }
void Fl::repeat_timeout(double t, Fl_Timeout_Handler cb, void* data) { arm(t, cb, data); }

int Fl::has_timeout(Fl_Timeout_Handler cb, void* data) {
  for (const SDLTimer& t : newTimers())
    if (t.callback == cb && t.data == data) return 1;
  for (const SDLTimer& t : timers())
    if (t.callback == cb && t.data == data) return 1;
  return 0;
}

void Fl::remove_timeout(Fl_Timeout_Handler cb, void* data) {
  if (!cb && !data) return;
  for (SDLTimer& t : newTimers())
    if (matches(t, cb, data)) t.clear();
  for (SDLTimer& t : timers())
    if (matches(t, cb, data)) t.clear();
}

void GuiMainLoopProcessTimers() {
  if (frameTick == lastTimeTick) return;
  lastTimeTick = frameTick;
  adt::Array<SDLTimer>& active = timers();
  int empty = 0;
  for (size_t i = 0; i < active.count(); i++) {
    if (!active[i].callback) {
      empty++;
      continue;
    }
    if ((uint32_t)(frameTick - active[i].start) < active[i].delay) continue;
    Fl_Timeout_Handler cb = active[i].callback;
    void* data = active[i].data;
    try {
      cb(data);
    } catch (...) {
      active[i].clear();
      throw;
    }
    SDLTimer& t = active[i];
    if (!t.callback) {
      empty++;
    } else if ((uint32_t)(frameTick - t.start) >= t.delay) {
      t.clear();
      empty++;
    }
  }
  size_t firstFree = 0;
  for (SDLTimer& n : newTimers()) {
    if (!n.callback) continue;
    if (empty > 0) {
      while (firstFree < active.count() && active[firstFree].callback) firstFree++;
      if (firstFree < active.count()) {
        active[firstFree] = n;
        empty--;
      } else {
        active.pushBack(n);
      }
    } else {
      active.pushBack(n);
    }
    n.clear();
  }
}

// Idle checks keep their interface; nothing runs them.
namespace {
struct Check {
  Fl_Timeout_Handler cb;
  void* arg;
  Check* next;
};
Check* first_check = nullptr;
Check* free_check = nullptr;
}  // namespace

void Fl::add_check(Fl_Timeout_Handler cb, void* argp) {
  Check* t = free_check;
  if (t)
    free_check = t->next;
  else
    t = new Check;
  t->cb = cb;
  t->arg = argp;
  t->next = first_check;
  first_check = t;
}

void Fl::remove_check(Fl_Timeout_Handler cb, void* argp) {
  for (Check** p = &first_check; *p;) {
    Check* t = *p;
    if (t->cb == cb && t->arg == argp) {
      *p = t->next;
      t->next = free_check;
      free_check = t;
    } else {
      p = &t->next;
    }
  }
}

int Fl::has_check(Fl_Timeout_Handler cb, void* argp) {
  for (Check* t = first_check; t; t = t->next)
    if (t->cb == cb && t->arg == argp) return 1;
  return 0;
}
