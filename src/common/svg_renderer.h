#pragma once

// Entry points of the SVG renderer: recognising SVG content, one-shot
// rendering, and icons parsed once and rendered at any size with the colour
// parameters of the widget state. Output pixels are red, green, blue, alpha
// bytes with straight alpha.

#include "common/svg_params.h"

#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"

// True when "<svg" occurs within the first 32 bytes.
bool isSvgContent(const unsigned char* data, unsigned long size);

// Parses and draws `text` with the icons' own colours; false only when
// memory runs out (the buffer is then untouched).
bool renderSVG(adt::LongString&& text, unsigned char* dst, unsigned width, unsigned height, int stride);

class SvgIcon {
public:
    SvgIcon();
    ~SvgIcon();
    SvgIcon(const SvgIcon&) = delete;
    SvgIcon& operator=(const SvgIcon&) = delete;

    // Replaces the icon's picture; any text gives one (false: out of memory).
    bool parse(adt::LongString&& text);
    // Draws the picture anchored at the top left corner, fitted to the height
    // when it is taller than the target and to the width otherwise.
    bool renderABGR(unsigned char* dst, unsigned width, unsigned height, int stride, const SvgParameters& parameters);

    struct Internal;

private:
    adt::UniquePtr<Internal> internal;
};
