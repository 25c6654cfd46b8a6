// Decorations of widgets and styles: each shape is rendered once per set of
// parameters and pixel width with the off-screen painter into a cached image
// and afterwards only drawn.
#pragma once

#include <SDL2/SDL_surface.h>

#include "adt/adt_array.h"
#include "gui_std_img_cache.h"
#include "style_generic.h"

// Theme colour of the current cell's frame ("currentBorderColor").
extern unsigned COLOR_ACTIVE_CELL_BORDER;
// Theme colours of grid headers ("headerColor") and of the row indicator
// column and footers ("indicatorColor").
extern unsigned COLOR_HEADER_BACKGROUND;
extern unsigned COLOR_INDICATOR_BACKGROUND;

namespace gui {

enum Direction { DIRECTION_UP = 0, DIRECTION_DOWN = 1, DIRECTION_LEFT = 2, DIRECTION_RIGHT = 3 };

class CachedDrawItemEx : public CachedDrawItem {
 public:
  CachedDrawItemEx(int width, int height) : CachedDrawItem(width, height) {}
  adt::Array<int> props;
  int pixelWidth = 1;
};

// The first item drawn at `pixelWidth` with exactly these parameters, or -1.
int cachedDrawItemIndex(adt::Array<CachedDrawItemEx*>& items, adt::Array<int>& props, int pixelWidth);

void draw_round_box_corners(int x, int y, int size, Corner corner, unsigned color, unsigned edgeColor,
                            unsigned char alpha);
void draw_inverted_round_box_corners(int x, int y, int size, Corner corner, unsigned color, unsigned edgeColor,
                                     unsigned char alpha);
void draw_expanded_icon(int x, int y, bool expanded, unsigned color);
void draw_expanded_node_icon(int x, int y, bool expanded, bool active);
void draw_check_mark_icon(int x, int y, bool enabled);
void draw_radio_button_icon(int x, int y, int size, bool checked, bool active, unsigned color, unsigned markColor,
                            unsigned edgeColor);
// Types: 1 left, 2 right, 3 up, 4 down, 5 down with a bar above it.
void draw_arrow_icon(int x, int y, int w, int h, int type, int size, bool active, unsigned color, bool chevron);
// States: 0 plain cross, 2 pressed, others hovered.
void draw_close_icon(int x, int y, int size, int state);
void draw_round_arrow(int x, int y, int size, Direction dir, unsigned arrowColor, unsigned circleColor);
// States: 1 checked, 2 mixed.
void draw_empty_check_box_icon(int x, int y, int size, int state, bool active, unsigned checkColor,
                               unsigned mixedColor);
void draw_check_box_icon(int x, int y, int size, int state, bool active, unsigned color, unsigned checkColor,
                         unsigned mixedColor, unsigned edgeColor, int radius);
void draw_agent_icon(int x, int y, int size);

// The icon image bytes of the server connection; empty without one.
struct AgentIconHooks {
  void (*getAgentIcon)(adt::MemoryBuffer& out);
};
AgentIconHooks& agentIconHooks();

}  // namespace gui

// The seasonal window icons 1 to 5, decoded on first use; null for 0 and
// beyond 5.
SDL_Surface* getNYSurface(unsigned long index);
