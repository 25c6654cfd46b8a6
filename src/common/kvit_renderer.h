#pragma once

// KVIT vector icons: a scene of named styles (colours or gradients), named
// Bezier paths and shapes that fill paths with a style, read from KVIT text
// and painted into square 32-bit bitmaps. Coordinates are icon units of a
// 64 x 64 space.

#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"

#include <agg_math_stroke.h>

#include <cstddef>
#include <cstdint>

class KVITRenderer {
public:
    struct Point {
        double x, y;
    };

    struct ControlPoint {
        Point point;
        Point pointIn;
        Point pointOut;
        bool connected;
    };

    struct Gradient {
        struct ColorStop {
            unsigned color; // 0xRRGGBBAA
            double offset; // 0 at the start, 1 at the end
        };
        int type; // 0 linear, 1 circular, 2 diamond, 3 conic, 4 xy, 5 sqrt_xy
        const double* transform; // six doubles or null
        const ColorStop* stops;
        size_t stopCount;

        static const char* const typeNameStarts[];
    };

    // x' = sx*x + shx*y + tx, y' = shy*x + sy*y + ty
    struct Transform {
        double sx, shy, shx, sy, tx, ty;
    };

    struct Transformer {
        enum { AFFINE = 0, PERSPECTIVE = 1, CONTOUR = 2, STROKE = 3 };
        explicit Transformer(int t = 0) : type(t) {}
        virtual ~Transformer() = default;
        int type;

        static const char* const typeNameStarts[];
    };

    struct AffineTransformer : Transformer {
        AffineTransformer() : Transformer(AFFINE) {}
        Transform transform {};
    };

    struct PerspectiveTransformer : Transformer {
        PerspectiveTransformer() : Transformer(PERSPECTIVE) {}
        double sx = 0, shy = 0, w0 = 0, shx = 0, sy = 0, w1 = 0, tx = 0, ty = 0, w2 = 0;
    };

    struct ContourTransformer : Transformer {
        ContourTransformer() : Transformer(CONTOUR) {}
        double width = 0;
        agg::line_join_e lineJoin = agg::miter_join;
        uint8_t miterLimit = 0;
    };

    struct StrokeTransformer : Transformer {
        StrokeTransformer() : Transformer(STROKE) {}
        double width = 0;
        agg::line_join_e lineJoin = agg::miter_join;
        agg::line_cap_e lineCap = agg::butt_cap;
        uint8_t miterLimit = 0;
    };

    struct Shape {
        adt::LongString style;
        const adt::LongString* paths = nullptr;
        size_t pathCount = 0;
        bool hinting = false;
        const double* transform = nullptr; // six doubles or null
        const Point* translation = nullptr;
        const double* visibility = nullptr; // minimum and maximum scale, or null
        Transformer* const* transformers = nullptr;
        size_t transformerCount = 0;
    };

    KVITRenderer();
    virtual ~KVITRenderer();
    KVITRenderer(const KVITRenderer&) = delete;
    KVITRenderer& operator=(const KVITRenderer&) = delete;

    // The first definition of a name stays in force.
    void addStyle(const adt::LongString& name, unsigned color);
    void addStyle(const adt::LongString& name, const Gradient& gradient);
    void addPath(const adt::LongString& name, const ControlPoint* points, size_t count, bool closed);
    // False, and nothing added, when the style, a path or a transformer is unusable.
    bool addShape(const Shape& shape);

    size_t styleCount() const;
    size_t pathCount() const;

    // Reads KVIT text; records read before an error stay in the scene.
    bool parse(const adt::StringView& text);

    // Paints a size x size image: blue, green, red, alpha bytes, premultiplied.
    bool renderRGBA(unsigned char* pixels, unsigned size, int stride);

    struct Internal;

private:
    adt::UniquePtr<Internal> internal;
};
