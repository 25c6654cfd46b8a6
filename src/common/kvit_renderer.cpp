#include "common/kvit_renderer.h"

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_hashtab.h"

#include <agg_basics.h>
#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_gamma_lut.h>
#include <agg_math.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_compound_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_bin.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>
#include <agg_span_interpolator_trans.h>
#include <agg_trans_affine.h>
#include <agg_trans_perspective.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

const char* const KVITRenderer::Gradient::typeNameStarts[] = { "li", "ci", "di", "co", "xy", "sq", nullptr };
const char* const KVITRenderer::Transformer::typeNameStarts[] = { "a", "p", "c", "s", nullptr };

namespace {

// Curve detail asked of the flattener. Beyond this a curve would be split
// into millions of pieces for no visible gain; below it nothing is flat.
constexpr double kMaxApproximationScale = 1000.0;
constexpr double kMinApproximationScale = 1e-3;
// Control points of an icon live in a 64-unit square; far larger values
// only come from broken input and would make flattening run away.
constexpr double kMaxCoordinate = 1e5;
// Device coordinates handed to the rasteriser stay where its clipping
// arithmetic in doubles cannot overflow.
constexpr double kMaxDeviceCoordinate = 1e7;

double limitScale(double s)
{
    if (!(s >= kMinApproximationScale))
        return s > 0 ? kMinApproximationScale : (std::isnan(s) ? 1.0 : kMinApproximationScale);
    return s > kMaxApproximationScale ? kMaxApproximationScale : s;
}

double saneCoordinate(double v)
{
    if (!std::isfinite(v))
        return 0.0;
    return std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
}

KVITRenderer::Point sanePoint(KVITRenderer::Point p)
{
    return { saneCoordinate(p.x), saneCoordinate(p.y) };
}

double affineScale(double sx, double shy, double shx, double sy)
{
    double x = 0.7071067811865476 * sx + 0.7071067811865476 * shx;
    double y = 0.7071067811865476 * shy + 0.7071067811865476 * sy;
    return std::sqrt(x * x + y * y);
}

double matrixScale(const agg::trans_affine& m)
{
    return affineScale(m.sx, m.shy, m.shx, m.sy);
}

} // namespace

struct KVITRenderer::Internal {
    struct VertexSource {
        virtual ~VertexSource() = default;
        virtual void rewind(unsigned pathId) = 0;
        virtual unsigned vertex(double* x, double* y) = 0;
        virtual bool wantsOpenPaths() = 0;
        virtual double approximationScale() = 0;
    };

    struct StyleTransformer {
        virtual ~StyleTransformer() = default;
        virtual void transform(double* x, double* y) const = 0;
        virtual bool isLinear() const { return false; }
        virtual void invertTransform() = 0;
    };

    struct Transformable : StyleTransformer, agg::trans_affine {
        void transform(double* x, double* y) const override { agg::trans_affine::transform(x, y); }
        bool isLinear() const override { return true; }
        void invertTransform() override
        {
            if (!is_identity(0.0))
                invert();
        }
        void translateBy(const Point& p) { multiply(agg::trans_affine_translation(p.x, p.y)); }
        void setAffine(const agg::trans_affine& m) { static_cast<agg::trans_affine&>(*this) = m; }
    };

    struct Gradient : Transformable {
        int type = 0;
        adt::Array<KVITRenderer::Gradient::ColorStop> stops;
        int interpolation = 1; // 0 linear, 1 smooth

        bool makeGradient(agg::rgba8* colours, int count) const;
    };

    struct Style {
        adt::LongString name;
        unsigned color = 0xFFFFFFFF;
        std::unique_ptr<Gradient> gradient;
        std::unique_ptr<agg::rgba8[]> ramp;
        std::unique_ptr<agg::rgba8[]> premultipliedRamp;

        const agg::rgba8* gammaCorrectedColors(const agg::gamma_lut<agg::int8u, agg::int8u>& gamma);
    };

    struct Path {
        adt::LongString name;
        bool closed = false;
        adt::Array<ControlPoint> points;

        void getPathStorage(agg::path_storage& storage) const;
        void getAggPathStorage(agg::path_storage& storage) const { getPathStorage(storage); }
    };

    struct PathSource : VertexSource {
        const adt::Array<Path*>* paths = nullptr;
        agg::path_storage storage;
        agg::conv_curve<agg::path_storage> curve { storage };
        double globalScale = 1;
        double chainScale = 1;

        void rewind(unsigned pathId) override { curve.rewind(pathId); }
        unsigned vertex(double* x, double* y) override { return curve.vertex(x, y); }
        bool wantsOpenPaths() override { return false; }
        double approximationScale() override { return 1; }

        void applyScale() { curve.approximation_scale(limitScale(globalScale * chainScale)); }
        void setGlobalScale(double scale)
        {
            globalScale = scale;
            applyScale();
        }
        void updatePaths(bool wantsOpenPaths, double scale)
        {
            storage.remove_all();
            if (paths) {
                for (Path* p : *paths) {
                    p->getAggPathStorage(storage);
                    if (!wantsOpenPaths)
                        storage.close_polygon();
                }
            }
            chainScale = scale;
            applyScale();
        }
    };

    struct PathTransformer : VertexSource {
        VertexSource* source = nullptr;
        virtual void setSource(VertexSource* s) { source = s; }
        void rewind(unsigned pathId) override { source->rewind(pathId); }
        unsigned vertex(double* x, double* y) override { return source->vertex(x, y); }
        bool wantsOpenPaths() override { return source->wantsOpenPaths(); }
        double approximationScale() override { return source->approximationScale(); }
    };

    struct Transformer {
        virtual ~Transformer() = default;
        virtual Transformer* clone() const = 0;
        virtual PathTransformer* path() = 0;
        virtual StyleTransformer* style() { return nullptr; }
    };

    struct AffineTransformer : Transformer, PathTransformer {
        agg::trans_affine matrix;
        agg::conv_transform<VertexSource, agg::trans_affine> conv { *this, matrix };

        explicit AffineTransformer(const agg::trans_affine& m) : matrix(m) {}
        Transformer* clone() const override
        {
            auto* t = new AffineTransformer(matrix);
            t->setSource(source);
            return t;
        }
        PathTransformer* path() override { return this; }
        void setSource(VertexSource* s) override
        {
            source = s;
            conv.attach(*s);
        }
        void rewind(unsigned pathId) override { conv.rewind(pathId); }
        unsigned vertex(double* x, double* y) override { return conv.vertex(x, y); }
        double approximationScale() override { return std::fabs(source->approximationScale() * matrixScale(matrix)); }
    };

    struct PerspectiveTransformer : Transformer, PathTransformer, StyleTransformer {
        agg::trans_perspective matrix;
        agg::conv_transform<VertexSource, agg::trans_perspective> conv { *this, matrix };

        explicit PerspectiveTransformer(const agg::trans_perspective& m) : matrix(m) {}
        Transformer* clone() const override
        {
            auto* t = new PerspectiveTransformer(matrix);
            t->setSource(source);
            return t;
        }
        PathTransformer* path() override { return this; }
        StyleTransformer* style() override { return this; }
        void setSource(VertexSource* s) override
        {
            source = s;
            conv.attach(*s);
        }
        void rewind(unsigned pathId) override { conv.rewind(pathId); }
        unsigned vertex(double* x, double* y) override { return conv.vertex(x, y); }
        double approximationScale() override { return std::fabs(source->approximationScale() * matrix.scale()); }
        void transform(double* x, double* y) const override { matrix.transform(x, y); }
        void invertTransform() override
        {
            // A singular matrix comes back as all zeros.
            matrix.invert();
        }
    };

    struct ContourTransformer : Transformer, PathTransformer {
        agg::conv_contour<VertexSource> conv { *this };
        double width;
        agg::line_join_e join;
        double miterLimit;

        ContourTransformer(double w, agg::line_join_e j, double m) : width(w), join(j), miterLimit(m)
        {
            conv.width(w);
            conv.line_join(j);
            conv.miter_limit(m);
        }
        Transformer* clone() const override
        {
            auto* t = new ContourTransformer(width, join, miterLimit);
            t->setSource(source);
            return t;
        }
        PathTransformer* path() override { return this; }
        void setSource(VertexSource* s) override
        {
            source = s;
            conv.attach(*s);
        }
        void rewind(unsigned pathId) override { conv.rewind(pathId); }
        unsigned vertex(double* x, double* y) override { return conv.vertex(x, y); }
        double approximationScale() override
        {
            double a = std::fabs(width);
            return a > 1 ? source->approximationScale() * a : source->approximationScale();
        }
    };

    struct StrokeTransformer : Transformer, PathTransformer {
        agg::conv_stroke<VertexSource> conv { *this };
        double width;
        agg::line_join_e join;
        agg::line_cap_e cap;
        double miterLimit;

        StrokeTransformer(double w, agg::line_join_e j, agg::line_cap_e c, double m)
            : width(w), join(j), cap(c), miterLimit(m)
        {
            conv.width(w);
            conv.line_join(j);
            conv.line_cap(c);
            conv.miter_limit(m);
        }
        Transformer* clone() const override
        {
            auto* t = new StrokeTransformer(width, join, cap, miterLimit);
            t->setSource(source);
            return t;
        }
        PathTransformer* path() override { return this; }
        void setSource(VertexSource* s) override
        {
            source = s;
            conv.attach(*s);
        }
        void rewind(unsigned pathId) override { conv.rewind(pathId); }
        unsigned vertex(double* x, double* y) override { return conv.vertex(x, y); }
        bool wantsOpenPaths() override { return true; }
        double approximationScale() override
        {
            double a = std::fabs(width);
            return a > 1 ? source->approximationScale() * a : source->approximationScale();
        }
    };

    struct Shape : Transformable {
        Style* style = nullptr;
        adt::Array<Path*> paths;
        bool hinting = false;
        double minVisibilityScale = 0;
        double maxVisibilityScale = 4;
        adt::Array<Transformer*> transformers;
        bool needsUpdate = true;
        PathSource pathSource;

        ~Shape() override
        {
            for (Transformer* t : transformers)
                delete t;
        }

        bool isVisible(double scale) const
        {
            return scale >= minVisibilityScale && (scale <= maxVisibilityScale || maxVisibilityScale >= 4);
        }

        VertexSource* vertexSource()
        {
            VertexSource* end = &pathSource;
            for (Transformer* t : transformers) {
                t->path()->setSource(end);
                end = t->path();
            }
            if (needsUpdate) {
                pathSource.updatePaths(end->wantsOpenPaths(), end->approximationScale());
                needsUpdate = false;
            }
            return end;
        }
    };

    struct CompoundStyleTransformer : StyleTransformer {
        std::vector<std::unique_ptr<StyleTransformer>> members;

        // Gradient coordinates are kept where the span interpolator's and the
        // gradient functions' integer arithmetic cannot overflow; far outside
        // the 64-unit range every gradient has reached its end colour anyway.
        void transform(double* x, double* y) const override
        {
            for (const auto& m : members)
                m->transform(x, y);
            constexpr double kLimit = 1e6;
            *x = std::isfinite(*x) ? std::clamp(*x, -kLimit, kLimit) : 0.0;
            *y = std::isfinite(*y) ? std::clamp(*y, -kLimit, kLimit) : 0.0;
        }
        bool isLinear() const override
        {
            for (const auto& m : members)
                if (!m->isLinear())
                    return false;
            return true;
        }
        void invertTransform() override
        {
            std::reverse(members.begin(), members.end());
            for (auto& m : members)
                m->invertTransform();
        }
    };

    struct StyleHandler {
        struct StyleItem {
            Style* style;
            std::unique_ptr<CompoundStyleTransformer> transformer;
        };
        std::vector<StyleItem> items;
        const agg::gamma_lut<agg::int8u, agg::int8u>& gamma;
        agg::rgba8 slot;

        explicit StyleHandler(const agg::gamma_lut<agg::int8u, agg::int8u>& g) : gamma(g) {}

        static CompoundStyleTransformer* mergeTransformers(
            Gradient* gradient, adt::Array<Transformer*>& transformers, const agg::trans_affine& transform);
        void addStyle(Style* style, const agg::trans_affine& transform, adt::Array<Transformer*>& transformers);

        bool is_solid(unsigned i) const { return i >= items.size() || !items[i].style->gradient; }
        const agg::rgba8& color(unsigned i);
        void generate_span(agg::rgba8* span, int x, int y, unsigned len, unsigned i);

        template<class GradientF>
        static void generateGradient(agg::rgba8* span, int x, int y, unsigned len, GradientF& function, double from,
            double to, const agg::rgba8* ramp, CompoundStyleTransformer& transformer);
    };

    struct NameTraits {
        using Key = adt::LongString;
        using Value = Style*;
        static const Key& key(const Value& v) noexcept { return v->name; }
        static uint32_t hash(const Key& k) { return adt::MemoryHashCode(k.c_str(), k.Length()); }
        static bool equal(const Key& a, const Key& b) { return a.Equals(b); }
    };
    struct PathTraits {
        using Key = adt::LongString;
        using Value = Path*;
        static const Key& key(const Value& v) noexcept { return v->name; }
        static uint32_t hash(const Key& k) { return adt::MemoryHashCode(k.c_str(), k.Length()); }
        static bool equal(const Key& a, const Key& b) { return a.Equals(b); }
    };

    // The tables hold pointers: growing them moves entries, while shapes keep
    // references to styles and paths for the renderer's whole life.
    adt::HashTab<NameTraits> styles;
    adt::HashTab<PathTraits> paths;
    adt::Array<Shape*> shapes;

    ~Internal()
    {
        for (Shape* s : shapes)
            delete s;
        for (Path* p : paths)
            delete p;
        for (Style* s : styles)
            delete s;
    }
};

using Internal = KVITRenderer::Internal;

// --- model -------------------------------------------------------------------------

KVITRenderer::KVITRenderer() : internal(new Internal) {}

KVITRenderer::~KVITRenderer() = default;

size_t KVITRenderer::styleCount() const
{
    return internal->styles.count();
}

size_t KVITRenderer::pathCount() const
{
    return internal->paths.count();
}

void KVITRenderer::addStyle(const adt::LongString& name, unsigned color)
{
    if (internal->styles.find(name))
        return;
    auto* s = new Internal::Style;
    s->name = name;
    s->color = color;
    internal->styles.insert(s);
}

void KVITRenderer::addStyle(const adt::LongString& name, const Gradient& gradient)
{
    if (internal->styles.find(name))
        return;
    auto* s = new Internal::Style;
    s->name = name;
    s->color = 0xFFFFFFFF;
    s->gradient.reset(new Internal::Gradient);
    Internal::Gradient& g = *s->gradient;
    g.type = gradient.type;
    if (gradient.transform) {
        const double* t = gradient.transform;
        g.setAffine(agg::trans_affine(t[0], t[1], t[2], t[3], t[4], t[5]));
    }
    for (size_t i = 0; i < gradient.stopCount; ++i) {
        const Gradient::ColorStop& stop = gradient.stops[i];
        size_t at = g.stops.count();
        for (size_t j = 0; j < g.stops.count(); ++j) {
            if (g.stops[j].offset > stop.offset) {
                at = j;
                break;
            }
        }
        g.stops.insert(at, stop);
    }
    g.interpolation = 1;
    internal->styles.insert(s);
}

void KVITRenderer::addPath(const adt::LongString& name, const ControlPoint* points, size_t count, bool closed)
{
    if (internal->paths.find(name))
        return;
    auto* p = new Internal::Path;
    p->name = name;
    p->closed = closed;
    for (size_t i = 0; i < count; ++i) {
        ControlPoint cp = points[i];
        cp.point = sanePoint(cp.point);
        cp.pointIn = sanePoint(cp.pointIn);
        cp.pointOut = sanePoint(cp.pointOut);
        p->points.pushBack(cp);
    }
    internal->paths.insert(p);
}

bool KVITRenderer::addShape(const Shape& shape)
{
    if (internal->styles.isEmpty())
        return false;
    Internal::Style** style = internal->styles.find(shape.style);
    if (!style)
        return false;

    std::unique_ptr<Internal::Shape> s(new Internal::Shape);
    for (size_t i = 0; i < shape.pathCount; ++i) {
        Internal::Path** path = internal->paths.isEmpty() ? nullptr : internal->paths.find(shape.paths[i]);
        if (!path)
            return false;
        s->paths.pushBack(*path);
    }
    s->style = *style;
    if (shape.transform) {
        const double* t = shape.transform;
        s->setAffine(agg::trans_affine(t[0], t[1], t[2], t[3], t[4], t[5]));
    }
    s->hinting = shape.hinting;
    if (shape.visibility) {
        s->minVisibilityScale = shape.visibility[0];
        s->maxVisibilityScale = shape.visibility[1];
    }
    s->needsUpdate = true;
    s->pathSource.paths = &s->paths;

    if (shape.translation && (shape.translation->x != 0 || shape.translation->y != 0))
        s->translateBy(*shape.translation);

    for (size_t i = 0; i < shape.transformerCount; ++i) {
        const KVITRenderer::Transformer* rec = shape.transformers[i];
        if (!rec)
            continue;
        if (rec->type > 4)
            continue;
        if (rec->type == 4)
            return false;
        Internal::Transformer* t = nullptr;
        switch (rec->type) {
        case KVITRenderer::Transformer::AFFINE:
            if (auto* a = dynamic_cast<const AffineTransformer*>(rec)) {
                const Transform& m = a->transform;
                t = new Internal::AffineTransformer(agg::trans_affine(m.sx, m.shy, m.shx, m.sy, m.tx, m.ty));
            }
            break;
        case KVITRenderer::Transformer::PERSPECTIVE:
            if (auto* p = dynamic_cast<const PerspectiveTransformer*>(rec)) {
                agg::trans_perspective m;
                m.sx = p->sx;
                m.shy = p->shy;
                m.w0 = p->w0;
                m.shx = p->shx;
                m.sy = p->sy;
                m.w1 = p->w1;
                m.tx = p->tx;
                m.ty = p->ty;
                m.w2 = p->w2;
                t = new Internal::PerspectiveTransformer(m);
            }
            break;
        case KVITRenderer::Transformer::CONTOUR:
            if (auto* c = dynamic_cast<const ContourTransformer*>(rec))
                t = new Internal::ContourTransformer(c->width, c->lineJoin, (double)c->miterLimit);
            break;
        case KVITRenderer::Transformer::STROKE:
            if (auto* c = dynamic_cast<const StrokeTransformer*>(rec))
                t = new Internal::StrokeTransformer(c->width, c->lineJoin, c->lineCap, (double)c->miterLimit);
            break;
        }
        if (!t)
            continue;
        t->path()->setSource(s->transformers.isEmpty() ? static_cast<Internal::VertexSource*>(&s->pathSource)
                                                       : s->transformers.back()->path());
        s->transformers.pushBack(t);
        s->needsUpdate = true;
    }

    internal->shapes.pushBack(s.release());
    return true;
}

void Internal::Path::getPathStorage(agg::path_storage& storage) const
{
    if (points.count() < 2)
        return;
    storage.move_to(points[0].point.x, points[0].point.y);
    for (size_t i = 1; i < points.count(); ++i) {
        const ControlPoint& q = points[i - 1];
        const ControlPoint& p = points[i];
        storage.curve4(q.pointOut.x, q.pointOut.y, p.pointIn.x, p.pointIn.y, p.point.x, p.point.y);
    }
    if (closed) {
        const ControlPoint& last = points[points.count() - 1];
        const ControlPoint& first = points[0];
        storage.curve4(last.pointOut.x, last.pointOut.y, first.pointIn.x, first.pointIn.y, first.point.x, first.point.y);
        storage.close_polygon();
    }
}

// --- colours -------------------------------------------------------------------------

namespace {

agg::rgba8 colourOf(unsigned c)
{
    return agg::rgba8((c >> 24) & 0xFF, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

unsigned premultiplyChannel(unsigned c, unsigned a)
{
    unsigned t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

agg::rgba8 premultiplied(agg::rgba8 c, const agg::gamma_lut<agg::int8u, agg::int8u>& gamma)
{
    c.r = gamma.dir(c.r);
    c.g = gamma.dir(c.g);
    c.b = gamma.dir(c.b);
    if (c.a == 0) {
        c.r = c.g = c.b = 0;
    } else if (c.a != 255) {
        c.r = (agg::int8u)premultiplyChannel(c.r, c.a);
        c.g = (agg::int8u)premultiplyChannel(c.g, c.a);
        c.b = (agg::int8u)premultiplyChannel(c.b, c.a);
    }
    return c;
}

int roundHalfAway(double v)
{
    return (int)(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

double gauss(double v)
{
    if (v <= 0)
        return 1;
    if (v < 0.5)
        return 1 - 2 * v * v;
    return 2 * (1 - v) * (1 - v);
}

// Offsets come from scripts: anything, NaN included, lands inside 0..max.
int roundedIndex(double v, int max)
{
    if (!(v >= 0))
        return 0;
    if (v >= max)
        return max;
    return std::clamp(roundHalfAway(v), 0, max);
}

} // namespace

bool Internal::Gradient::makeGradient(agg::rgba8* colours, int n) const
{
    if (stops.isEmpty())
        return false;

    size_t count = stops.count();
    std::vector<bool> used(count, false);
    size_t from = 0;
    for (size_t i = 1; i < count; ++i)
        if (stops[i].offset < stops[from].offset)
            from = i;
    used[from] = true;

    int index = roundedIndex(stops[from].offset * n, n);
    for (int e = 0; e < index; ++e)
        colours[e] = colourOf(stops[from].color);

    for (;;) {
        size_t to = count;
        double best = 2.0;
        for (size_t i = 0; i < count; ++i) {
            if (used[i])
                continue;
            double d = stops[i].offset - stops[from].offset;
            if (d >= 0 && d < best) {
                best = d;
                to = i;
            }
        }
        if (to == count)
            break;
        used[to] = true;

        int last = roundedIndex((n - 1) * stops[to].offset, n - 1);
        if (last >= index) {
            agg::rgba8 a = colourOf(stops[from].color);
            agg::rgba8 b = colourOf(stops[to].color);
            for (int e = index; e <= last; ++e) {
                double f = (double)(last - e) / (double)(last - index + 1);
                double t = 1 - f;
                if (interpolation == 1) {
                    f = gauss(1 - f);
                    t = 1 - f;
                }
                colours[e] = agg::rgba8(roundHalfAway(a.r * f + b.r * t), roundHalfAway(a.g * f + b.g * t),
                    roundHalfAway(a.b * f + b.b * t), roundHalfAway(a.a * f + b.a * t));
            }
            index = last + 1;
        }
        from = to;
    }
    for (int e = index; e < n; ++e)
        colours[e] = colourOf(stops[from].color);
    return true;
}

const agg::rgba8* Internal::Style::gammaCorrectedColors(const agg::gamma_lut<agg::int8u, agg::int8u>& gamma)
{
    if (premultipliedRamp)
        return premultipliedRamp.get();
    if (!gradient)
        return nullptr;
    if (!ramp) {
        std::unique_ptr<agg::rgba8[]> r(new agg::rgba8[256]);
        if (!gradient->makeGradient(r.get(), 256))
            return nullptr;
        ramp = std::move(r);
    }
    premultipliedRamp.reset(new agg::rgba8[256]);
    for (int i = 0; i < 256; ++i)
        premultipliedRamp[i] = premultiplied(ramp[i], gamma);
    return premultipliedRamp.get();
}

// --- painting ---------------------------------------------------------------------------

namespace {

// Gradient functions as AGG defines them, with results kept in a range where
// the span generator's index arithmetic cannot overflow.
constexpr int kDistanceLimit = 1 << 22;

int limitDistance(long long d)
{
    return (int)std::clamp<long long>(d, -kDistanceLimit, kDistanceLimit);
}

template<class F> struct Bounded {
    F f;
    int calculate(int x, int y, int d) const { return limitDistance(f.calculate(x, y, d)); }
};

// AGG squares the coordinates in int; far points would overflow it.
struct BoundedRadial {
    int calculate(int x, int y, int) const
    {
        long long sum = (long long)x * x + (long long)y * y;
        if (sum < (1LL << 31))
            return (int)agg::fast_sqrt((unsigned)sum);
        return limitDistance((long long)std::sqrt((double)sum));
    }
};

struct BoundedXY {
    int calculate(int x, int y, int d) const
    {
        long long p = (long long)std::abs(x) * std::abs(y);
        return limitDistance(d ? p / d : 0);
    }
};

struct BoundedSqrtXY {
    int calculate(int x, int y, int) const
    {
        long long p = (long long)std::abs(x) * std::abs(y);
        if (p < (1LL << 31))
            return (int)agg::fast_sqrt((unsigned)p);
        return limitDistance((long long)std::sqrt((double)p));
    }
};

struct RampView {
    const agg::rgba8* colours;
    static unsigned size() { return 256; }
    const agg::rgba8& operator[](unsigned i) const { return colours[i]; }
};

} // namespace

Internal::CompoundStyleTransformer* Internal::StyleHandler::mergeTransformers(
    Gradient* gradient, adt::Array<Transformer*>& transformers, const agg::trans_affine& transform)
{
    auto* compound = new CompoundStyleTransformer;
    if (gradient) {
        auto* g = new Transformable;
        g->setAffine(*gradient);
        compound->members.emplace_back(g);
    }
    for (Transformer* t : transformers) {
        if (t->style()) {
            Transformer* copy = t->clone();
            compound->members.emplace_back(copy->style());
        }
    }
    auto* shape = new Transformable;
    shape->setAffine(transform);
    compound->members.emplace_back(shape);
    return compound;
}

void Internal::StyleHandler::addStyle(Style* style, const agg::trans_affine& transform, adt::Array<Transformer*>& transformers)
{
    StyleItem item { style, std::unique_ptr<CompoundStyleTransformer>(mergeTransformers(style->gradient.get(), transformers, transform)) };
    item.transformer->invertTransform();
    items.push_back(std::move(item));
}

const agg::rgba8& Internal::StyleHandler::color(unsigned i)
{
    if (i >= items.size()) {
        slot = agg::rgba8(0, 0, 0, 0);
        return slot;
    }
    slot = premultiplied(colourOf(items[i].style->color), gamma);
    return slot;
}

template<class GradientF>
void Internal::StyleHandler::generateGradient(agg::rgba8* span, int x, int y, unsigned len, GradientF& function,
    double from, double to, const agg::rgba8* ramp, CompoundStyleTransformer& transformer)
{
    RampView colours { ramp };
    if (transformer.isLinear()) {
        using Interpolator = agg::span_interpolator_linear<CompoundStyleTransformer>;
        Interpolator interpolator(transformer);
        agg::span_gradient<agg::rgba8, Interpolator, GradientF, RampView> sg(interpolator, function, colours, from, to);
        sg.generate(span, x, y, len);
    } else {
        using Interpolator = agg::span_interpolator_trans<CompoundStyleTransformer>;
        Interpolator interpolator(transformer);
        agg::span_gradient<agg::rgba8, Interpolator, GradientF, RampView> sg(interpolator, function, colours, from, to);
        sg.generate(span, x, y, len);
    }
}

void Internal::StyleHandler::generate_span(agg::rgba8* span, int x, int y, unsigned len, unsigned i)
{
    // Spans that get no gradient (no stops, an unknown type) paint nothing:
    // the span memory would otherwise hold whatever an earlier span left.
    std::fill(span, span + len, agg::rgba8(0, 0, 0, 0));
    if (i >= items.size())
        return;
    Style* style = items[i].style;
    if (!style->gradient)
        return;
    const agg::rgba8* ramp = style->gammaCorrectedColors(gamma);
    if (!ramp)
        return;
    CompoundStyleTransformer& t = *items[i].transformer;
    switch (style->gradient->type) {
    case 0: {
        Bounded<agg::gradient_x> f;
        generateGradient(span, x, y, len, f, -64, 64, ramp, t);
        break;
    }
    case 1: {
        BoundedRadial f;
        generateGradient(span, x, y, len, f, 0, 64, ramp, t);
        break;
    }
    case 2: {
        Bounded<agg::gradient_diamond> f;
        generateGradient(span, x, y, len, f, 0, 64, ramp, t);
        break;
    }
    case 3: {
        Bounded<agg::gradient_conic> f;
        generateGradient(span, x, y, len, f, 0, 64, ramp, t);
        break;
    }
    case 4: {
        BoundedXY f;
        generateGradient(span, x, y, len, f, 0, 64, ramp, t);
        break;
    }
    case 5: {
        BoundedSqrtXY f;
        generateGradient(span, x, y, len, f, 0, 64, ramp, t);
        break;
    }
    default:
        break;
    }
}

bool KVITRenderer::renderRGBA(unsigned char* pixels, unsigned size, int stride)
{
    if (size == 0 || !pixels)
        return true;

    agg::rendering_buffer rbuf(pixels, size, size, stride);
    agg::pixfmt_bgra32_pre pixf(rbuf);
    agg::renderer_base<agg::pixfmt_bgra32_pre> ren(pixf);
    ren.clear(agg::rgba8(0, 0, 0, 0));

    agg::gamma_lut<agg::int8u, agg::int8u> gamma(1.0);
    agg::rasterizer_compound_aa<agg::rasterizer_sl_clip_dbl> ras;
    ras.clip_box(0, 0, size, size);
    agg::scanline_u8 sl;
    agg::scanline_bin slBin;
    agg::span_allocator<agg::rgba8> alloc;
    Internal::StyleHandler handler(gamma);

    const double globalScale = ((double)size - 1.0) / 64.0;
    const agg::trans_affine global = agg::trans_affine_scaling(globalScale);
    const double scale = matrixScale(global);

    bool pending = false;
    unsigned index = 0;
    for (Internal::Shape* shape : internal->shapes) {
        if (!shape->isVisible(scale))
            continue;
        agg::trans_affine transform = *shape;
        transform *= global;
        handler.addStyle(shape->style, transform, shape->transformers);
        if (pending) {
            agg::render_scanlines_compound(ras, sl, slBin, ren, alloc, handler);
            ras.reset();
            pending = false;
        }
        ras.styles((int)index, -1);
        double s = matrixScale(transform);
        shape->pathSource.setGlobalScale(std::isfinite(s) ? std::max(1.0, s) : 1.0);

        Internal::VertexSource* source = shape->vertexSource();
        source->rewind(0);
        double x, y;
        unsigned cmd;
        while (!agg::is_stop(cmd = source->vertex(&x, &y))) {
            if (agg::is_vertex(cmd)) {
                transform.transform(&x, &y);
                if (shape->hinting) {
                    x = std::floor(x + 0.5);
                    y = std::floor(y + 0.5);
                }
                if (!std::isfinite(x) || !std::isfinite(y))
                    continue;
                x = std::clamp(x, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
                y = std::clamp(y, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
            }
            ras.add_vertex(x, y, cmd);
            pending = true;
        }
        ++index;
    }
    if (pending)
        agg::render_scanlines_compound(ras, sl, slBin, ren, alloc, handler);
    return true;
}
