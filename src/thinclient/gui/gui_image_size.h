#pragma once

namespace gui {

// Icon size index: edges of 16, 24, 32, 48, 64, 128 and 256 pixels.
enum ImageSize : int { IMAGE_16 = 0, IMAGE_24, IMAGE_32, IMAGE_48, IMAGE_64, IMAGE_128, IMAGE_256 };

}  // namespace gui
