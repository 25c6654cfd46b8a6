#pragma once
// A point and a rectangle by its four edges, as anchors of popups are given.

#include <cstdint>

namespace core {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

// A point is a rectangle with right = left and bottom = top.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

} // namespace core
