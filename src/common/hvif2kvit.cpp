#include "common/hvif2kvit.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const char* const kGradientTypes[] = { "linear", "circular", "diamond", "conic", "xy", "sqrt_xy" };
const char* const kJoins[] = { "miter_join", "miter_join_revert", "round_join", "bevel_join", "miter_join_round" };
const char* const kCaps[] = { "butt_cap", "square_cap", "round_cap" };

enum : uint8_t {
    STYLE_SOLID = 1,
    STYLE_GRADIENT = 2,
    STYLE_SOLID_NO_ALPHA = 3,
    STYLE_GREY = 4,
    STYLE_GREY_NO_ALPHA = 5,
};
enum : uint8_t {
    GRADIENT_TRANSFORM = 2,
    GRADIENT_NO_ALPHA = 4,
    GRADIENT_GREYS = 16,
};
enum : uint8_t {
    PATH_CLOSED = 2,
    PATH_COMMANDS = 4,
    PATH_NO_CURVES = 8,
};
enum : uint8_t {
    SHAPE_PATH = 10,
};
enum : uint8_t {
    SHAPE_TRANSFORM = 2,
    SHAPE_HINTING = 4,
    SHAPE_LOD = 8,
    SHAPE_TRANSFORMERS = 16,
    SHAPE_TRANSLATION = 32,
};
enum : uint8_t {
    TRANSFORMER_AFFINE = 20,
    TRANSFORMER_CONTOUR = 21,
    TRANSFORMER_PERSPECTIVE = 22,
    TRANSFORMER_STROKE = 23,
};

// Every line starts with a line feed and one of four indentations.
const char* const SECTION = "\n    ";
const char* const ENTRY = "\n        ";
const char* const FIELD = "\n            ";
const char* const TRANSFORMER = "\n                ";

bool readBytes(adt::InputStream& in, void* dst, unsigned n)
{
    return in.Read(dst, n) == n;
}

bool readByte(adt::InputStream& in, uint8_t& b)
{
    return readBytes(in, &b, 1);
}

bool skipRecord(adt::InputStream& in)
{
    uint8_t len[2];
    if (!readBytes(in, len, 2))
        return false;
    unsigned n = len[0] | (unsigned(len[1]) << 8);
    uint8_t scratch[256];
    while (n > 0) {
        unsigned part = n < sizeof scratch ? n : (unsigned)sizeof scratch;
        if (!readBytes(in, scratch, part))
            return false;
        n -= part;
    }
    return true;
}

// Fixed notation with six decimals (as "%f" in the C locale), then trailing
// zeros and a trailing point removed. The process locale must not turn the
// point into a comma, so the digits come from to_chars.
void writeNumber(adt::StringBuffer& out, double v)
{
    // Raw IEEE floats may hold NaN or infinity, which the reader cannot take.
    if (!std::isfinite(v))
        v = 0;
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    size_t n = (size_t)(r.ptr - buf);
    if (std::memchr(buf, '.', n)) {
        while (n > 1 && buf[n - 1] == '0')
            --n;
        if (n > 1 && buf[n - 1] == '.')
            --n;
    }
    out.Append(buf, n);
}

void writeColour(adt::StringBuffer& out, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02X%02X%02X%02X", r, g, b, a);
    out.Append(buf);
}

float float24(const uint8_t* b)
{
    uint32_t v = (uint32_t(b[0]) << 16) | (uint32_t(b[1]) << 8) | b[2];
    if (v == 0)
        return 0.0f;
    uint32_t sign = (v >> 23) & 1;
    uint32_t exponent = (v >> 17) & 0x3F;
    uint32_t mantissa = v & 0x1FFFF;
    uint32_t bits = (sign << 31) | ((exponent + 95) << 23) | (mantissa << 6);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool readFloat24(adt::InputStream& in, float& f)
{
    uint8_t b[3];
    if (!readBytes(in, b, 3))
        return false;
    f = float24(b);
    return true;
}

bool read_coord(adt::InputStream& in, float& v)
{
    uint8_t b;
    if (!readByte(in, b))
        return false;
    if (b < 128) {
        v = float(b) - 32.0f;
        return true;
    }
    uint8_t c;
    if (!readByte(in, c))
        return false;
    v = float(((b & 127) << 8) | c) / 102.0f - 128.0f;
    return true;
}

bool parseColorStyle(adt::InputStream& in, bool hasAlpha, bool isGrey, adt::StringBuffer& out)
{
    uint8_t c[4] = { 0, 0, 0, 255 };
    if (isGrey) {
        if (!readByte(in, c[0]) || (hasAlpha && !readByte(in, c[3])))
            return false;
        c[1] = c[2] = c[0];
    } else if (!readBytes(in, c, hasAlpha ? 4 : 3)) {
        return false;
    }
    writeColour(out, c[0], c[1], c[2], c[3]);
    return true;
}

bool parseTransform(adt::InputStream& in, adt::StringBuffer& out)
{
    out.Append("[");
    for (int i = 0; i < 6; ++i) {
        float f;
        if (!readFloat24(in, f))
            return false;
        if (i)
            out.Append(", ");
        writeNumber(out, f);
    }
    out.Append("]");
    return true;
}

void addStopPoint(float x, float y, float inX, float inY, float outX, float outY, adt::StringBuffer& out)
{
    out.Append(FIELD).Append("[");
    writeNumber(out, x);
    out.Append(", ");
    writeNumber(out, y);
    if (!(inX == x && inY == y && outX == x && outY == y)) {
        const float rest[4] = { inX, inY, outX, outY };
        for (float v : rest) {
            out.Append(", ");
            writeNumber(out, v);
        }
    }
    out.Append("], ");
}

bool parseGradient(adt::InputStream& in, adt::StringBuffer& out)
{
    uint8_t type, flags, stops;
    if (!readByte(in, type) || !readByte(in, flags) || !readByte(in, stops))
        return false;
    if (type > 5)
        return false;
    out.Append(ENTRY).Append("{");
    out.Append(FIELD).Append("type: \"").Append(kGradientTypes[type]).Append("\",");
    if (flags & GRADIENT_TRANSFORM) {
        out.Append(FIELD).Append("transform: ");
        if (!parseTransform(in, out))
            return false;
        out.Append(",");
    }
    out.Append(FIELD).Append("stop_colors: [");
    const bool alpha = !(flags & GRADIENT_NO_ALPHA);
    const bool grey = (flags & GRADIENT_GREYS) != 0;
    for (unsigned i = 0; i < stops; ++i) {
        uint8_t offset;
        if (!readByte(in, offset))
            return false;
        if (i)
            out.Append(",");
        out.Append(" [");
        if (!parseColorStyle(in, alpha, grey, out))
            return false;
        out.Append(", ") << (unsigned)offset;
        out.Append("]");
    }
    out.Append(" ]");
    out.Append(ENTRY).Append("}");
    out.Append(",");
    return true;
}

bool parseStyles(adt::InputStream& in, adt::StringBuffer& out, unsigned& count)
{
    uint8_t n;
    if (!readByte(in, n) || n == 0)
        return false;
    count = n;
    out.Append(SECTION).Append("styles:").Append(SECTION).Append("{");
    for (unsigned i = 0; i < n; ++i) {
        uint8_t type;
        if (!readByte(in, type))
            return false;
        out.Append(ENTRY).Append("s") << i;
        out.Append(": ");
        bool ok;
        switch (type) {
        case STYLE_SOLID:
            ok = parseColorStyle(in, true, false, out);
            break;
        case STYLE_SOLID_NO_ALPHA:
            ok = parseColorStyle(in, false, false, out);
            break;
        case STYLE_GREY:
            ok = parseColorStyle(in, true, true, out);
            break;
        case STYLE_GREY_NO_ALPHA:
            ok = parseColorStyle(in, false, true, out);
            break;
        case STYLE_GRADIENT:
            if (!parseGradient(in, out))
                return false;
            continue;
        default:
            // A style of a kind this format does not know: shapes may still
            // name it, so it gets a transparent placeholder.
            ok = skipRecord(in);
            if (ok)
                writeColour(out, 0, 0, 0, 0);
            break;
        }
        if (!ok)
            return false;
        out.Append(",");
    }
    out.Append(SECTION).Append("},");
    return true;
}

bool parsePaths(adt::InputStream& in, adt::StringBuffer& out, unsigned& count)
{
    uint8_t n;
    if (!readByte(in, n) || n == 0)
        return false;
    count = n;
    out.Append(SECTION).Append("paths:").Append(SECTION).Append("{");
    for (unsigned j = 0; j < n; ++j) {
        uint8_t flags, points;
        if (!readByte(in, flags) || !readByte(in, points))
            return false;
        out.Append(ENTRY).Append("p") << j;
        out.Append(": ");
        out.Append(ENTRY).Append("[");
        out.Append(FIELD).Append("[").Append(flags & PATH_CLOSED ? "true" : "false").Append("],");
        if (flags & PATH_NO_CURVES) {
            for (unsigned i = 0; i < points; ++i) {
                float x, y;
                if (!read_coord(in, x) || !read_coord(in, y))
                    return false;
                addStopPoint(x, y, x, y, x, y, out);
            }
        } else if (flags & PATH_COMMANDS) {
            uint8_t commands[64];
            unsigned commandBytes = (points + 3) / 4;
            if (!readBytes(in, commands, commandBytes))
                return false;
            float px = 0, py = 0;
            for (unsigned i = 0; i < points; ++i) {
                unsigned cmd = (commands[i / 4] >> ((i % 4) * 2)) & 3;
                float x = px, y = py;
                switch (cmd) {
                case 0:
                    if (!read_coord(in, x))
                        return false;
                    break;
                case 1:
                    if (!read_coord(in, y))
                        return false;
                    break;
                case 2:
                    if (!read_coord(in, x) || !read_coord(in, y))
                        return false;
                    break;
                default: {
                    float ix, iy, ox, oy;
                    if (!read_coord(in, x) || !read_coord(in, y) || !read_coord(in, ix) || !read_coord(in, iy)
                        || !read_coord(in, ox) || !read_coord(in, oy))
                        return false;
                    addStopPoint(x, y, ix, iy, ox, oy, out);
                    px = x;
                    py = y;
                    continue;
                }
                }
                addStopPoint(x, y, x, y, x, y, out);
                px = x;
                py = y;
            }
        } else {
            for (unsigned i = 0; i < points; ++i) {
                float v[6];
                for (float& c : v)
                    if (!read_coord(in, c))
                        return false;
                addStopPoint(v[0], v[1], v[2], v[3], v[4], v[5], out);
            }
        }
        out.Append(ENTRY).Append("],");
    }
    out.Append(SECTION).Append("},");
    return true;
}

bool parseTransformers(adt::InputStream& in, adt::StringBuffer& out)
{
    uint8_t n;
    if (!readByte(in, n))
        return false;
    out.Append(FIELD).Append("transformers:");
    out.Append(FIELD).Append("[");
    for (unsigned i = 0; i < n; ++i) {
        uint8_t type;
        if (!readByte(in, type))
            return false;
        switch (type) {
        case TRANSFORMER_AFFINE: {
            out.Append(TRANSFORMER).Append("[\"affine\"");
            for (int k = 0; k < 6; ++k) {
                uint8_t b[4];
                if (!readBytes(in, b, 4))
                    return false;
                uint32_t bits = b[0] | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
                float f;
                std::memcpy(&f, &bits, sizeof f);
                out.Append(", ");
                writeNumber(out, f);
            }
            out.Append("],");
            break;
        }
        case TRANSFORMER_CONTOUR: {
            uint8_t width, join, miter;
            if (!readByte(in, width) || !readByte(in, join) || !readByte(in, miter))
                return false;
            if (join > 4)
                return false;
            out.Append(TRANSFORMER).Append("[\"contour\", ") << (unsigned)width;
            out.Append(", \"").Append(kJoins[join]).Append("\", ") << (unsigned)miter;
            out.Append("],");
            break;
        }
        case TRANSFORMER_PERSPECTIVE: {
            out.Append(TRANSFORMER).Append("[\"perspective\"");
            for (int k = 0; k < 9; ++k) {
                float f;
                if (!readFloat24(in, f))
                    return false;
                out.Append(", ");
                writeNumber(out, f);
            }
            out.Append("],");
            break;
        }
        case TRANSFORMER_STROKE: {
            uint8_t width, options, miter;
            if (!readByte(in, width) || !readByte(in, options) || !readByte(in, miter))
                return false;
            unsigned join = options & 15, cap = options >> 4;
            if (join > 4 || cap > 2)
                return false;
            out.Append(TRANSFORMER).Append("[\"stroke\", ") << (unsigned)width;
            out.Append(", \"").Append(kJoins[join]).Append("\", \"").Append(kCaps[cap]).Append("\", ") << (unsigned)miter;
            out.Append("],");
            break;
        }
        default:
            if (!skipRecord(in))
                return false;
            break;
        }
    }
    out.Append(FIELD).Append("]");
    return true;
}

bool parseShapes(adt::InputStream& in, adt::StringBuffer& out, unsigned styleCount, unsigned pathCount)
{
    uint8_t n;
    if (!readByte(in, n) || n == 0)
        return false;
    out.Append(SECTION).Append("shapes:").Append(SECTION).Append("[");
    unsigned written = 0;
    for (unsigned i = 0; i < n; ++i) {
        uint8_t type;
        if (!readByte(in, type))
            return false;
        if (type != SHAPE_PATH) {
            if (!skipRecord(in))
                return false;
            continue;
        }
        uint8_t style, paths;
        if (!readByte(in, style) || style >= styleCount || !readByte(in, paths))
            return false;
        out.Append(ENTRY).Append("{");
        out.Append(FIELD).Append("style: \"s") << (unsigned)style;
        out.Append("\",");
        out.Append(FIELD).Append("paths: [");
        for (unsigned k = 0; k < paths; ++k) {
            uint8_t p;
            if (!readByte(in, p) || p >= pathCount)
                return false;
            if (k)
                out.Append(", ");
            out.Append("\"p") << (unsigned)p;
            out.Append("\"");
        }
        out.Append("],");
        uint8_t flags;
        if (!readByte(in, flags))
            return false;
        if (flags & SHAPE_HINTING)
            out.Append(FIELD).Append("hinting: true,");
        if (flags & SHAPE_TRANSFORM) {
            out.Append(FIELD).Append("transform: ");
            if (!parseTransform(in, out))
                return false;
            out.Append(",");
        } else if (flags & SHAPE_TRANSLATION) {
            float x, y;
            if (!read_coord(in, x) || !read_coord(in, y))
                return false;
            out.Append(FIELD).Append("translation: [");
            writeNumber(out, x);
            out.Append(", ");
            writeNumber(out, y);
            out.Append("],");
        }
        if (flags & SHAPE_LOD) {
            uint8_t lo, hi;
            if (!readByte(in, lo) || !readByte(in, hi))
                return false;
            // The reader refuses a range whose minimum exceeds its maximum:
            // such an icon cannot be written as text that reads back.
            if (lo > hi)
                return false;
            out.Append(FIELD).Append("lod_scale: [") << (unsigned)lo;
            out.Append(", ") << (unsigned)hi;
            out.Append("],");
        }
        if ((flags & SHAPE_TRANSFORMERS) && !parseTransformers(in, out))
            return false;
        out.Append(ENTRY).Append("},");
        ++written;
    }
    // Text with an empty shape list does not read back; no shape, no icon.
    if (written == 0)
        return false;
    out.Append(SECTION).Append("]");
    out.Append("\n}");
    return true;
}

} // namespace

bool hvif2kvit(adt::InputStream& input, adt::LongString& text)
{
    uint8_t magic[4];
    if (!readBytes(input, magic, 4) || std::memcmp(magic, "ncif", 4) != 0)
        return false;
    adt::StringBuffer out;
    out.Append("{");
    unsigned styles = 0, paths = 0;
    if (!parseStyles(input, out, styles) || !parsePaths(input, out, paths) || !parseShapes(input, out, styles, paths))
        return false;
    text = adt::LongString(out);
    return true;
}

bool hvif2kvit(const adt::MemoryBuffer& data, adt::LongString& text)
{
    adt::SeekableMemoryInputStream in(data);
    return hvif2kvit(in, text);
}
