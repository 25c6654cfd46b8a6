#include "common/nanosvg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace nano___ {

namespace {

constexpr float NSVG_PI = 3.1415927f;
constexpr float NSVG_KAPPA90 = 0.5522847f;
constexpr int NSVG_ALIGN_MIN = 0;
constexpr int NSVG_ALIGN_MID = 1;
constexpr int NSVG_ALIGN_MAX = 2;
constexpr int NSVG_ALIGN_NONE = 0;
constexpr int NSVG_ALIGN_MEET = 1;
constexpr int NSVG_ALIGN_SLICE = 2;
constexpr int NSVG_MAX_ATTR = 128;
constexpr int NSVG_MAX_DASHES = 8;
constexpr int NSVG_XML_MAX_ATTRIBS = 127;
constexpr int NSVG_USER_SPACE = 0;
constexpr int NSVG_OBJECT_SPACE = 1;
constexpr long long kClassRuleBudget = 1LL << 24; // far beyond any icon's style sheet

struct NSVGgradientData {
    char id[64];
    char ref[64];
    signed char type;
    // linear: x1 y1 x2 y2; radial: cx cy r fx fy (the two share storage)
    NSVGcoordinate coords[5];
    char spread;
    char units;
    float xform[6];
    int nstops;
    int cstops;
    NSVGstop* stops;
    NSVGgradientData* next;
};

struct NSVGattrib {
    char id[64];
    float xform[6];
    unsigned int fillColor;
    unsigned int strokeColor;
    float opacity;
    float fillOpacity;
    float strokeOpacity;
    char fillGradient[64];
    char strokeGradient[64];
    float strokeWidth;
    float strokeDashOffset;
    float strokeDashArray[NSVG_MAX_DASHES];
    int strokeDashCount;
    char strokeLineJoin;
    char strokeLineCap;
    float miterLimit;
    char fillRule;
    float fontSize;
    unsigned int stopColor;
    float stopOpacity;
    float stopOffset;
    char hasFill;
    char hasStroke;
    char visible;
    char* colorParams[NSVG_PARAM_COUNT];
};

struct NSVGclassRule {
    char* selector; // owned, starts with '.'
    const char* decl; // points into a declaration block, null until the rule's '}' is read
    NSVGclassRule* next;
};

// One copy of a rule body, shared by every selector of a group such as
// ".a, .b { ... }": a per-selector copy would grow with selectors x body.
struct NSVGdeclBlock {
    NSVGdeclBlock* next;
    char* text;
};

struct NSVGparser {
    NSVGattrib attr[NSVG_MAX_ATTR];
    int attrHead;
    float* pts;
    int npts;
    int cpts;
    NSVGpath* plist;
    NSVGimage* image;
    NSVGshape* shapesTail;
    NSVGclassRule* rules;
    NSVGdeclBlock* blocks;
    NSVGgradientData* gradients;
    float viewMinx, viewMiny, viewWidth, viewHeight;
    int alignX, alignY, alignType;
    float dpi;
    char defsFlag;
    char styleFlag;
    int defsGroups; // groups opened inside defs, which pushed no style level
    int inClassRule; // applying a class rule: nested "class" declarations are not followed
    // Rules looked at and declaration bytes applied through "class" attributes
    // that a document may still spend: each attribute walks every rule, so
    // without a bound rules times attributes grows with the square of the text.
    long long classBudget;
    // Gradient definitions by id while references are resolved (the first of
    // the list for each id), so that resolving stays linear in the document.
    const std::unordered_map<std::string_view, NSVGgradientData*>* gradientIndex;
};

const char* const kParamNames[NSVG_PARAM_COUNT] = { "_color", "_hover_color", "_push_color", "_focus_color" };

int nsvg__isspace(char c)
{
    return std::strchr(" \t\n\v\f\r", c) != nullptr && c != 0;
}

int nsvg__isdigit(char c)
{
    return c >= '0' && c <= '9';
}

float nsvg__minf(float a, float b)
{
    return a < b ? a : b;
}

float nsvg__maxf(float a, float b)
{
    return a > b ? a : b;
}

// A NaN comes out as the lower bound.
float nsvg__clampf(float a, float mn, float mx)
{
    if (!(a >= mn))
        return mn;
    return a > mx ? mx : a;
}

void copyText(char* dst, const char* src, size_t max)
{
    size_t n = 0;
    while (n < max && src[n])
        ++n;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

char* dupText(const char* s)
{
    size_t n = std::strlen(s);
    char* d = static_cast<char*>(std::malloc(n + 1));
    if (d)
        std::memcpy(d, s, n + 1);
    return d;
}

// --- XML -------------------------------------------------------------------

using StartFn = void (*)(void* ud, const char* el, const char** attr);
using EndFn = void (*)(void* ud, const char* el);
using ContentFn = void (*)(void* ud, const char* s);

void nsvg__parseContent(char* s, ContentFn contentCb, void* ud)
{
    while (*s && nsvg__isspace(*s))
        s++;
    if (!*s)
        return;
    if (contentCb)
        (*contentCb)(ud, s);
}

void nsvg__parseElement(char* s, StartFn startelCb, EndFn endelCb, void* ud)
{
    const char* attr[NSVG_XML_MAX_ATTRIBS * 2 + 2];
    int nattr = 0;
    char* name;
    int start = 0;
    int end = 0;

    while (*s && nsvg__isspace(*s))
        s++;
    if (*s == '/') {
        s++;
        end = 1;
    } else {
        start = 1;
    }
    if (!*s || *s == '?' || *s == '!')
        return;

    name = s;
    while (*s && !nsvg__isspace(*s))
        s++;
    if (*s)
        *s++ = 0;

    while (!end && *s && nattr < NSVG_XML_MAX_ATTRIBS * 2) {
        char* an = nullptr;
        char* av = nullptr;
        char quote;
        while (*s && nsvg__isspace(*s))
            s++;
        if (!*s)
            break;
        if (*s == '/') {
            end = 1;
            break;
        }
        an = s;
        while (*s && !nsvg__isspace(*s) && *s != '=')
            s++;
        if (*s)
            *s++ = 0;
        while (*s && *s != '"' && *s != '\'')
            s++;
        if (!*s)
            break;
        quote = *s;
        s++;
        av = s;
        while (*s && *s != quote)
            s++;
        if (*s)
            *s++ = 0;
        attr[nattr++] = an;
        attr[nattr++] = av;
    }
    attr[nattr++] = nullptr;
    attr[nattr++] = nullptr;

    if (start && startelCb)
        (*startelCb)(ud, name, attr);
    if (end && endelCb)
        (*endelCb)(ud, name);
}

void nsvg__parseXML(char* input, StartFn startelCb, EndFn endelCb, ContentFn contentCb, void* ud)
{
    char* s = input;
    char* mark = s;
    bool inTag = false;
    while (*s) {
        if (*s == '<' && !inTag) {
            *s++ = 0;
            nsvg__parseContent(mark, contentCb, ud);
            mark = s;
            inTag = true;
        } else if (*s == '>' && inTag) {
            *s++ = 0;
            nsvg__parseElement(mark, startelCb, endelCb, ud);
            mark = s;
            inTag = false;
        } else {
            s++;
        }
    }
}

// --- transforms --------------------------------------------------------------

void nsvg__xformSetTranslation(float* t, float tx, float ty)
{
    t[0] = 1.0f;
    t[1] = 0.0f;
    t[2] = 0.0f;
    t[3] = 1.0f;
    t[4] = tx;
    t[5] = ty;
}

void nsvg__xformSetScale(float* t, float sx, float sy)
{
    t[0] = sx;
    t[1] = 0.0f;
    t[2] = 0.0f;
    t[3] = sy;
    t[4] = 0.0f;
    t[5] = 0.0f;
}

void nsvg__xformSetSkewX(float* t, float a)
{
    t[0] = 1.0f;
    t[1] = 0.0f;
    t[2] = std::tan(a);
    t[3] = 1.0f;
    t[4] = 0.0f;
    t[5] = 0.0f;
}

void nsvg__xformSetSkewY(float* t, float a)
{
    t[0] = 1.0f;
    t[1] = std::tan(a);
    t[2] = 0.0f;
    t[3] = 1.0f;
    t[4] = 0.0f;
    t[5] = 0.0f;
}

void nsvg__xformSetRotation(float* t, float a)
{
    float cs = std::cos(a), sn = std::sin(a);
    t[0] = cs;
    t[1] = sn;
    t[2] = -sn;
    t[3] = cs;
    t[4] = 0.0f;
    t[5] = 0.0f;
}

void nsvg__xformVec(float* dx, float* dy, float x, float y, const float* t)
{
    *dx = x * t[0] + y * t[2];
    *dy = x * t[1] + y * t[3];
}

} // namespace

void nsvg__xformIdentity(float* t)
{
    nsvg__xformSetScale(t, 1.0f, 1.0f);
}

void nsvg__xformMultiply(float* t, const float* s)
{
    float t0 = t[0] * s[0] + t[1] * s[2];
    float t2 = t[2] * s[0] + t[3] * s[2];
    float t4 = t[4] * s[0] + t[5] * s[2] + s[4];
    t[1] = t[0] * s[1] + t[1] * s[3];
    t[3] = t[2] * s[1] + t[3] * s[3];
    t[5] = t[4] * s[1] + t[5] * s[3] + s[5];
    t[0] = t0;
    t[2] = t2;
    t[4] = t4;
}

void nsvg__xformPremultiply(float* t, const float* s)
{
    float s2[6];
    std::memcpy(s2, s, sizeof(float) * 6);
    nsvg__xformMultiply(s2, t);
    std::memcpy(t, s2, sizeof(float) * 6);
}

void nsvg__xformInverse(float* inv, const float* t)
{
    double det = (double)t[0] * t[3] - (double)t[2] * t[1];
    if (det > -1e-6 && det < 1e-6) {
        nsvg__xformIdentity(inv);
        return;
    }
    double invdet = 1.0 / det;
    float r[6];
    r[0] = (float)(t[3] * invdet);
    r[2] = (float)(-t[2] * invdet);
    r[4] = (float)(((double)t[2] * t[5] - (double)t[3] * t[4]) * invdet);
    r[1] = (float)(-t[1] * invdet);
    r[3] = (float)(t[0] * invdet);
    r[5] = (float)(((double)t[1] * t[4] - (double)t[0] * t[5]) * invdet);
    std::memcpy(inv, r, sizeof(r));
}

void nsvg__xformPoint(float* dx, float* dy, float x, float y, const float* t)
{
    *dx = x * t[0] + y * t[2] + t[4];
    *dy = x * t[1] + y * t[3] + t[5];
}

// --- numbers -----------------------------------------------------------------

const char* nsvg__parseNumber(const char* s, char* it, const int size)
{
    const int last = size - 1;
    int i = 0;
    auto put = [&](char c) {
        if (i < last)
            it[i++] = c;
    };
    if (*s == '-' || *s == '+')
        put(*s++);
    while (nsvg__isdigit(*s))
        put(*s++);
    if (*s == '.') {
        put(*s++);
        while (nsvg__isdigit(*s))
            put(*s++);
    }
    if ((*s == 'e' || *s == 'E') && (s[1] != 'm' && s[1] != 'x')) {
        put(*s++);
        if (*s == '-' || *s == '+')
            put(*s++);
        while (nsvg__isdigit(*s))
            put(*s++);
    }
    it[i] = 0;
    return s;
}

// Locale-free. Digits beyond 18 no longer change a double's value, so they
// are counted but not accumulated (a 64-bit accumulator would overflow).
double nsvg__atof(const char* s)
{
    const char* cur = s;
    double res = 0.0, sign = 1.0;
    bool hasIntPart = false, hasFracPart = false;

    if (*cur == '+') {
        cur++;
    } else if (*cur == '-') {
        sign = -1.0;
        cur++;
    }
    if (nsvg__isdigit(*cur)) {
        long long intPart = 0;
        int n = 0;
        double big = 0.0;
        while (nsvg__isdigit(*cur)) {
            if (n < 18)
                intPart = intPart * 10 + (*cur - '0');
            else
                big = (big == 0.0 ? (double)intPart : big) * 10.0 + (*cur - '0');
            ++n;
            ++cur;
        }
        res = big != 0.0 ? big : (double)intPart;
        hasIntPart = true;
    }
    if (*cur == '.') {
        cur++;
        if (nsvg__isdigit(*cur)) {
            long long fracPart = 0;
            int n = 0;
            while (nsvg__isdigit(*cur)) {
                if (n < 18) {
                    fracPart = fracPart * 10 + (*cur - '0');
                    ++n;
                }
                ++cur;
            }
            res += (double)fracPart / std::pow(10.0, (double)n);
            hasFracPart = true;
        }
    }
    if (!hasIntPart && !hasFracPart)
        return 0.0;
    if (*cur == 'e' || *cur == 'E') {
        cur++;
        long expPart = 0;
        int esign = 1;
        const char* e = cur;
        while (*e && nsvg__isspace(*e))
            ++e;
        if (*e == '+' || *e == '-') {
            esign = *e == '-' ? -1 : 1;
            ++e;
        }
        if (nsvg__isdigit(*e)) {
            while (nsvg__isdigit(*e)) {
                if (expPart < 100000)
                    expPart = expPart * 10 + (*e - '0');
                ++e;
            }
            res *= std::pow(10.0, (double)(esign * expPart));
        }
    }
    return res * sign;
}

namespace {

int nsvg__parseUnits(const char* units)
{
    if (units[0] == 'p' && units[1] == 'x')
        return NSVG_UNITS_PX;
    if (units[0] == 'p' && units[1] == 't')
        return NSVG_UNITS_PT;
    if (units[0] == 'p' && units[1] == 'c')
        return NSVG_UNITS_PC;
    if (units[0] == 'm' && units[1] == 'm')
        return NSVG_UNITS_MM;
    if (units[0] == 'c' && units[1] == 'm')
        return NSVG_UNITS_CM;
    if (units[0] == 'i' && units[1] == 'n')
        return NSVG_UNITS_IN;
    if (units[0] == '%')
        return NSVG_UNITS_PERCENT;
    if (units[0] == 'e' && units[1] == 'm')
        return NSVG_UNITS_EM;
    if (units[0] == 'e' && units[1] == 'x')
        return NSVG_UNITS_EX;
    return NSVG_UNITS_USER;
}

int nsvg__isCoordinate(const char* s)
{
    if (*s == '-' || *s == '+')
        s++;
    return nsvg__isdigit(*s) || *s == '.';
}

} // namespace

NSVGcoordinate nsvg__parseCoordinateRaw(const char* str)
{
    NSVGcoordinate coord = { 0, NSVG_UNITS_USER };
    char buf[64];
    coord.units = nsvg__parseUnits(nsvg__parseNumber(str, buf, 64));
    coord.value = (float)nsvg__atof(buf);
    return coord;
}

namespace {

NSVGcoordinate nsvg__coord(float v, int units)
{
    NSVGcoordinate coord = { v, units };
    return coord;
}

NSVGattrib* nsvg__getAttr(NSVGparser* p)
{
    return &p->attr[p->attrHead];
}

float nsvg__convertToPixels(NSVGparser* p, NSVGcoordinate c, float orig, float length)
{
    NSVGattrib* attr = nsvg__getAttr(p);
    switch (c.units) {
    case NSVG_UNITS_USER:
    case NSVG_UNITS_PX:
        return c.value;
    case NSVG_UNITS_PT:
        return c.value / 72.0f * p->dpi;
    case NSVG_UNITS_PC:
        return c.value / 6.0f * p->dpi;
    case NSVG_UNITS_MM:
        return c.value / 25.4f * p->dpi;
    case NSVG_UNITS_CM:
        return c.value / 2.54f * p->dpi;
    case NSVG_UNITS_IN:
        return c.value * p->dpi;
    case NSVG_UNITS_EM:
        return c.value * attr->fontSize;
    case NSVG_UNITS_EX:
        return c.value * attr->fontSize * 0.52f;
    case NSVG_UNITS_PERCENT:
        return orig + c.value / 100.0f * length;
    }
    return c.value;
}

float nsvg__parseCoordinate(NSVGparser* p, const char* str, float orig, float length)
{
    return nsvg__convertToPixels(p, nsvg__parseCoordinateRaw(str), orig, length);
}

float nsvg__actualOrigX(NSVGparser* p)
{
    return p->viewMinx;
}

float nsvg__actualOrigY(NSVGparser* p)
{
    return p->viewMiny;
}

float nsvg__actualWidth(NSVGparser* p)
{
    return p->viewWidth;
}

float nsvg__actualHeight(NSVGparser* p)
{
    return p->viewHeight;
}

float nsvg__actualLength(NSVGparser* p)
{
    float w = nsvg__actualWidth(p), h = nsvg__actualHeight(p);
    return std::sqrt(w * w + h * h) / 1.4142135f;
}

// --- colours -----------------------------------------------------------------

unsigned int nsvg__RGB(unsigned int r, unsigned int g, unsigned int b)
{
    return r | (g << 8) | (b << 16);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Three hexadecimal fields of up to `width` digits each, white space allowed
// before a field.
bool readHexFields(const char* s, int width, unsigned int* out)
{
    for (int f = 0; f < 3; ++f) {
        while (*s && nsvg__isspace(*s))
            ++s;
        int n = 0;
        unsigned int v = 0;
        while (n < width && hexValue(*s) >= 0) {
            v = v * 16 + (unsigned)hexValue(*s);
            ++s;
            ++n;
        }
        if (n == 0)
            return false;
        out[f] = v;
    }
    return true;
}

unsigned int nsvg__parseColorHex(const char* str)
{
    unsigned int c[3];
    if (readHexFields(str + 1, 2, c))
        return nsvg__RGB(c[0], c[1], c[2]);
    if (readHexFields(str + 1, 1, c))
        return nsvg__RGB(c[0] * 17, c[1] * 17, c[2] * 17);
    return nsvg__RGB(128, 128, 128);
}

// An unsigned integer as a scanf "%u" conversion reads it: leading white
// space, an optional sign, at least one digit; a minus wraps around.
bool scanUnsigned(const char*& s, unsigned int& v)
{
    const char* c = s;
    while (*c && nsvg__isspace(*c))
        ++c;
    bool neg = false;
    if (*c == '+' || *c == '-') {
        neg = *c == '-';
        ++c;
    }
    if (!nsvg__isdigit(*c))
        return false;
    unsigned long long acc = 0;
    while (nsvg__isdigit(*c)) {
        if (acc < 0xFFFFFFFFull)
            acc = acc * 10 + (unsigned)(*c - '0');
        ++c;
    }
    if (acc > 0xFFFFFFFFull)
        acc = 0xFFFFFFFFull;
    v = neg ? (unsigned int)(0u - (unsigned int)acc) : (unsigned int)acc;
    s = c;
    return true;
}

bool readRgbIntegers(const char* s, unsigned int* c)
{
    s += 4;
    for (int i = 0; i < 3; ++i) {
        if (!scanUnsigned(s, c[i]))
            return false;
        if (i < 2) {
            if (*s != ',')
                return false;
            ++s;
            while (*s && nsvg__isspace(*s))
                ++s;
        }
    }
    return true;
}

bool readRgbPercentages(const char* s, unsigned int* c)
{
    s += 4;
    const char delim[3] = { ',', ',', ')' };
    for (int i = 0; i < 3; ++i) {
        while (*s && nsvg__isspace(*s))
            ++s;
        if (*s == '+')
            ++s;
        const char* start = s;
        while (nsvg__isdigit(*s))
            ++s;
        bool digits = s != start;
        if (*s == '.') {
            if (!nsvg__isdigit(s[1]))
                return false;
            ++s;
            while (nsvg__isdigit(*s))
                ++s;
            digits = true;
        }
        if (!digits)
            return false;
        float v = (float)nsvg__atof(start);
        if (*s != '%')
            return false;
        ++s;
        while (*s && nsvg__isspace(*s))
            ++s;
        if (*s != delim[i])
            return false;
        ++s;
        float scaled = nsvg__clampf(v * 2.55f, 0.0f, 255.5f);
        c[i] = (unsigned int)std::floor(scaled + 0.5f);
    }
    return true;
}

unsigned int nsvg__parseColorRGB(const char* str)
{
    unsigned int c[3] = { 0, 0, 0 };
    if (!readRgbIntegers(str, c) && !readRgbPercentages(str, c))
        return nsvg__RGB(128, 128, 128);
    for (unsigned int& v : c)
        if (v > 255)
            v = 255;
    return nsvg__RGB(c[0], c[1], c[2]);
}

struct NSVGNamedColor {
    const char* name;
    unsigned int color;
};

#define C(r, g, b) ((unsigned)(r) | ((unsigned)(g) << 8) | ((unsigned)(b) << 16))
const NSVGNamedColor nsvg__colors[] = {
    { "red", C(255, 0, 0) },
    { "green", C(0, 128, 0) },
    { "blue", C(0, 0, 255) },
    { "yellow", C(255, 255, 0) },
    { "cyan", C(0, 255, 255) },
    { "magenta", C(255, 0, 255) },
    { "black", C(0, 0, 0) },
    { "grey", C(128, 128, 128) },
    { "gray", C(128, 128, 128) },
    { "white", C(255, 255, 255) },
    { "aliceblue", C(240, 248, 255) },
    { "antiquewhite", C(250, 235, 215) },
    { "aqua", C(0, 255, 255) },
    { "aquamarine", C(127, 255, 212) },
    { "azure", C(240, 255, 255) },
    { "beige", C(245, 245, 220) },
    { "bisque", C(255, 228, 196) },
    { "blanchedalmond", C(255, 235, 205) },
    { "blueviolet", C(138, 43, 226) },
    { "brown", C(165, 42, 42) },
    { "burlywood", C(222, 184, 135) },
    { "cadetblue", C(95, 158, 160) },
    { "chartreuse", C(127, 255, 0) },
    { "chocolate", C(210, 105, 30) },
    { "coral", C(255, 127, 80) },
    { "cornflowerblue", C(100, 149, 237) },
    { "cornsilk", C(255, 248, 220) },
    { "crimson", C(220, 20, 60) },
    { "darkblue", C(0, 0, 139) },
    { "darkcyan", C(0, 139, 139) },
    { "darkgoldenrod", C(184, 134, 11) },
    { "darkgray", C(169, 169, 169) },
    { "darkgreen", C(0, 100, 0) },
    { "darkgrey", C(169, 169, 169) },
    { "darkkhaki", C(189, 183, 107) },
    { "darkmagenta", C(139, 0, 139) },
    { "darkolivegreen", C(85, 107, 47) },
    { "darkorange", C(255, 140, 0) },
    { "darkorchid", C(153, 50, 204) },
    { "darkred", C(139, 0, 0) },
    { "darksalmon", C(233, 150, 122) },
    { "darkseagreen", C(143, 188, 143) },
    { "darkslateblue", C(72, 61, 139) },
    { "darkslategray", C(47, 79, 79) },
    { "darkslategrey", C(47, 79, 79) },
    { "darkturquoise", C(0, 206, 209) },
    { "darkviolet", C(148, 0, 211) },
    { "deeppink", C(255, 20, 147) },
    { "deepskyblue", C(0, 191, 255) },
    { "dimgray", C(105, 105, 105) },
    { "dimgrey", C(105, 105, 105) },
    { "dodgerblue", C(30, 144, 255) },
    { "firebrick", C(178, 34, 34) },
    { "floralwhite", C(255, 250, 240) },
    { "forestgreen", C(34, 139, 34) },
    { "fuchsia", C(255, 0, 255) },
    { "gainsboro", C(220, 220, 220) },
    { "ghostwhite", C(248, 248, 255) },
    { "gold", C(255, 215, 0) },
    { "goldenrod", C(218, 165, 32) },
    { "greenyellow", C(173, 255, 47) },
    { "honeydew", C(240, 255, 240) },
    { "hotpink", C(255, 105, 180) },
    { "indianred", C(205, 92, 92) },
    { "indigo", C(75, 0, 130) },
    { "ivory", C(255, 255, 240) },
    { "khaki", C(240, 230, 140) },
    { "lavender", C(230, 230, 250) },
    { "lavenderblush", C(255, 240, 245) },
    { "lawngreen", C(124, 252, 0) },
    { "lemonchiffon", C(255, 250, 205) },
    { "lightblue", C(173, 216, 230) },
    { "lightcoral", C(240, 128, 128) },
    { "lightcyan", C(224, 255, 255) },
    { "lightgoldenrodyellow", C(250, 250, 210) },
    { "lightgray", C(211, 211, 211) },
    { "lightgreen", C(144, 238, 144) },
    { "lightgrey", C(211, 211, 211) },
    { "lightpink", C(255, 182, 193) },
    { "lightsalmon", C(255, 160, 122) },
    { "lightseagreen", C(32, 178, 170) },
    { "lightskyblue", C(135, 206, 250) },
    { "lightslategray", C(119, 136, 153) },
    { "lightslategrey", C(119, 136, 153) },
    { "lightsteelblue", C(176, 196, 222) },
    { "lightyellow", C(255, 255, 224) },
    { "lime", C(0, 255, 0) },
    { "limegreen", C(50, 205, 50) },
    { "linen", C(250, 240, 230) },
    { "maroon", C(128, 0, 0) },
    { "mediumaquamarine", C(102, 205, 170) },
    { "mediumblue", C(0, 0, 205) },
    { "mediumorchid", C(186, 85, 211) },
    { "mediumpurple", C(147, 112, 219) },
    { "mediumseagreen", C(60, 179, 113) },
    { "mediumslateblue", C(123, 104, 238) },
    { "mediumspringgreen", C(0, 250, 154) },
    { "mediumturquoise", C(72, 209, 204) },
    { "mediumvioletred", C(199, 21, 133) },
    { "midnightblue", C(25, 25, 112) },
    { "mintcream", C(245, 255, 250) },
    { "mistyrose", C(255, 228, 225) },
    { "moccasin", C(255, 228, 181) },
    { "navajowhite", C(255, 222, 173) },
    { "navy", C(0, 0, 128) },
    { "oldlace", C(253, 245, 230) },
    { "olive", C(128, 128, 0) },
    { "olivedrab", C(107, 142, 35) },
    { "orange", C(255, 165, 0) },
    { "orangered", C(255, 69, 0) },
    { "orchid", C(218, 112, 214) },
    { "palegoldenrod", C(238, 232, 170) },
    { "palegreen", C(152, 251, 152) },
    { "paleturquoise", C(175, 238, 238) },
    { "palevioletred", C(219, 112, 147) },
    { "papayawhip", C(255, 239, 213) },
    { "peachpuff", C(255, 218, 185) },
    { "peru", C(205, 133, 63) },
    { "pink", C(255, 192, 203) },
    { "plum", C(221, 160, 221) },
    { "powderblue", C(176, 224, 230) },
    { "purple", C(128, 0, 128) },
    { "rosybrown", C(188, 143, 143) },
    { "royalblue", C(65, 105, 225) },
    { "saddlebrown", C(139, 69, 19) },
    { "salmon", C(250, 128, 114) },
    { "sandybrown", C(244, 164, 96) },
    { "seagreen", C(46, 139, 87) },
    { "seashell", C(255, 245, 238) },
    { "sienna", C(160, 82, 45) },
    { "silver", C(192, 192, 192) },
    { "skyblue", C(135, 206, 235) },
    { "slateblue", C(106, 90, 205) },
    { "slategray", C(112, 128, 144) },
    { "slategrey", C(112, 128, 144) },
    { "snow", C(255, 250, 250) },
    { "springgreen", C(0, 255, 127) },
    { "steelblue", C(70, 130, 180) },
    { "tan", C(210, 180, 140) },
    { "teal", C(0, 128, 128) },
    { "thistle", C(216, 191, 216) },
    { "tomato", C(255, 99, 71) },
    { "turquoise", C(64, 224, 208) },
    { "violet", C(238, 130, 238) },
    { "wheat", C(245, 222, 179) },
    { "whitesmoke", C(245, 245, 245) },
    { "yellowgreen", C(154, 205, 50) },
};
#undef C

unsigned int nsvg__parseColorName(const char* str)
{
    for (const NSVGNamedColor& c : nsvg__colors)
        if (std::strcmp(c.name, str) == 0)
            return c.color;
    return nsvg__RGB(128, 128, 128);
}

} // namespace

int nsvg__colorKeywordCount()
{
    return (int)(sizeof(nsvg__colors) / sizeof(nsvg__colors[0]));
}

unsigned int nsvg__parseColor(const char* str)
{
    while (*str == ' ')
        ++str;
    if (str[0] == '#')
        return nsvg__parseColorHex(str);
    if (std::strncmp(str, "rgb(", 4) == 0)
        return nsvg__parseColorRGB(str);
    return nsvg__parseColorName(str);
}

// --- transform lists -----------------------------------------------------------

namespace {

// The numbers between one pair of parentheses. Function names that all run
// to the same '(' (as in "scalescale(1 2 3)") share them: reading them again
// for every name would cost the square of the text's length.
struct TransformArgs {
    static constexpr int kKept = 7; // one more than any function takes
    const char* open = nullptr;
    const char* close = nullptr;
    int count = 0; // numbers read, at most kKept
    float values[kKept];
};

// Length of the function text up to its ')' (0 when it has too many numbers,
// and -1 when '(' or ')' is missing).
int nsvg__parseTransformArgs(const char* str, float* args, int maxNa, int* na, TransformArgs& cache)
{
    *na = 0;
    // The first '(' at or after `str`: still the cached one while `str` has
    // not passed it, since the text is read forwards.
    if (!cache.open || cache.open < str) {
        const char* open = str;
        while (*open && *open != '(')
            ++open;
        if (*open == 0)
            return -1;
        const char* close = open;
        while (*close && *close != ')')
            ++close;
        if (*close == 0)
            return -1;
        cache.open = open;
        cache.close = close;
        cache.count = 0;
        char it[64];
        for (const char* ptr = open; ptr < close && cache.count < TransformArgs::kKept;) {
            if (*ptr == '-' || *ptr == '+' || *ptr == '.' || nsvg__isdigit(*ptr)) {
                ptr = nsvg__parseNumber(ptr, it, 64);
                cache.values[cache.count++] = (float)nsvg__atof(it);
            } else {
                ++ptr;
            }
        }
    }
    if (cache.count > maxNa)
        return 0;
    std::memcpy(args, cache.values, sizeof(float) * (size_t)cache.count);
    *na = cache.count;
    return (int)(cache.close - str);
}

// Each returns the text length consumed and whether `m` holds a transform.
int nsvg__parseMatrix(float* m, const char* str, bool& ok, TransformArgs& cache)
{
    float t[6];
    int na = 0;
    int len = nsvg__parseTransformArgs(str, t, 6, &na, cache);
    ok = len > 0 && na == 6;
    if (ok)
        std::memcpy(m, t, sizeof(float) * 6);
    return len;
}

int nsvg__parseTranslate(float* m, const char* str, bool& ok, TransformArgs& cache)
{
    float args[2];
    int na = 0;
    int len = nsvg__parseTransformArgs(str, args, 2, &na, cache);
    ok = len > 0 && na >= 1;
    if (ok)
        nsvg__xformSetTranslation(m, args[0], na == 1 ? 0.0f : args[1]);
    return len;
}

int nsvg__parseScale(float* m, const char* str, bool& ok, TransformArgs& cache)
{
    float args[2];
    int na = 0;
    int len = nsvg__parseTransformArgs(str, args, 2, &na, cache);
    ok = len > 0 && na >= 1;
    if (ok)
        nsvg__xformSetScale(m, args[0], na == 1 ? args[0] : args[1]);
    return len;
}

int nsvg__parseSkewX(float* m, const char* str, bool& ok, TransformArgs& cache)
{
    float args[1];
    int na = 0;
    int len = nsvg__parseTransformArgs(str, args, 1, &na, cache);
    ok = len > 0 && na == 1;
    if (ok)
        nsvg__xformSetSkewX(m, args[0] / 180.0f * NSVG_PI);
    return len;
}

int nsvg__parseSkewY(float* m, const char* str, bool& ok, TransformArgs& cache)
{
    float args[1];
    int na = 0;
    int len = nsvg__parseTransformArgs(str, args, 1, &na, cache);
    ok = len > 0 && na == 1;
    if (ok)
        nsvg__xformSetSkewY(m, args[0] / 180.0f * NSVG_PI);
    return len;
}

int nsvg__parseRotate(float* m, const char* str, bool& ok, TransformArgs& cache)
{
    float args[3];
    int na = 0;
    float t[6];
    int len = nsvg__parseTransformArgs(str, args, 3, &na, cache);
    ok = len > 0 && (na == 1 || na == 3);
    if (!ok)
        return len;
    nsvg__xformIdentity(m);
    if (na > 1) {
        nsvg__xformSetTranslation(t, -args[1], -args[2]);
        nsvg__xformMultiply(m, t);
    }
    nsvg__xformSetRotation(t, args[0] / 180.0f * NSVG_PI);
    nsvg__xformMultiply(m, t);
    if (na > 1) {
        nsvg__xformSetTranslation(t, args[1], args[2]);
        nsvg__xformMultiply(m, t);
    }
    return len;
}

} // namespace

void nsvg__parseTransform(float* xform, const char* str)
{
    float t[6];
    TransformArgs cache;
    nsvg__xformIdentity(xform);
    while (*str) {
        int len;
        bool ok = false;
        if (std::strncmp(str, "matrix", 6) == 0)
            len = nsvg__parseMatrix(t, str, ok, cache);
        else if (std::strncmp(str, "translate", 9) == 0)
            len = nsvg__parseTranslate(t, str, ok, cache);
        else if (std::strncmp(str, "scale", 5) == 0)
            len = nsvg__parseScale(t, str, ok, cache);
        else if (std::strncmp(str, "rotate", 6) == 0)
            len = nsvg__parseRotate(t, str, ok, cache);
        else if (std::strncmp(str, "skewX", 5) == 0)
            len = nsvg__parseSkewX(t, str, ok, cache);
        else if (std::strncmp(str, "skewY", 5) == 0)
            len = nsvg__parseSkewY(t, str, ok, cache);
        else {
            ++str;
            continue;
        }
        // Without a '(' and a ')' after it here, no later function has them.
        if (len < 0)
            break;
        if (len == 0) {
            ++str;
            continue;
        }
        str += len;
        if (ok)
            nsvg__xformPremultiply(xform, t);
    }
}

// --- bounds ------------------------------------------------------------------

namespace {

double nsvg__evalBezier(double t, double p0, double p1, double p2, double p3)
{
    double it = 1.0 - t;
    return it * it * it * p0 + 3.0 * it * it * t * p1 + 3.0 * it * t * t * p2 + t * t * t * p3;
}

bool nsvg__ptInBounds(const float* pt, const float* bounds)
{
    return pt[0] >= bounds[0] && pt[0] <= bounds[2] && pt[1] >= bounds[1] && pt[1] <= bounds[3];
}

} // namespace

void nsvg__curveBounds(float* bounds, const float* curve)
{
    const float* v0 = &curve[0];
    const float* v1 = &curve[2];
    const float* v2 = &curve[4];
    const float* v3 = &curve[6];

    bounds[0] = nsvg__minf(v0[0], v3[0]);
    bounds[1] = nsvg__minf(v0[1], v3[1]);
    bounds[2] = nsvg__maxf(v0[0], v3[0]);
    bounds[3] = nsvg__maxf(v0[1], v3[1]);

    if (nsvg__ptInBounds(v1, bounds) && nsvg__ptInBounds(v2, bounds))
        return;

    for (int i = 0; i < 2; i++) {
        double a = -3.0 * v0[i] + 9.0 * v1[i] - 9.0 * v2[i] + 3.0 * v3[i];
        double b = 6.0 * v0[i] - 12.0 * v1[i] + 6.0 * v2[i];
        double c = 3.0 * v1[i] - 3.0 * v0[i];
        double roots[2];
        int count = 0;
        if (std::fabs(a) < 1e-12) {
            if (std::fabs(b) > 1e-12) {
                double t = -c / b;
                if (t > 1e-12 && t < 1.0 - 1e-12)
                    roots[count++] = t;
            }
        } else {
            double b2ac = b * b - 4.0 * c * a;
            if (b2ac > 1e-12) {
                double t = (-b + std::sqrt(b2ac)) / (2.0 * a);
                if (t > 1e-12 && t < 1.0 - 1e-12)
                    roots[count++] = t;
                t = (-b - std::sqrt(b2ac)) / (2.0 * a);
                if (t > 1e-12 && t < 1.0 - 1e-12)
                    roots[count++] = t;
            }
        }
        for (int j = 0; j < count; j++) {
            double v = nsvg__evalBezier(roots[j], v0[i], v1[i], v2[i], v3[i]);
            bounds[0 + i] = nsvg__minf(bounds[0 + i], (float)v);
            bounds[2 + i] = nsvg__maxf(bounds[2 + i], (float)v);
        }
    }
}

namespace {

// --- parser state --------------------------------------------------------------

NSVGparser* nsvg__createParser()
{
    NSVGparser* p = static_cast<NSVGparser*>(std::calloc(1, sizeof(NSVGparser)));
    if (!p)
        return nullptr;
    p->classBudget = kClassRuleBudget;
    p->image = static_cast<NSVGimage*>(std::calloc(1, sizeof(NSVGimage)));
    if (!p->image) {
        std::free(p);
        return nullptr;
    }
    NSVGattrib* a = &p->attr[0];
    nsvg__xformIdentity(a->xform);
    a->fillColor = nsvg__RGB(0, 0, 0);
    a->strokeColor = nsvg__RGB(0, 0, 0);
    a->opacity = 1;
    a->fillOpacity = 1;
    a->strokeOpacity = 1;
    a->stopOpacity = 1;
    a->strokeWidth = 1;
    a->strokeLineJoin = NSVG_JOIN_MITER;
    a->strokeLineCap = NSVG_CAP_BUTT;
    a->miterLimit = 4;
    a->fillRule = NSVG_FILLRULE_NONZERO;
    a->hasFill = 1;
    a->visible = 1;
    return p;
}

void nsvg__deletePaths(NSVGpath* path)
{
    while (path) {
        NSVGpath* next = path->next;
        std::free(path->pts);
        std::free(path);
        path = next;
    }
}

void nsvg__deletePaint(NSVGpaint* paint)
{
    if (paint->type == NSVG_PAINT_LINEAR_GRADIENT || paint->type == NSVG_PAINT_RADIAL_GRADIENT)
        std::free(paint->gradient);
}

void nsvg__deleteGradientData(NSVGgradientData* grad)
{
    while (grad) {
        NSVGgradientData* next = grad->next;
        std::free(grad->stops);
        std::free(grad);
        grad = next;
    }
}

void nsvg__deleteParser(NSVGparser* p)
{
    if (!p)
        return;
    for (NSVGattrib& a : p->attr)
        for (char*& name : a.colorParams) {
            std::free(name);
            name = nullptr;
        }
    for (NSVGclassRule* r = p->rules; r;) {
        NSVGclassRule* next = r->next;
        std::free(r->selector);
        std::free(r);
        r = next;
    }
    for (NSVGdeclBlock* b = p->blocks; b;) {
        NSVGdeclBlock* next = b->next;
        std::free(b->text);
        std::free(b);
        b = next;
    }
    nsvg__deletePaths(p->plist);
    nsvg__deleteGradientData(p->gradients);
    nsvgDelete(p->image);
    std::free(p->pts);
    std::free(p);
}

void nsvg__resetPath(NSVGparser* p)
{
    p->npts = 0;
}

void nsvg__addPoint(NSVGparser* p, float x, float y)
{
    if (p->npts + 1 > p->cpts) {
        if (p->cpts > (1 << 28))
            return;
        int cpts = p->cpts ? p->cpts * 2 : 8;
        float* pts = static_cast<float*>(std::realloc(p->pts, (size_t)cpts * 2 * sizeof(float)));
        if (!pts)
            return;
        p->pts = pts;
        p->cpts = cpts;
    }
    p->pts[p->npts * 2 + 0] = x;
    p->pts[p->npts * 2 + 1] = y;
    p->npts++;
}

void nsvg__moveTo(NSVGparser* p, float x, float y)
{
    if (p->npts > 0) {
        p->pts[(p->npts - 1) * 2 + 0] = x;
        p->pts[(p->npts - 1) * 2 + 1] = y;
    } else {
        nsvg__addPoint(p, x, y);
    }
}

void nsvg__lineTo(NSVGparser* p, float x, float y)
{
    if (p->npts > 0) {
        float px = p->pts[(p->npts - 1) * 2 + 0];
        float py = p->pts[(p->npts - 1) * 2 + 1];
        float dx = x - px;
        float dy = y - py;
        nsvg__addPoint(p, px + dx / 3.0f, py + dy / 3.0f);
        nsvg__addPoint(p, x - dx / 3.0f, y - dy / 3.0f);
        nsvg__addPoint(p, x, y);
    }
}

void nsvg__cubicBezTo(NSVGparser* p, float cpx1, float cpy1, float cpx2, float cpy2, float x, float y)
{
    if (p->npts > 0) {
        nsvg__addPoint(p, cpx1, cpy1);
        nsvg__addPoint(p, cpx2, cpy2);
        nsvg__addPoint(p, x, y);
    }
}

void nsvg__pushAttr(NSVGparser* p)
{
    if (p->attrHead < NSVG_MAX_ATTR - 1) {
        NSVGattrib* next = &p->attr[p->attrHead + 1];
        for (char*& name : next->colorParams) {
            std::free(name);
            name = nullptr;
        }
        std::memcpy(next, &p->attr[p->attrHead], sizeof(NSVGattrib));
        for (char*& name : next->colorParams)
            if (name)
                name = dupText(name);
        p->attrHead++;
    }
}

void nsvg__popAttr(NSVGparser* p)
{
    if (p->attrHead > 0)
        p->attrHead--;
}

void nsvg__getLocalBounds(float* bounds, NSVGshape* shape, const float* xform)
{
    bool first = true;
    float inv[6];
    nsvg__xformInverse(inv, xform);
    bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0f;
    for (NSVGpath* path = shape->paths; path; path = path->next) {
        float curve[4 * 2];
        nsvg__xformPoint(&curve[0], &curve[1], path->pts[0], path->pts[1], inv);
        for (int i = 0; i < path->npts - 1; i += 3) {
            float curveBounds[4];
            nsvg__xformPoint(&curve[2], &curve[3], path->pts[(i + 1) * 2], path->pts[(i + 1) * 2 + 1], inv);
            nsvg__xformPoint(&curve[4], &curve[5], path->pts[(i + 2) * 2], path->pts[(i + 2) * 2 + 1], inv);
            nsvg__xformPoint(&curve[6], &curve[7], path->pts[(i + 3) * 2], path->pts[(i + 3) * 2 + 1], inv);
            nsvg__curveBounds(curveBounds, curve);
            if (first) {
                std::memcpy(bounds, curveBounds, sizeof(curveBounds));
                first = false;
            } else {
                bounds[0] = nsvg__minf(bounds[0], curveBounds[0]);
                bounds[1] = nsvg__minf(bounds[1], curveBounds[1]);
                bounds[2] = nsvg__maxf(bounds[2], curveBounds[2]);
                bounds[3] = nsvg__maxf(bounds[3], curveBounds[3]);
            }
            curve[0] = curve[6];
            curve[1] = curve[7];
        }
    }
}

// --- shapes --------------------------------------------------------------------

void nsvg__addShape(NSVGparser* p)
{
    NSVGattrib* attr = nsvg__getAttr(p);
    if (!p->plist)
        return;

    NSVGshape* shape = static_cast<NSVGshape*>(std::calloc(1, sizeof(NSVGshape)));
    if (!shape)
        return;

    std::memcpy(shape->id, attr->id, sizeof shape->id);
    std::memcpy(shape->fillGradient, attr->fillGradient, sizeof shape->fillGradient);
    std::memcpy(shape->strokeGradient, attr->strokeGradient, sizeof shape->strokeGradient);
    std::memcpy(shape->xform, attr->xform, sizeof shape->xform);
    float scale = (std::sqrt(attr->xform[0] * attr->xform[0] + attr->xform[2] * attr->xform[2])
                      + std::sqrt(attr->xform[1] * attr->xform[1] + attr->xform[3] * attr->xform[3]))
        / 2.0f;
    shape->strokeWidth = attr->strokeWidth * scale;
    shape->strokeDashOffset = attr->strokeDashOffset * scale;
    shape->strokeDashCount = (signed char)attr->strokeDashCount;
    for (int i = 0; i < attr->strokeDashCount; i++)
        shape->strokeDashArray[i] = attr->strokeDashArray[i] * scale;
    shape->strokeLineJoin = attr->strokeLineJoin;
    shape->strokeLineCap = attr->strokeLineCap;
    shape->miterLimit = attr->miterLimit;
    shape->fillRule = attr->fillRule;
    shape->opacity = attr->opacity;

    shape->paths = p->plist;
    p->plist = nullptr;

    shape->bounds[0] = shape->paths->bounds[0];
    shape->bounds[1] = shape->paths->bounds[1];
    shape->bounds[2] = shape->paths->bounds[2];
    shape->bounds[3] = shape->paths->bounds[3];
    for (NSVGpath* path = shape->paths->next; path; path = path->next) {
        shape->bounds[0] = nsvg__minf(shape->bounds[0], path->bounds[0]);
        shape->bounds[1] = nsvg__minf(shape->bounds[1], path->bounds[1]);
        shape->bounds[2] = nsvg__maxf(shape->bounds[2], path->bounds[2]);
        shape->bounds[3] = nsvg__maxf(shape->bounds[3], path->bounds[3]);
    }

    if (attr->hasFill == 0) {
        shape->fill.type = NSVG_PAINT_NONE;
    } else if (attr->hasFill == 1) {
        shape->fill.type = NSVG_PAINT_COLOR;
        shape->fill.color = attr->fillColor;
        shape->fill.color |= (unsigned int)(attr->fillOpacity * 255) << 24;
    } else if (attr->hasFill == 2) {
        shape->fill.type = NSVG_PAINT_UNDEF;
    }

    if (attr->hasStroke == 0) {
        shape->stroke.type = NSVG_PAINT_NONE;
    } else if (attr->hasStroke == 1) {
        shape->stroke.type = NSVG_PAINT_COLOR;
        shape->stroke.color = attr->strokeColor;
        shape->stroke.color |= (unsigned int)(attr->strokeOpacity * 255) << 24;
    } else if (attr->hasStroke == 2) {
        shape->stroke.type = NSVG_PAINT_UNDEF;
    }

    shape->flags = (attr->visible ? NSVG_FLAGS_VISIBLE : 0x00);

    for (int i = 0; i < NSVG_PARAM_COUNT; ++i)
        if (attr->colorParams[i] && attr->colorParams[i][0])
            shape->colorParams[i] = dupText(attr->colorParams[i]);

    if (!p->image->shapes)
        p->image->shapes = shape;
    else
        p->shapesTail->next = shape;
    p->shapesTail = shape;
}

void nsvg__addPath(NSVGparser* p, char closed)
{
    NSVGattrib* attr = nsvg__getAttr(p);

    if (p->npts < 4)
        return;
    if (closed)
        nsvg__lineTo(p, p->pts[0], p->pts[1]);
    if ((p->npts % 3) != 1)
        return;

    NSVGpath* path = static_cast<NSVGpath*>(std::calloc(1, sizeof(NSVGpath)));
    if (!path)
        return;
    path->pts = static_cast<float*>(std::malloc((size_t)p->npts * 2 * sizeof(float)));
    if (!path->pts) {
        std::free(path);
        return;
    }
    path->closed = closed;
    path->npts = p->npts;

    for (int i = 0; i < p->npts; ++i)
        nsvg__xformPoint(&path->pts[i * 2], &path->pts[i * 2 + 1], p->pts[i * 2], p->pts[i * 2 + 1], attr->xform);

    for (int i = 0; i < path->npts - 1; i += 3) {
        float bounds[4];
        nsvg__curveBounds(bounds, &path->pts[i * 2]);
        if (i == 0) {
            std::memcpy(path->bounds, bounds, sizeof(bounds));
        } else {
            path->bounds[0] = nsvg__minf(path->bounds[0], bounds[0]);
            path->bounds[1] = nsvg__minf(path->bounds[1], bounds[1]);
            path->bounds[2] = nsvg__maxf(path->bounds[2], bounds[2]);
            path->bounds[3] = nsvg__maxf(path->bounds[3], bounds[3]);
        }
    }

    path->next = p->plist;
    p->plist = path;
}

// --- attributes ------------------------------------------------------------------

void nsvg__parseUrl(char* id, const char* str)
{
    int i = 0;
    str += 4; // "url("
    if (*str == '#')
        str++;
    while (i < 63 && *str && *str != ')') {
        id[i] = *str++;
        i++;
    }
    id[i] = '\0';
}

char nsvg__parseLineCap(const char* str)
{
    if (std::strcmp(str, "butt") == 0)
        return NSVG_CAP_BUTT;
    if (std::strcmp(str, "round") == 0)
        return NSVG_CAP_ROUND;
    if (std::strcmp(str, "square") == 0)
        return NSVG_CAP_SQUARE;
    return NSVG_CAP_BUTT;
}

char nsvg__parseLineJoin(const char* str)
{
    if (std::strcmp(str, "miter") == 0)
        return NSVG_JOIN_MITER;
    if (std::strcmp(str, "round") == 0)
        return NSVG_JOIN_ROUND;
    if (std::strcmp(str, "bevel") == 0)
        return NSVG_JOIN_BEVEL;
    return NSVG_JOIN_MITER;
}

char nsvg__parseFillRule(const char* str)
{
    if (std::strcmp(str, "nonzero") == 0)
        return NSVG_FILLRULE_NONZERO;
    if (std::strcmp(str, "evenodd") == 0)
        return NSVG_FILLRULE_EVENODD;
    return NSVG_FILLRULE_NONZERO;
}

const char* nsvg__getNextDashItem(const char* s, char* it)
{
    int n = 0;
    it[0] = '\0';
    while (*s && (nsvg__isspace(*s) || *s == ','))
        s++;
    while (*s && (!nsvg__isspace(*s) && *s != ',')) {
        if (n < 63)
            it[n++] = *s;
        s++;
    }
    it[n++] = '\0';
    return s;
}

int nsvg__parseStrokeDashArray(NSVGparser* p, const char* str, float* strokeDashArray)
{
    char item[64];
    int count = 0;
    float sum = 0.0f;

    if (str[0] == 'n')
        return 0;
    while (*str) {
        str = nsvg__getNextDashItem(str, item);
        if (!*item)
            break;
        if (count < NSVG_MAX_DASHES)
            strokeDashArray[count++] = std::fabs(nsvg__parseCoordinate(p, item, 0.0f, nsvg__actualLength(p)));
    }
    for (int i = 0; i < count; i++)
        sum += strokeDashArray[i];
    // Also catches a NaN sum: such a pattern cannot be walked.
    if (!(sum > 1e-6f))
        count = 0;
    return count;
}

void nsvg__parseStyle(NSVGparser* p, const char* str);

int nsvg__parseAttr(NSVGparser* p, const char* name, const char* value);

void nsvg__applyClass(NSVGparser* p, const char* value)
{
    // A rule's declarations may name a class again; following that could
    // recurse without end, so rules apply one level deep.
    if (p->inClassRule)
        return;
    p->inClassRule = 1;
    for (NSVGclassRule* r = p->rules; r && --p->classBudget >= 0; r = r->next) {
        if (r->decl && std::strcmp(r->selector + 1, value) == 0) {
            p->classBudget -= (long long)std::strlen(r->decl);
            if (p->classBudget < 0)
                break;
            nsvg__parseStyle(p, r->decl);
        }
    }
    p->inClassRule = 0;
}

int nsvg__parseAttr(NSVGparser* p, const char* name, const char* value)
{
    float xform[6];
    NSVGattrib* attr = nsvg__getAttr(p);
    if (!attr)
        return 0;

    if (std::strcmp(name, "style") == 0) {
        nsvg__parseStyle(p, value);
    } else if (std::strcmp(name, "display") == 0) {
        if (std::strcmp(value, "none") == 0)
            attr->visible = 0;
        // Any other value keeps what the parent decided.
    } else if (std::strcmp(name, "fill") == 0) {
        if (std::strcmp(value, "none") == 0) {
            attr->hasFill = 0;
        } else if (std::strncmp(value, "url(", 4) == 0) {
            attr->hasFill = 2;
            nsvg__parseUrl(attr->fillGradient, value);
        } else {
            attr->hasFill = 1;
            attr->fillColor = nsvg__parseColor(value);
        }
    } else if (std::strcmp(name, "opacity") == 0) {
        attr->opacity = nsvg__clampf((float)nsvg__atof(value), 0.0f, 1.0f);
    } else if (std::strcmp(name, "fill-opacity") == 0) {
        attr->fillOpacity = nsvg__clampf((float)nsvg__atof(value), 0.0f, 1.0f);
    } else if (std::strcmp(name, "stroke") == 0) {
        if (std::strcmp(value, "none") == 0) {
            attr->hasStroke = 0;
        } else if (std::strncmp(value, "url(", 4) == 0) {
            attr->hasStroke = 2;
            nsvg__parseUrl(attr->strokeGradient, value);
        } else {
            attr->hasStroke = 1;
            attr->strokeColor = nsvg__parseColor(value);
        }
    } else if (std::strcmp(name, "stroke-width") == 0) {
        attr->strokeWidth = nsvg__parseCoordinate(p, value, 0.0f, nsvg__actualLength(p));
    } else if (std::strcmp(name, "stroke-dasharray") == 0) {
        attr->strokeDashCount = nsvg__parseStrokeDashArray(p, value, attr->strokeDashArray);
    } else if (std::strcmp(name, "stroke-dashoffset") == 0) {
        attr->strokeDashOffset = nsvg__parseCoordinate(p, value, 0.0f, nsvg__actualLength(p));
    } else if (std::strcmp(name, "stroke-opacity") == 0) {
        attr->strokeOpacity = nsvg__clampf((float)nsvg__atof(value), 0.0f, 1.0f);
    } else if (std::strcmp(name, "stroke-linecap") == 0) {
        attr->strokeLineCap = nsvg__parseLineCap(value);
    } else if (std::strcmp(name, "stroke-linejoin") == 0) {
        attr->strokeLineJoin = nsvg__parseLineJoin(value);
    } else if (std::strcmp(name, "stroke-miterlimit") == 0) {
        float v = (float)nsvg__atof(value);
        attr->miterLimit = v < 0.0f ? 0.0f : v;
    } else if (std::strcmp(name, "fill-rule") == 0) {
        attr->fillRule = nsvg__parseFillRule(value);
    } else if (std::strcmp(name, "font-size") == 0) {
        attr->fontSize = nsvg__parseCoordinate(p, value, 0.0f, nsvg__actualLength(p));
    } else if (std::strcmp(name, "transform") == 0) {
        nsvg__parseTransform(xform, value);
        nsvg__xformPremultiply(attr->xform, xform);
    } else if (std::strcmp(name, "stop-color") == 0) {
        attr->stopColor = nsvg__parseColor(value);
    } else if (std::strcmp(name, "stop-opacity") == 0) {
        attr->stopOpacity = nsvg__clampf((float)nsvg__atof(value), 0.0f, 1.0f);
    } else if (std::strcmp(name, "offset") == 0) {
        attr->stopOffset = nsvg__parseCoordinate(p, value, 0.0f, 1.0f);
    } else if (std::strcmp(name, "id") == 0) {
        copyText(attr->id, value, 63);
    } else if (std::strcmp(name, "class") == 0) {
        nsvg__applyClass(p, value);
    } else {
        for (int i = 0; i < NSVG_PARAM_COUNT; ++i) {
            if (std::strcmp(name, kParamNames[i]) == 0) {
                if (!value[0])
                    return 0;
                std::free(attr->colorParams[i]);
                attr->colorParams[i] = dupText(value);
                return 1;
            }
        }
        return 0;
    }
    return 1;
}

int nsvg__parseNameValue(NSVGparser* p, const char* start, const char* end)
{
    const char* str = start;
    const char* val;
    const char* nameEnd;
    char name[512];
    char value[512];
    int n;

    while (str < end && *str != ':')
        ++str;
    val = str;
    nameEnd = str;
    while (nameEnd > start && (nameEnd[-1] == ':' || nsvg__isspace(nameEnd[-1])))
        --nameEnd;

    n = (int)(nameEnd - start);
    if (n > 511)
        n = 511;
    if (n)
        std::memcpy(name, start, n);
    name[n] = 0;

    while (val < end && (*val == ':' || nsvg__isspace(*val)))
        ++val;

    n = (int)(end - val);
    if (n > 511)
        n = 511;
    if (n)
        std::memcpy(value, val, n);
    value[n] = 0;

    return nsvg__parseAttr(p, name, value);
}

void nsvg__parseStyle(NSVGparser* p, const char* str)
{
    while (*str) {
        while (*str && nsvg__isspace(*str))
            ++str;
        const char* start = str;
        while (*str && *str != ';')
            ++str;
        const char* end = str;
        while (end > start && (end[-1] == ';' || nsvg__isspace(end[-1])))
            --end;
        nsvg__parseNameValue(p, start, end);
        if (*str)
            ++str;
    }
}

void nsvg__parseAttribs(NSVGparser* p, const char** attr)
{
    for (int i = 0; attr[i]; i += 2) {
        if (std::strcmp(attr[i], "style") == 0)
            nsvg__parseStyle(p, attr[i + 1]);
        else
            nsvg__parseAttr(p, attr[i], attr[i + 1]);
    }
}

// --- class rules -----------------------------------------------------------------

char* copyRange(const char* start, const char* end)
{
    size_t n = (size_t)(end - start);
    char* s = static_cast<char*>(std::malloc(n + 1));
    if (!s)
        return nullptr;
    std::memcpy(s, start, n);
    s[n] = 0;
    return s;
}

void nsvg__parseStyleSheet(NSVGparser* p, const char* s)
{
    enum { BETWEEN, SELECTOR, AFTER } state = BETWEEN;
    int pending = 0;
    const char* mark = s;
    for (const char* c = s; *c; ++c) {
        char ch = *c;
        bool sep = nsvg__isspace(ch) || ch == '{' || ch == ',';
        switch (state) {
        case BETWEEN:
            if (!sep) {
                mark = c;
                state = SELECTOR;
            }
            break;
        case SELECTOR:
            if (sep) {
                if (*mark == '.') {
                    NSVGclassRule* rule = static_cast<NSVGclassRule*>(std::calloc(1, sizeof(NSVGclassRule)));
                    char* selector = rule ? copyRange(mark, c) : nullptr;
                    if (selector) {
                        rule->selector = selector;
                        rule->next = p->rules;
                        p->rules = rule;
                        pending++;
                    } else {
                        std::free(rule);
                    }
                }
                state = ch == ',' ? BETWEEN : AFTER;
                mark = c + 1;
            }
            break;
        case AFTER:
            if (ch == '{') {
                mark = c + 1;
            } else if (ch == '}') {
                if (pending > 0) {
                    NSVGdeclBlock* block = static_cast<NSVGdeclBlock*>(std::calloc(1, sizeof(NSVGdeclBlock)));
                    char* text = block ? copyRange(mark, c) : nullptr;
                    if (text) {
                        block->text = text;
                        block->next = p->blocks;
                        p->blocks = block;
                        NSVGclassRule* r = p->rules;
                        for (int i = 0; i < pending && r; ++i, r = r->next)
                            r->decl = text;
                    } else {
                        std::free(block);
                    }
                }
                pending = 0;
                state = BETWEEN;
            }
            break;
        }
    }
}

// --- paths -----------------------------------------------------------------------

const char* nsvg__getNextPathItemWhenArcFlag(const char* s, char* it)
{
    it[0] = '\0';
    while (*s && (nsvg__isspace(*s) || *s == ','))
        s++;
    if (!*s)
        return s;
    if (*s == '0' || *s == '1') {
        it[0] = *s++;
        it[1] = '\0';
    }
    return s;
}

const char* nsvg__getNextPathItem(const char* s, char* it)
{
    it[0] = '\0';
    while (*s && (nsvg__isspace(*s) || *s == ','))
        s++;
    if (!*s)
        return s;
    if (*s == '-' || *s == '+' || *s == '.' || nsvg__isdigit(*s)) {
        s = nsvg__parseNumber(s, it, 64);
    } else {
        it[0] = *s++;
        it[1] = '\0';
    }
    return s;
}

int nsvg__getArgsPerElement(char cmd)
{
    switch (cmd) {
    case 'v':
    case 'V':
    case 'h':
    case 'H':
        return 1;
    case 'm':
    case 'M':
    case 'l':
    case 'L':
    case 't':
    case 'T':
        return 2;
    case 'q':
    case 'Q':
    case 's':
    case 'S':
        return 4;
    case 'c':
    case 'C':
        return 6;
    case 'a':
    case 'A':
        return 7;
    case 'z':
    case 'Z':
        return 0;
    }
    return -1;
}

void nsvg__pathMoveTo(NSVGparser* p, float* cpx, float* cpy, float* args, int rel)
{
    if (rel) {
        *cpx += args[0];
        *cpy += args[1];
    } else {
        *cpx = args[0];
        *cpy = args[1];
    }
    nsvg__moveTo(p, *cpx, *cpy);
}

void nsvg__pathLineTo(NSVGparser* p, float* cpx, float* cpy, float* args, int rel)
{
    if (rel) {
        *cpx += args[0];
        *cpy += args[1];
    } else {
        *cpx = args[0];
        *cpy = args[1];
    }
    nsvg__lineTo(p, *cpx, *cpy);
}

void nsvg__pathHLineTo(NSVGparser* p, float* cpx, float* cpy, float* args, int rel)
{
    if (rel)
        *cpx += args[0];
    else
        *cpx = args[0];
    nsvg__lineTo(p, *cpx, *cpy);
}

void nsvg__pathVLineTo(NSVGparser* p, float* cpx, float* cpy, float* args, int rel)
{
    if (rel)
        *cpy += args[0];
    else
        *cpy = args[0];
    nsvg__lineTo(p, *cpx, *cpy);
}

void nsvg__pathCubicBezTo(NSVGparser* p, float* cpx, float* cpy, float* cpx2, float* cpy2, float* args, int rel)
{
    float x2, y2, cx1, cy1, cx2, cy2;
    if (rel) {
        cx1 = *cpx + args[0];
        cy1 = *cpy + args[1];
        cx2 = *cpx + args[2];
        cy2 = *cpy + args[3];
        x2 = *cpx + args[4];
        y2 = *cpy + args[5];
    } else {
        cx1 = args[0];
        cy1 = args[1];
        cx2 = args[2];
        cy2 = args[3];
        x2 = args[4];
        y2 = args[5];
    }
    nsvg__cubicBezTo(p, cx1, cy1, cx2, cy2, x2, y2);
    *cpx2 = cx2;
    *cpy2 = cy2;
    *cpx = x2;
    *cpy = y2;
}

void nsvg__pathCubicBezShortTo(NSVGparser* p, float* cpx, float* cpy, float* cpx2, float* cpy2, float* args, int rel)
{
    float x1 = *cpx, y1 = *cpy, x2, y2, cx1, cy1, cx2, cy2;
    if (rel) {
        cx2 = *cpx + args[0];
        cy2 = *cpy + args[1];
        x2 = *cpx + args[2];
        y2 = *cpy + args[3];
    } else {
        cx2 = args[0];
        cy2 = args[1];
        x2 = args[2];
        y2 = args[3];
    }
    cx1 = 2 * x1 - *cpx2;
    cy1 = 2 * y1 - *cpy2;
    nsvg__cubicBezTo(p, cx1, cy1, cx2, cy2, x2, y2);
    *cpx2 = cx2;
    *cpy2 = cy2;
    *cpx = x2;
    *cpy = y2;
}

void quadAsCubic(NSVGparser* p, float x1, float y1, float cx, float cy, float x2, float y2)
{
    float cx1 = x1 + 2.0f / 3.0f * (cx - x1);
    float cy1 = y1 + 2.0f / 3.0f * (cy - y1);
    float cx2 = x2 + 2.0f / 3.0f * (cx - x2);
    float cy2 = y2 + 2.0f / 3.0f * (cy - y2);
    nsvg__cubicBezTo(p, cx1, cy1, cx2, cy2, x2, y2);
}

void nsvg__pathQuadBezTo(NSVGparser* p, float* cpx, float* cpy, float* cpx2, float* cpy2, float* args, int rel)
{
    float x1 = *cpx, y1 = *cpy, x2, y2, cx, cy;
    if (rel) {
        cx = *cpx + args[0];
        cy = *cpy + args[1];
        x2 = *cpx + args[2];
        y2 = *cpy + args[3];
    } else {
        cx = args[0];
        cy = args[1];
        x2 = args[2];
        y2 = args[3];
    }
    quadAsCubic(p, x1, y1, cx, cy, x2, y2);
    *cpx2 = cx;
    *cpy2 = cy;
    *cpx = x2;
    *cpy = y2;
}

void nsvg__pathQuadBezShortTo(NSVGparser* p, float* cpx, float* cpy, float* cpx2, float* cpy2, float* args, int rel)
{
    float x1 = *cpx, y1 = *cpy, x2, y2, cx, cy;
    if (rel) {
        x2 = *cpx + args[0];
        y2 = *cpy + args[1];
    } else {
        x2 = args[0];
        y2 = args[1];
    }
    cx = 2 * x1 - *cpx2;
    cy = 2 * y1 - *cpy2;
    quadAsCubic(p, x1, y1, cx, cy, x2, y2);
    *cpx2 = cx;
    *cpy2 = cy;
    *cpx = x2;
    *cpy = y2;
}

float nsvg__sqr(float x)
{
    return x * x;
}

float nsvg__vmag(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

float nsvg__vecrat(float ux, float uy, float vx, float vy)
{
    return (ux * vx + uy * vy) / (nsvg__vmag(ux, uy) * nsvg__vmag(vx, vy));
}

float nsvg__vecang(float ux, float uy, float vx, float vy)
{
    float r = nsvg__vecrat(ux, uy, vx, vy);
    if (r < -1.0f)
        r = -1.0f;
    if (r > 1.0f)
        r = 1.0f;
    return ((ux * vy < uy * vx) ? -1.0f : 1.0f) * std::acos(r);
}

void nsvg__pathArcTo(NSVGparser* p, float* cpx, float* cpy, float* args, int rel)
{
    float rx = std::fabs(args[0]);
    float ry = std::fabs(args[1]);
    float rotx = args[2] / 180.0f * NSVG_PI;
    int fa = std::fabs(args[3]) > 1e-6 ? 1 : 0;
    int fs = std::fabs(args[4]) > 1e-6 ? 1 : 0;
    float x1 = *cpx, y1 = *cpy, x2, y2;
    if (rel) {
        x2 = *cpx + args[5];
        y2 = *cpy + args[6];
    } else {
        x2 = args[5];
        y2 = args[6];
    }

    float dx = x1 - x2;
    float dy = y1 - y2;
    float d = std::sqrt(dx * dx + dy * dy);
    if (d < 1e-6f || rx < 1e-6f || ry < 1e-6f) {
        nsvg__lineTo(p, x2, y2);
        *cpx = x2;
        *cpy = y2;
        return;
    }

    float sinrx = std::sin(rotx);
    float cosrx = std::cos(rotx);

    // Centre parameterisation after the SVG 1.1 implementation notes.
    float x1p = cosrx * dx / 2.0f + sinrx * dy / 2.0f;
    float y1p = -sinrx * dx / 2.0f + cosrx * dy / 2.0f;
    d = nsvg__sqr(x1p) / nsvg__sqr(rx) + nsvg__sqr(y1p) / nsvg__sqr(ry);
    if (d > 1) {
        d = std::sqrt(d);
        rx *= d;
        ry *= d;
    }
    float s = 0.0f;
    float sa = nsvg__sqr(rx) * nsvg__sqr(ry) - nsvg__sqr(rx) * nsvg__sqr(y1p) - nsvg__sqr(ry) * nsvg__sqr(x1p);
    float sb = nsvg__sqr(rx) * nsvg__sqr(y1p) + nsvg__sqr(ry) * nsvg__sqr(x1p);
    if (sa < 0.0f)
        sa = 0.0f;
    if (sb > 0.0f)
        s = std::sqrt(sa / sb);
    if (fa == fs)
        s = -s;
    float cxp = s * rx * y1p / ry;
    float cyp = s * -ry * x1p / rx;

    float cx = (x1 + x2) / 2.0f + cosrx * cxp - sinrx * cyp;
    float cy = (y1 + y2) / 2.0f + sinrx * cxp + cosrx * cyp;

    float ux = (x1p - cxp) / rx;
    float uy = (y1p - cyp) / ry;
    float vx = (-x1p - cxp) / rx;
    float vy = (-y1p - cyp) / ry;
    float a1 = nsvg__vecang(1.0f, 0.0f, ux, uy);
    float da = nsvg__vecang(ux, uy, vx, vy);

    if (fs == 0 && da > 0)
        da -= 2 * NSVG_PI;
    else if (fs == 1 && da < 0)
        da += 2 * NSVG_PI;

    // Overflowed radii give no usable sweep; the end point is still reached.
    if (!std::isfinite(da) || !std::isfinite(a1) || !std::isfinite(cx) || !std::isfinite(cy)) {
        nsvg__lineTo(p, x2, y2);
        *cpx = x2;
        *cpy = y2;
        return;
    }

    float t[6];
    t[0] = cosrx;
    t[1] = sinrx;
    t[2] = -sinrx;
    t[3] = cosrx;
    t[4] = cx;
    t[5] = cy;

    int ndivs = (int)(std::fabs(da) / (NSVG_PI * 0.5f) + 1.0f);
    float hda = (da / (float)ndivs) / 2.0f;
    if ((hda < 1e-3f) && (hda > -1e-3f))
        hda *= 0.5f;
    else
        hda = (1.0f - std::cos(hda)) / std::sin(hda);
    float kappa = std::fabs(4.0f / 3.0f * hda);
    if (da < 0.0f)
        kappa = -kappa;

    float px = 0, py = 0, ptanx = 0, ptany = 0;
    for (int i = 0; i <= ndivs; i++) {
        float a = a1 + da * ((float)i / (float)ndivs);
        float ddx = std::cos(a);
        float ddy = std::sin(a);
        float x, y, tanx, tany;
        nsvg__xformPoint(&x, &y, ddx * rx, ddy * ry, t);
        nsvg__xformVec(&tanx, &tany, -ddy * rx * kappa, ddx * ry * kappa, t);
        if (i > 0)
            nsvg__cubicBezTo(p, px + ptanx, py + ptany, x - tanx, y - tany, x, y);
        px = x;
        py = y;
        ptanx = tanx;
        ptany = tany;
    }

    *cpx = x2;
    *cpy = y2;
}

void nsvg__parsePath(NSVGparser* p, const char** attr)
{
    const char* s = nullptr;
    char cmd = '\0';
    float args[10];
    int nargs;
    int rargs = 0;
    char initPoint;
    float cpx, cpy, cpx2, cpy2;
    const char* tmp[4];
    char closedFlag;
    char item[64];

    for (int i = 0; attr[i]; i += 2) {
        if (std::strcmp(attr[i], "d") == 0) {
            s = attr[i + 1];
        } else {
            tmp[0] = attr[i];
            tmp[1] = attr[i + 1];
            tmp[2] = nullptr;
            tmp[3] = nullptr;
            nsvg__parseAttribs(p, tmp);
        }
    }

    if (s) {
        nsvg__resetPath(p);
        cpx = 0;
        cpy = 0;
        cpx2 = 0;
        cpy2 = 0;
        initPoint = 0;
        closedFlag = 0;
        nargs = 0;

        while (*s) {
            item[0] = '\0';
            if ((cmd == 'A' || cmd == 'a') && (nargs == 3 || nargs == 4))
                s = nsvg__getNextPathItemWhenArcFlag(s, item);
            if (!*item)
                s = nsvg__getNextPathItem(s, item);
            if (!*item)
                break;
            if (cmd != '\0' && nsvg__isCoordinate(item)) {
                if (nargs < 10)
                    args[nargs++] = (float)nsvg__atof(item);
                if (nargs >= rargs) {
                    switch (cmd) {
                    case 'm':
                    case 'M':
                        nsvg__pathMoveTo(p, &cpx, &cpy, args, cmd == 'm' ? 1 : 0);
                        // Further pairs after a move are line-tos.
                        cmd = (cmd == 'm') ? 'l' : 'L';
                        rargs = nsvg__getArgsPerElement(cmd);
                        cpx2 = cpx;
                        cpy2 = cpy;
                        initPoint = 1;
                        break;
                    case 'l':
                    case 'L':
                        nsvg__pathLineTo(p, &cpx, &cpy, args, cmd == 'l' ? 1 : 0);
                        cpx2 = cpx;
                        cpy2 = cpy;
                        break;
                    case 'H':
                    case 'h':
                        nsvg__pathHLineTo(p, &cpx, &cpy, args, cmd == 'h' ? 1 : 0);
                        cpx2 = cpx;
                        cpy2 = cpy;
                        break;
                    case 'V':
                    case 'v':
                        nsvg__pathVLineTo(p, &cpx, &cpy, args, cmd == 'v' ? 1 : 0);
                        cpx2 = cpx;
                        cpy2 = cpy;
                        break;
                    case 'C':
                    case 'c':
                        nsvg__pathCubicBezTo(p, &cpx, &cpy, &cpx2, &cpy2, args, cmd == 'c' ? 1 : 0);
                        break;
                    case 'S':
                    case 's':
                        nsvg__pathCubicBezShortTo(p, &cpx, &cpy, &cpx2, &cpy2, args, cmd == 's' ? 1 : 0);
                        break;
                    case 'Q':
                    case 'q':
                        nsvg__pathQuadBezTo(p, &cpx, &cpy, &cpx2, &cpy2, args, cmd == 'q' ? 1 : 0);
                        break;
                    case 'T':
                    case 't':
                        nsvg__pathQuadBezShortTo(p, &cpx, &cpy, &cpx2, &cpy2, args, cmd == 't' ? 1 : 0);
                        break;
                    case 'A':
                    case 'a':
                        nsvg__pathArcTo(p, &cpx, &cpy, args, cmd == 'a' ? 1 : 0);
                        cpx2 = cpx;
                        cpy2 = cpy;
                        break;
                    default:
                        break;
                    }
                    nargs = 0;
                }
            } else {
                cmd = item[0];
                if (cmd == 'M' || cmd == 'm') {
                    if (p->npts > 0)
                        nsvg__addPath(p, closedFlag);
                    nsvg__resetPath(p);
                    closedFlag = 0;
                    nargs = 0;
                } else if (initPoint == 0) {
                    cmd = '\0';
                }
                if (cmd == 'Z' || cmd == 'z') {
                    closedFlag = 1;
                    if (p->npts > 0) {
                        cpx = p->pts[0];
                        cpy = p->pts[1];
                        cpx2 = cpx;
                        cpy2 = cpy;
                        nsvg__addPath(p, closedFlag);
                    }
                    nsvg__resetPath(p);
                    nsvg__moveTo(p, cpx, cpy);
                    closedFlag = 0;
                    nargs = 0;
                }
                rargs = nsvg__getArgsPerElement(cmd);
                if (rargs == -1) {
                    cmd = '\0';
                    rargs = 0;
                }
            }
        }
        if (p->npts)
            nsvg__addPath(p, closedFlag);
    }

    nsvg__addShape(p);
}

void nsvg__parseRect(NSVGparser* p, const char** attr)
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float rx = -1.0f, ry = -1.0f;

    for (int i = 0; attr[i]; i += 2) {
        if (!nsvg__parseAttr(p, attr[i], attr[i + 1])) {
            if (std::strcmp(attr[i], "x") == 0)
                x = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigX(p), nsvg__actualWidth(p));
            if (std::strcmp(attr[i], "y") == 0)
                y = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigY(p), nsvg__actualHeight(p));
            if (std::strcmp(attr[i], "width") == 0)
                w = nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualWidth(p));
            if (std::strcmp(attr[i], "height") == 0)
                h = nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualHeight(p));
            if (std::strcmp(attr[i], "rx") == 0)
                rx = std::fabs(nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualWidth(p)));
            if (std::strcmp(attr[i], "ry") == 0)
                ry = std::fabs(nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualHeight(p)));
        }
    }

    if (rx < 0.0f && ry > 0.0f)
        rx = ry;
    if (ry < 0.0f && rx > 0.0f)
        ry = rx;
    if (rx < 0.0f)
        rx = 0.0f;
    if (ry < 0.0f)
        ry = 0.0f;
    if (rx > w / 2.0f)
        rx = w / 2.0f;
    if (ry > h / 2.0f)
        ry = h / 2.0f;

    if (w != 0.0f && h != 0.0f) {
        nsvg__resetPath(p);
        if (rx < 0.00001f || ry < 0.0001f) {
            nsvg__moveTo(p, x, y);
            nsvg__lineTo(p, x + w, y);
            nsvg__lineTo(p, x + w, y + h);
            nsvg__lineTo(p, x, y + h);
        } else {
            const float kx = rx * (1 - NSVG_KAPPA90);
            const float ky = ry * (1 - NSVG_KAPPA90);
            nsvg__moveTo(p, x + rx, y);
            nsvg__lineTo(p, x + w - rx, y);
            nsvg__cubicBezTo(p, x + w - kx, y, x + w, y + ky, x + w, y + ry);
            nsvg__lineTo(p, x + w, y + h - ry);
            nsvg__cubicBezTo(p, x + w, y + h - ky, x + w - kx, y + h, x + w - rx, y + h);
            nsvg__lineTo(p, x + rx, y + h);
            nsvg__cubicBezTo(p, x + kx, y + h, x, y + h - ky, x, y + h - ry);
            nsvg__lineTo(p, x, y + ry);
            nsvg__cubicBezTo(p, x, y + ky, x + kx, y, x + rx, y);
        }
        nsvg__addPath(p, 1);
        nsvg__addShape(p);
    }
}

void ellipsePath(NSVGparser* p, float cx, float cy, float rx, float ry)
{
    const float kx = rx * NSVG_KAPPA90;
    const float ky = ry * NSVG_KAPPA90;
    nsvg__resetPath(p);
    nsvg__moveTo(p, cx + rx, cy);
    nsvg__cubicBezTo(p, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    nsvg__cubicBezTo(p, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    nsvg__cubicBezTo(p, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    nsvg__cubicBezTo(p, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    nsvg__addPath(p, 1);
    nsvg__addShape(p);
}

void nsvg__parseCircle(NSVGparser* p, const char** attr)
{
    float cx = 0.0f, cy = 0.0f, r = 0.0f;
    for (int i = 0; attr[i]; i += 2) {
        if (!nsvg__parseAttr(p, attr[i], attr[i + 1])) {
            if (std::strcmp(attr[i], "cx") == 0)
                cx = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigX(p), nsvg__actualWidth(p));
            if (std::strcmp(attr[i], "cy") == 0)
                cy = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigY(p), nsvg__actualHeight(p));
            if (std::strcmp(attr[i], "r") == 0)
                r = std::fabs(nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualLength(p)));
        }
    }
    if (r > 0.0f)
        ellipsePath(p, cx, cy, r, r);
}

void nsvg__parseEllipse(NSVGparser* p, const char** attr)
{
    float cx = 0.0f, cy = 0.0f, rx = 0.0f, ry = 0.0f;
    for (int i = 0; attr[i]; i += 2) {
        if (!nsvg__parseAttr(p, attr[i], attr[i + 1])) {
            if (std::strcmp(attr[i], "cx") == 0)
                cx = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigX(p), nsvg__actualWidth(p));
            if (std::strcmp(attr[i], "cy") == 0)
                cy = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigY(p), nsvg__actualHeight(p));
            if (std::strcmp(attr[i], "rx") == 0)
                rx = std::fabs(nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualWidth(p)));
            if (std::strcmp(attr[i], "ry") == 0)
                ry = std::fabs(nsvg__parseCoordinate(p, attr[i + 1], 0.0f, nsvg__actualHeight(p)));
        }
    }
    if (rx > 0.0f && ry > 0.0f)
        ellipsePath(p, cx, cy, rx, ry);
}

void nsvg__parseLine(NSVGparser* p, const char** attr)
{
    float x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    for (int i = 0; attr[i]; i += 2) {
        if (!nsvg__parseAttr(p, attr[i], attr[i + 1])) {
            if (std::strcmp(attr[i], "x1") == 0)
                x1 = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigX(p), nsvg__actualWidth(p));
            if (std::strcmp(attr[i], "y1") == 0)
                y1 = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigY(p), nsvg__actualHeight(p));
            if (std::strcmp(attr[i], "x2") == 0)
                x2 = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigX(p), nsvg__actualWidth(p));
            if (std::strcmp(attr[i], "y2") == 0)
                y2 = nsvg__parseCoordinate(p, attr[i + 1], nsvg__actualOrigY(p), nsvg__actualHeight(p));
        }
    }
    nsvg__resetPath(p);
    nsvg__moveTo(p, x1, y1);
    nsvg__lineTo(p, x2, y2);
    nsvg__addPath(p, 0);
    nsvg__addShape(p);
}

void nsvg__parsePoly(NSVGparser* p, const char** attr, int closeFlag)
{
    float args[2];
    int nargs, npts = 0;
    char item[64];

    nsvg__resetPath(p);
    for (int i = 0; attr[i]; i += 2) {
        if (!nsvg__parseAttr(p, attr[i], attr[i + 1])) {
            if (std::strcmp(attr[i], "points") == 0) {
                const char* s = attr[i + 1];
                nargs = 0;
                while (*s) {
                    s = nsvg__getNextPathItem(s, item);
                    args[nargs++] = (float)nsvg__atof(item);
                    if (nargs >= 2) {
                        if (npts == 0)
                            nsvg__moveTo(p, args[0], args[1]);
                        else
                            nsvg__lineTo(p, args[0], args[1]);
                        nargs = 0;
                        npts++;
                    }
                }
            }
        }
    }
    nsvg__addPath(p, (char)closeFlag);
    nsvg__addShape(p);
}

// --- gradients -------------------------------------------------------------------

void nsvg__parseGradient(NSVGparser* p, const char** attr, signed char type)
{
    NSVGgradientData* grad = static_cast<NSVGgradientData*>(std::calloc(1, sizeof(NSVGgradientData)));
    if (!grad)
        return;
    grad->units = NSVG_OBJECT_SPACE;
    grad->type = type;
    if (grad->type == NSVG_PAINT_LINEAR_GRADIENT) {
        grad->coords[0] = nsvg__coord(0.0f, NSVG_UNITS_PERCENT);
        grad->coords[1] = nsvg__coord(0.0f, NSVG_UNITS_PERCENT);
        grad->coords[2] = nsvg__coord(100.0f, NSVG_UNITS_PERCENT);
        grad->coords[3] = nsvg__coord(0.0f, NSVG_UNITS_PERCENT);
    } else if (grad->type == NSVG_PAINT_RADIAL_GRADIENT) {
        grad->coords[0] = nsvg__coord(50.0f, NSVG_UNITS_PERCENT);
        grad->coords[1] = nsvg__coord(50.0f, NSVG_UNITS_PERCENT);
        grad->coords[2] = nsvg__coord(50.0f, NSVG_UNITS_PERCENT);
    }
    nsvg__xformIdentity(grad->xform);

    static const char* const coordNames[][2] = {
        { "x1", "cx" }, { "y1", "cy" }, { "x2", "r" }, { "y2", "fx" }, { nullptr, "fy" },
    };

    for (int i = 0; attr[i]; i += 2) {
        if (std::strcmp(attr[i], "id") == 0) {
            copyText(grad->id, attr[i + 1], 63);
        } else if (!nsvg__parseAttr(p, attr[i], attr[i + 1])) {
            if (std::strcmp(attr[i], "gradientUnits") == 0) {
                grad->units = std::strcmp(attr[i + 1], "objectBoundingBox") == 0 ? NSVG_OBJECT_SPACE : NSVG_USER_SPACE;
            } else if (std::strcmp(attr[i], "gradientTransform") == 0) {
                nsvg__parseTransform(grad->xform, attr[i + 1]);
            } else if (std::strcmp(attr[i], "spreadMethod") == 0) {
                if (std::strcmp(attr[i + 1], "pad") == 0)
                    grad->spread = NSVG_SPREAD_PAD;
                else if (std::strcmp(attr[i + 1], "reflect") == 0)
                    grad->spread = NSVG_SPREAD_REFLECT;
                else if (std::strcmp(attr[i + 1], "repeat") == 0)
                    grad->spread = NSVG_SPREAD_REPEAT;
            } else if (std::strcmp(attr[i], "xlink:href") == 0) {
                const char* href = attr[i + 1];
                copyText(grad->ref, href[0] ? href + 1 : href, 62);
            } else {
                for (int c = 0; c < 5; ++c)
                    for (const char* n : coordNames[c])
                        if (n && std::strcmp(attr[i], n) == 0)
                            grad->coords[c] = nsvg__parseCoordinateRaw(attr[i + 1]);
            }
        }
    }

    grad->next = p->gradients;
    p->gradients = grad;
}

void nsvg__parseGradientStop(NSVGparser* p, const char** attr)
{
    NSVGattrib* curAttr = nsvg__getAttr(p);
    curAttr->stopOffset = 0;
    curAttr->stopColor = 0;
    curAttr->stopOpacity = 1.0f;

    for (int i = 0; attr[i]; i += 2)
        nsvg__parseAttr(p, attr[i], attr[i + 1]);

    NSVGgradientData* grad = p->gradients;
    if (!grad)
        return;

    if (grad->nstops + 1 > grad->cstops) {
        if (grad->cstops > (1 << 24))
            return;
        int cstops = grad->cstops ? grad->cstops * 2 : 4;
        NSVGstop* stops = static_cast<NSVGstop*>(std::realloc(grad->stops, sizeof(NSVGstop) * (size_t)cstops));
        if (!stops)
            return;
        grad->stops = stops;
        grad->cstops = cstops;
    }

    // Equal offsets keep document order.
    int idx = grad->nstops;
    for (int i = 0; i < grad->nstops; i++) {
        if (curAttr->stopOffset < grad->stops[i].offset) {
            idx = i;
            break;
        }
    }
    if (idx != grad->nstops)
        std::memmove(&grad->stops[idx + 1], &grad->stops[idx], sizeof(NSVGstop) * (size_t)(grad->nstops - idx));
    grad->nstops++;

    NSVGstop* stop = &grad->stops[idx];
    stop->color = curAttr->stopColor;
    stop->color |= (unsigned int)(curAttr->stopOpacity * 255) << 24;
    stop->offset = curAttr->stopOffset;
}

NSVGgradientData* nsvg__findGradientData(NSVGparser* p, const char* id)
{
    if (!id || !*id)
        return nullptr;
    if (p->gradientIndex) {
        auto it = p->gradientIndex->find(id);
        return it == p->gradientIndex->end() ? nullptr : it->second;
    }
    for (NSVGgradientData* grad = p->gradients; grad; grad = grad->next)
        if (std::strcmp(grad->id, id) == 0)
            return grad;
    return nullptr;
}

NSVGgradientFill* nsvg__createGradient(NSVGparser* p, NSVGshape* shape, const char* id, signed char* paintType)
{
    NSVGgradientData* data = nsvg__findGradientData(p, id);
    if (!data)
        return nullptr;

    NSVGstop* stops = nullptr;
    int nstops = 0;
    NSVGgradientData* ref = data;
    int refIter = 0;
    while (ref) {
        if (ref->stops && ref->nstops > 0) {
            stops = ref->stops;
            nstops = ref->nstops;
            break;
        }
        NSVGgradientData* nextRef = nsvg__findGradientData(p, ref->ref);
        if (nextRef == ref)
            break;
        ref = nextRef;
        refIter++;
        if (refIter > 32)
            break;
    }
    if (!stops)
        return nullptr;

    NSVGgradientFill* grad = static_cast<NSVGgradientFill*>(
        std::malloc(sizeof(NSVGgradientFill) + sizeof(NSVGstop) * (size_t)(nstops - 1)));
    if (!grad)
        return nullptr;

    float ox, oy, sw, sh;
    if (data->units == NSVG_OBJECT_SPACE) {
        float localBounds[4];
        nsvg__getLocalBounds(localBounds, shape, shape->xform);
        ox = localBounds[0];
        oy = localBounds[1];
        sw = localBounds[2] - localBounds[0];
        sh = localBounds[3] - localBounds[1];
    } else {
        ox = nsvg__actualOrigX(p);
        oy = nsvg__actualOrigY(p);
        sw = nsvg__actualWidth(p);
        sh = nsvg__actualHeight(p);
    }
    float sl = std::sqrt(sw * sw + sh * sh) / 1.4142135f;

    if (data->type == NSVG_PAINT_LINEAR_GRADIENT) {
        float x1 = nsvg__convertToPixels(p, data->coords[0], ox, sw);
        float y1 = nsvg__convertToPixels(p, data->coords[1], oy, sh);
        float x2 = nsvg__convertToPixels(p, data->coords[2], ox, sw);
        float y2 = nsvg__convertToPixels(p, data->coords[3], oy, sh);
        float dx = x2 - x1;
        float dy = y2 - y1;
        grad->xform[0] = dy;
        grad->xform[1] = -dx;
        grad->xform[2] = dx;
        grad->xform[3] = dy;
        grad->xform[4] = x1;
        grad->xform[5] = y1;
        grad->fx = 0;
        grad->fy = 0;
    } else {
        float cx = nsvg__convertToPixels(p, data->coords[0], ox, sw);
        float cy = nsvg__convertToPixels(p, data->coords[1], oy, sh);
        float fx = nsvg__convertToPixels(p, data->coords[3], ox, sw);
        float fy = nsvg__convertToPixels(p, data->coords[4], oy, sh);
        float r = nsvg__convertToPixels(p, data->coords[2], 0, sl);
        grad->xform[0] = r;
        grad->xform[1] = 0;
        grad->xform[2] = 0;
        grad->xform[3] = r;
        grad->xform[4] = cx;
        grad->xform[5] = cy;
        grad->fx = fx / r;
        grad->fy = fy / r;
    }

    nsvg__xformMultiply(grad->xform, data->xform);
    nsvg__xformMultiply(grad->xform, shape->xform);

    grad->spread = data->spread;
    std::memcpy(grad->stops, stops, (size_t)nstops * sizeof(NSVGstop));
    grad->nstops = nstops;

    *paintType = data->type;
    return grad;
}

void nsvg__resolvePaint(NSVGparser* p, NSVGshape* shape, NSVGpaint* paint, const char* id)
{
    if (paint->type != NSVG_PAINT_UNDEF)
        return;
    signed char type = NSVG_PAINT_NONE;
    NSVGgradientFill* grad = id[0] ? nsvg__createGradient(p, shape, id, &type) : nullptr;
    if (grad) {
        paint->gradient = grad;
        paint->type = type;
    } else {
        paint->type = NSVG_PAINT_NONE;
    }
}

// --- elements --------------------------------------------------------------------

void nsvg__parseSVG(NSVGparser* p, const char** attr)
{
    for (int i = 0; attr[i]; i += 2) {
        if (nsvg__parseAttr(p, attr[i], attr[i + 1]))
            continue;
        if (std::strcmp(attr[i], "width") == 0) {
            p->image->width = nsvg__parseCoordinate(p, attr[i + 1], 0.0f, 0.0f);
        } else if (std::strcmp(attr[i], "height") == 0) {
            p->image->height = nsvg__parseCoordinate(p, attr[i + 1], 0.0f, 0.0f);
        } else if (std::strcmp(attr[i], "viewBox") == 0) {
            const char* s = attr[i + 1];
            char buf[64];
            float* dst[4] = { &p->viewMinx, &p->viewMiny, &p->viewWidth, &p->viewHeight };
            for (float* d : dst) {
                s = nsvg__parseNumber(s, buf, 64);
                *d = (float)nsvg__atof(buf);
                while (*s && (nsvg__isspace(*s) || *s == '%' || *s == ','))
                    s++;
                if (!*s)
                    break;
            }
        } else if (std::strcmp(attr[i], "preserveAspectRatio") == 0) {
            const char* v = attr[i + 1];
            if (std::strstr(v, "none") != nullptr) {
                p->alignType = NSVG_ALIGN_NONE;
            } else {
                if (std::strstr(v, "xMin") != nullptr)
                    p->alignX = NSVG_ALIGN_MIN;
                else if (std::strstr(v, "xMid") != nullptr)
                    p->alignX = NSVG_ALIGN_MID;
                else if (std::strstr(v, "xMax") != nullptr)
                    p->alignX = NSVG_ALIGN_MAX;
                if (std::strstr(v, "yMin") != nullptr)
                    p->alignY = NSVG_ALIGN_MIN;
                else if (std::strstr(v, "yMid") != nullptr)
                    p->alignY = NSVG_ALIGN_MID;
                else if (std::strstr(v, "yMax") != nullptr)
                    p->alignY = NSVG_ALIGN_MAX;
                p->alignType = NSVG_ALIGN_MEET;
                if (std::strstr(v, "slice") != nullptr)
                    p->alignType = NSVG_ALIGN_SLICE;
            }
        }
    }
}

bool isShapeElement(const char* el)
{
    static const char* const names[] = { "path", "rect", "circle", "ellipse", "line", "polyline", "polygon" };
    for (const char* n : names)
        if (std::strcmp(el, n) == 0)
            return true;
    return false;
}

void nsvg__startElement(void* ud, const char* el, const char** attr)
{
    NSVGparser* p = static_cast<NSVGparser*>(ud);

    if (p->defsFlag) {
        if (std::strcmp(el, "linearGradient") == 0)
            nsvg__parseGradient(p, attr, NSVG_PAINT_LINEAR_GRADIENT);
        else if (std::strcmp(el, "radialGradient") == 0)
            nsvg__parseGradient(p, attr, NSVG_PAINT_RADIAL_GRADIENT);
        else if (std::strcmp(el, "stop") == 0)
            nsvg__parseGradientStop(p, attr);
        else if (std::strcmp(el, "g") == 0)
            p->defsGroups++;
        else if (std::strcmp(el, "style") == 0)
            p->styleFlag = 1;
        return;
    }

    if (std::strcmp(el, "g") == 0) {
        nsvg__pushAttr(p);
        nsvg__parseAttribs(p, attr);
    } else if (isShapeElement(el)) {
        nsvg__pushAttr(p);
        if (std::strcmp(el, "path") == 0)
            nsvg__parsePath(p, attr);
        else if (std::strcmp(el, "rect") == 0)
            nsvg__parseRect(p, attr);
        else if (std::strcmp(el, "circle") == 0)
            nsvg__parseCircle(p, attr);
        else if (std::strcmp(el, "ellipse") == 0)
            nsvg__parseEllipse(p, attr);
        else if (std::strcmp(el, "line") == 0)
            nsvg__parseLine(p, attr);
        else if (std::strcmp(el, "polyline") == 0)
            nsvg__parsePoly(p, attr, 0);
        else
            nsvg__parsePoly(p, attr, 1);
        nsvg__popAttr(p);
    } else if (std::strcmp(el, "linearGradient") == 0) {
        nsvg__parseGradient(p, attr, NSVG_PAINT_LINEAR_GRADIENT);
    } else if (std::strcmp(el, "radialGradient") == 0) {
        nsvg__parseGradient(p, attr, NSVG_PAINT_RADIAL_GRADIENT);
    } else if (std::strcmp(el, "stop") == 0) {
        nsvg__parseGradientStop(p, attr);
    } else if (std::strcmp(el, "defs") == 0) {
        p->defsFlag = 1;
    } else if (std::strcmp(el, "svg") == 0) {
        nsvg__parseSVG(p, attr);
    } else if (std::strcmp(el, "style") == 0) {
        p->styleFlag = 1;
    }
}

void nsvg__endElement(void* ud, const char* el)
{
    NSVGparser* p = static_cast<NSVGparser*>(ud);
    if (std::strcmp(el, "g") == 0) {
        if (p->defsGroups > 0)
            p->defsGroups--;
        else
            nsvg__popAttr(p);
    } else if (std::strcmp(el, "defs") == 0) {
        p->defsFlag = 0;
    } else if (std::strcmp(el, "style") == 0) {
        p->styleFlag = 0;
    }
}

void nsvg__content(void* ud, const char* s)
{
    NSVGparser* p = static_cast<NSVGparser*>(ud);
    if (p->styleFlag)
        nsvg__parseStyleSheet(p, s);
}

// --- view box --------------------------------------------------------------------

void nsvg__imageBounds(NSVGparser* p, float* bounds)
{
    NSVGshape* shape = p->image->shapes;
    if (!shape) {
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0;
        return;
    }
    bounds[0] = shape->bounds[0];
    bounds[1] = shape->bounds[1];
    bounds[2] = shape->bounds[2];
    bounds[3] = shape->bounds[3];
    for (shape = shape->next; shape; shape = shape->next) {
        bounds[0] = nsvg__minf(bounds[0], shape->bounds[0]);
        bounds[1] = nsvg__minf(bounds[1], shape->bounds[1]);
        bounds[2] = nsvg__maxf(bounds[2], shape->bounds[2]);
        bounds[3] = nsvg__maxf(bounds[3], shape->bounds[3]);
    }
}

float nsvg__viewAlign(float content, float container, int type)
{
    if (type == NSVG_ALIGN_MIN)
        return 0;
    if (type == NSVG_ALIGN_MAX)
        return container - content;
    return (container - content) * 0.5f;
}

void nsvg__scaleGradient(NSVGgradientFill* grad, float tx, float ty, float sx, float sy)
{
    float t[6];
    nsvg__xformSetTranslation(t, tx, ty);
    nsvg__xformMultiply(grad->xform, t);
    nsvg__xformSetScale(t, sx, sy);
    nsvg__xformMultiply(grad->xform, t);
    nsvg__xformInverse(grad->xform, grad->xform);
}

bool isGradient(const NSVGpaint& paint)
{
    return paint.type == NSVG_PAINT_LINEAR_GRADIENT || paint.type == NSVG_PAINT_RADIAL_GRADIENT;
}

void nsvg__scaleToViewbox(NSVGparser* p, const char* units)
{
    float bounds[4];
    nsvg__imageBounds(p, bounds);

    if (p->viewWidth == 0) {
        if (p->image->width > 0) {
            p->viewWidth = p->image->width;
        } else {
            p->viewMinx = bounds[0];
            p->viewWidth = bounds[2] - bounds[0];
        }
    }
    if (p->viewHeight == 0) {
        if (p->image->height > 0) {
            p->viewHeight = p->image->height;
        } else {
            p->viewMiny = bounds[1];
            p->viewHeight = bounds[3] - bounds[1];
        }
    }
    if (p->image->width == 0)
        p->image->width = p->viewWidth;
    if (p->image->height == 0)
        p->image->height = p->viewHeight;

    float tx = -p->viewMinx;
    float ty = -p->viewMiny;
    float sx = p->viewWidth > 0 ? p->image->width / p->viewWidth : 0;
    float sy = p->viewHeight > 0 ? p->image->height / p->viewHeight : 0;
    float unitPx = nsvg__convertToPixels(p, nsvg__coord(1.0f, nsvg__parseUnits(units)), 0.0f, 1.0f);
    // Only a unit that converts to a positive finite length can scale.
    float us = (unitPx > 0.0f && std::isfinite(unitPx)) ? 1.0f / unitPx : 1.0f;

    if (p->alignType == NSVG_ALIGN_MEET) {
        sx = sy = nsvg__minf(sx, sy);
        tx += nsvg__viewAlign(p->viewWidth * sx, p->image->width, p->alignX) / sx;
        ty += nsvg__viewAlign(p->viewHeight * sy, p->image->height, p->alignY) / sy;
    } else if (p->alignType == NSVG_ALIGN_SLICE) {
        sx = sy = nsvg__maxf(sx, sy);
        tx += nsvg__viewAlign(p->viewWidth * sx, p->image->width, p->alignX) / sx;
        ty += nsvg__viewAlign(p->viewHeight * sy, p->image->height, p->alignY) / sy;
    }

    sx *= us;
    sy *= us;
    float avgs = (sx + sy) / 2.0f;
    for (NSVGshape* shape = p->image->shapes; shape; shape = shape->next) {
        shape->bounds[0] = (shape->bounds[0] + tx) * sx;
        shape->bounds[1] = (shape->bounds[1] + ty) * sy;
        shape->bounds[2] = (shape->bounds[2] + tx) * sx;
        shape->bounds[3] = (shape->bounds[3] + ty) * sy;
        for (NSVGpath* path = shape->paths; path; path = path->next) {
            path->bounds[0] = (path->bounds[0] + tx) * sx;
            path->bounds[1] = (path->bounds[1] + ty) * sy;
            path->bounds[2] = (path->bounds[2] + tx) * sx;
            path->bounds[3] = (path->bounds[3] + ty) * sy;
            for (int i = 0; i < path->npts; i++) {
                float* pt = &path->pts[i * 2];
                pt[0] = (pt[0] + tx) * sx;
                pt[1] = (pt[1] + ty) * sy;
            }
        }
        if (isGradient(shape->fill))
            nsvg__scaleGradient(shape->fill.gradient, tx, ty, sx, sy);
        if (isGradient(shape->stroke))
            nsvg__scaleGradient(shape->stroke.gradient, tx, ty, sx, sy);
        shape->strokeWidth *= avgs;
        shape->strokeDashOffset *= avgs;
        for (int i = 0; i < shape->strokeDashCount; i++)
            shape->strokeDashArray[i] *= avgs;
    }
}

} // namespace

NSVGimage* nsvgParse(char* input, const char* units, float dpi)
{
    NSVGparser* p = nsvg__createParser();
    if (!p)
        return nullptr;
    p->dpi = dpi;

    nsvg__parseXML(input, nsvg__startElement, nsvg__endElement, nsvg__content, p);

    std::unordered_map<std::string_view, NSVGgradientData*> gradientIndex;
    for (NSVGgradientData* grad = p->gradients; grad; grad = grad->next)
        gradientIndex.emplace(grad->id, grad);
    p->gradientIndex = &gradientIndex;
    for (NSVGshape* shape = p->image->shapes; shape; shape = shape->next) {
        nsvg__resolvePaint(p, shape, &shape->fill, shape->fillGradient);
        nsvg__resolvePaint(p, shape, &shape->stroke, shape->strokeGradient);
    }
    p->gradientIndex = nullptr;

    nsvg__scaleToViewbox(p, units ? units : "px");

    NSVGimage* ret = p->image;
    p->image = nullptr;
    nsvg__deleteParser(p);
    return ret;
}

NSVGimage* nsvgParseFromFile(const char* filename, const char* units, float dpi)
{
    std::FILE* fp = std::fopen(filename, "rb");
    if (!fp)
        return nullptr;
    char* data = nullptr;
    NSVGimage* image = nullptr;
    long size = 0;
    if (std::fseek(fp, 0, SEEK_END) == 0 && (size = std::ftell(fp)) >= 0 && std::fseek(fp, 0, SEEK_SET) == 0) {
        data = static_cast<char*>(std::malloc((size_t)size + 1));
        if (data && std::fread(data, 1, (size_t)size, fp) == (size_t)size) {
            data[size] = '\0';
            image = nsvgParse(data, units, dpi);
        }
    }
    std::fclose(fp);
    std::free(data);
    return image;
}

NSVGpath* nsvgDuplicatePath(NSVGpath* p)
{
    if (!p)
        return nullptr;
    NSVGpath* res = static_cast<NSVGpath*>(std::calloc(1, sizeof(NSVGpath)));
    if (!res)
        return nullptr;
    res->pts = static_cast<float*>(std::malloc((size_t)p->npts * 2 * sizeof(float)));
    if (!res->pts) {
        std::free(res);
        return nullptr;
    }
    std::memcpy(res->pts, p->pts, (size_t)p->npts * sizeof(float) * 2);
    res->npts = p->npts;
    std::memcpy(res->bounds, p->bounds, sizeof(p->bounds));
    res->closed = p->closed;
    return res;
}

void nsvgDelete(NSVGimage* image)
{
    if (!image)
        return;
    NSVGshape* shape = image->shapes;
    while (shape) {
        NSVGshape* snext = shape->next;
        nsvg__deletePaths(shape->paths);
        nsvg__deletePaint(&shape->fill);
        nsvg__deletePaint(&shape->stroke);
        for (char* name : shape->colorParams)
            std::free(name);
        std::free(shape);
        shape = snext;
    }
    std::free(image);
}

} // namespace nano___
