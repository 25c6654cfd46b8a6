#pragma once
// A width and a height, as widgets report the size they would take.

#include <cstdint>

namespace core {

struct Size {
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace core
