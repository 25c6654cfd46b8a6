#pragma once

#include <cstdint>

// Colours that an icon takes from the widget showing it, one per widget state.
// A shape names the parameter to use per state through the style properties
// "_color", "_hover_color", "_push_color" and "_focus_color".
struct SvgParameters {
    enum : uint8_t {
        STATE_NORMAL = 0x4C,
        STATE_HOVER = 0x67,
        STATE_PUSH = 0xEB,
        STATE_FOCUS = 0xF4,
    };
    enum : uint8_t {
        SET_COLOR = 1,
        SET_HOVER = 2,
        SET_PUSH = 4,
        SET_FOCUS = 8,
    };

    // 0xRRGGBB00; the low byte is ignored.
    uint32_t color = 0;
    uint32_t hover_color = 0;
    uint32_t push_color = 0;
    uint32_t focus_color = 0;
    uint8_t state = STATE_NORMAL;
    uint8_t setMask = 0;

    static const char* const _color;
    static const char* const _hover_color;
    static const char* const _push_color;
    static const char* const _focus_color;

    // The colour named `name` ("color", "hover_color", ...) when it is set, else null.
    const uint32_t* operator[](const char* name) const;

    bool operator==(const SvgParameters& o) const
    {
        return color == o.color && hover_color == o.hover_color && push_color == o.push_color
            && focus_color == o.focus_color && state == o.state && setMask == o.setMask;
    }
};

extern const SvgParameters DefaultParameters;

namespace nano___ {

inline uint32_t rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8);
}

// Parameter colour (0xRRGGBB00) to the document form (red in the low byte), opaque.
inline uint32_t convertRgbToNSVGRgb(uint32_t c)
{
    return ((c >> 24) & 0xFF) | (((c >> 16) & 0xFF) << 8) | (((c >> 8) & 0xFF) << 16) | 0xFF000000u;
}

// The colour a solid paint is drawn with: `own` (document form with its alpha)
// or the parameter named by the shape for the record's state. `names` are the
// shape's four property values in the order _color, _hover_color, _push_color,
// _focus_color (each may be null); `names` itself may be null.
uint32_t svgPaintColor(uint32_t own, float opacity, const char* const* names, const SvgParameters& parameters);

} // namespace nano___
