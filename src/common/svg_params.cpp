#include "common/svg_params.h"

#include <cstring>

const char* const SvgParameters::_color = "_color";
const char* const SvgParameters::_hover_color = "_hover_color";
const char* const SvgParameters::_push_color = "_push_color";
const char* const SvgParameters::_focus_color = "_focus_color";

const SvgParameters DefaultParameters {};

const uint32_t* SvgParameters::operator[](const char* name) const
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "color") == 0)
        return (setMask & SET_COLOR) ? &color : nullptr;
    if (std::strcmp(name, "hover_color") == 0)
        return (setMask & SET_HOVER) ? &hover_color : nullptr;
    if (std::strcmp(name, "push_color") == 0)
        return (setMask & SET_PUSH) ? &push_color : nullptr;
    if (std::strcmp(name, "focus_color") == 0)
        return (setMask & SET_FOCUS) ? &focus_color : nullptr;
    return nullptr;
}

namespace nano___ {

static int stateIndex(uint8_t state)
{
    switch (state) {
    case SvgParameters::STATE_NORMAL:
        return 0;
    case SvgParameters::STATE_HOVER:
        return 1;
    case SvgParameters::STATE_PUSH:
        return 2;
    case SvgParameters::STATE_FOCUS:
        return 3;
    }
    return -1;
}

// Opacity is checked against its range before scaling, so a NaN (which fails
// both tests) scales like a value inside it and never reaches an integer cast.
static uint32_t scaledAlpha(uint32_t alpha, float opacity)
{
    if (opacity < 0.0f)
        return 0;
    if (opacity > 1.0f)
        return alpha;
    if (!(opacity >= 0.0f))
        return 0;
    return (uint32_t(int(opacity * 256.0f)) * alpha) >> 8;
}

uint32_t svgPaintColor(uint32_t own, float opacity, const char* const* names, const SvgParameters& parameters)
{
    if (names) {
        int idx = stateIndex(parameters.state);
        const char* name = idx >= 0 ? names[idx] : nullptr;
        const uint32_t* c = name ? parameters[name] : nullptr;
        if (c) {
            uint32_t rgb = convertRgbToNSVGRgb(*c) & 0x00FFFFFFu;
            return rgb | (scaledAlpha(255, opacity) << 24);
        }
    }
    return (own & 0x00FFFFFFu) | (scaledAlpha((own >> 24) & 0xFF, opacity) << 24);
}

} // namespace nano___
