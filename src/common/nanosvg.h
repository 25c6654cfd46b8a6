#pragma once

// SVG parser for icons: a subset of SVG 1.1 (shapes, paths, groups, linear
// and radial gradients, presentation attributes, style declarations and class
// rules) read into cubic Bezier paths in pixel coordinates.

namespace nano___ {

enum NSVGpaintType : signed char {
    NSVG_PAINT_UNDEF = -1,
    NSVG_PAINT_NONE = 0,
    NSVG_PAINT_COLOR = 1,
    NSVG_PAINT_LINEAR_GRADIENT = 2,
    NSVG_PAINT_RADIAL_GRADIENT = 3,
};

enum NSVGspreadType { NSVG_SPREAD_PAD = 0, NSVG_SPREAD_REFLECT = 1, NSVG_SPREAD_REPEAT = 2 };
enum NSVGlineJoin { NSVG_JOIN_MITER = 0, NSVG_JOIN_ROUND = 1, NSVG_JOIN_BEVEL = 2 };
enum NSVGlineCap { NSVG_CAP_BUTT = 0, NSVG_CAP_ROUND = 1, NSVG_CAP_SQUARE = 2 };
enum NSVGfillRule { NSVG_FILLRULE_NONZERO = 0, NSVG_FILLRULE_EVENODD = 1 };
enum NSVGflags { NSVG_FLAGS_VISIBLE = 0x01 };

enum NSVGcolorParam { NSVG_PARAM_COLOR = 0, NSVG_PARAM_HOVER, NSVG_PARAM_PUSH, NSVG_PARAM_FOCUS, NSVG_PARAM_COUNT };

// Colours in documents: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
struct NSVGstop {
    unsigned int color;
    float offset;
};

struct NSVGgradientFill {
    float xform[6];
    char spread;
    float fx, fy;
    int nstops;
    NSVGstop stops[1];
};

struct NSVGpaint {
    signed char type;
    union {
        unsigned int color;
        NSVGgradientFill* gradient;
    };
};

struct NSVGpath {
    float* pts; // start point, then three points per cubic segment
    int npts;
    char closed;
    float bounds[4];
    NSVGpath* next;
};

struct NSVGshape {
    char id[64];
    NSVGpaint fill;
    NSVGpaint stroke;
    float opacity;
    float strokeWidth;
    float strokeDashOffset;
    float strokeDashArray[8];
    signed char strokeDashCount;
    char strokeLineJoin;
    char strokeLineCap;
    float miterLimit;
    char fillRule;
    unsigned char flags;
    float bounds[4];
    char fillGradient[64];
    char strokeGradient[64];
    float xform[6];
    NSVGpath* paths;
    NSVGshape* next;
    char* colorParams[NSVG_PARAM_COUNT]; // owned, null when absent
};

struct NSVGimage {
    float width;
    float height;
    NSVGshape* shapes;
};

struct NSVGcoordinate {
    float value;
    int units;
};

enum NSVGunits {
    NSVG_UNITS_USER,
    NSVG_UNITS_PX,
    NSVG_UNITS_PT,
    NSVG_UNITS_PC,
    NSVG_UNITS_MM,
    NSVG_UNITS_CM,
    NSVG_UNITS_IN,
    NSVG_UNITS_PERCENT,
    NSVG_UNITS_EM,
    NSVG_UNITS_EX,
};

// Parses `input` in place (NUL bytes are written into it). Null only when
// memory runs out; any text yields an image.
NSVGimage* nsvgParse(char* input, const char* units, float dpi);
NSVGimage* nsvgParseFromFile(const char* filename, const char* units, float dpi);
NSVGpath* nsvgDuplicatePath(NSVGpath* p);
void nsvgDelete(NSVGimage* image);

// Value readers, exposed for their own tests.
const char* nsvg__parseNumber(const char* s, char* it, int size);
double nsvg__atof(const char* s);
NSVGcoordinate nsvg__parseCoordinateRaw(const char* str);
unsigned int nsvg__parseColor(const char* str);
int nsvg__colorKeywordCount();
void nsvg__parseTransform(float* xform, const char* str);
void nsvg__xformIdentity(float* t);
void nsvg__xformMultiply(float* t, const float* s);
void nsvg__xformPremultiply(float* t, const float* s);
void nsvg__xformInverse(float* inv, const float* t);
void nsvg__xformPoint(float* dx, float* dy, float x, float y, const float* t);
void nsvg__curveBounds(float* bounds, const float* curve);

} // namespace nano___
