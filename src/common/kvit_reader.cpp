// Reader of KVIT text: a relaxed JSON-like notation (unquoted keys, comments,
// hexadecimal numbers, optional and trailing commas) with the sections
// styles, paths and shapes. Records go to the scene as soon as they are read.

#include "common/kvit_reader.h"
#include "common/kvit_renderer.h"

#include "adt/adt_unicode.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using View = adt::StringView;

bool isSpace(unsigned char c)
{
    return c <= 32;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

int hexDigit(unsigned char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool startsWith(const View& v, const char* prefix)
{
    size_t n = std::strlen(prefix);
    return v.size() >= n && std::memcmp(v.data(), prefix, n) == 0;
}

bool contains(const View& v, const char* needle)
{
    size_t n = std::strlen(needle);
    if (n > v.size())
        return false;
    for (size_t i = 0; i + n <= v.size(); ++i)
        if (std::memcmp(v.data() + i, needle, n) == 0)
            return true;
    return false;
}

bool equalsIgnoreCase(const View& v, const char* word)
{
    size_t n = std::strlen(word);
    if (v.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = v.data()[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// Decimal reading that ignores the process locale (a Russian locale would
// otherwise expect a decimal comma).
double readDecimal(const char* begin, const char* end)
{
    const char* p = begin;
    if (p < end && *p == '+') {
        ++p;
        // from_chars would read the second sign of "+-5" as the number's own.
        if (p < end && (*p == '-' || *p == '+'))
            return 0;
    }
    double v = 0;
    auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        bool negative = *p == '-';
        const char* e = p;
        while (e < r.ptr && *e != 'e' && *e != 'E')
            ++e;
        bool big = !(e + 1 < r.ptr && e[1] == '-');
        double mag = big ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -mag : mag;
    }
    if (r.ec != std::errc())
        return 0;
    return v;
}

// Conversions of script numbers to integers: clamped, never undefined.
uint64_t toUint64Bits(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 18446744073709551615.0)
        return std::numeric_limits<uint64_t>::max();
    if (v >= 0)
        return (uint64_t)v;
    if (v <= -9223372036854775808.0)
        return (uint64_t)std::numeric_limits<int64_t>::min();
    return (uint64_t)(int64_t)v;
}

unsigned toColour(double v)
{
    return (unsigned)(toUint64Bits(v) & 0xFFFFFFFFu);
}

// As an unsigned 32-bit value: what does not fit (negative, NaN, too large)
// reads as the largest value.
unsigned toUint32(double v)
{
    if (v > -1.0 && v < 4294967296.0)
        return (unsigned)(v < 0 ? 0.0 : v);
    return 0xFFFFFFFFu;
}

bool truncatedNonZero(double v)
{
    return !std::isnan(v) && std::trunc(v) != 0.0;
}

} // namespace

bool parseNumber(adt::StringView& rest, double& value)
{
    const char* s = rest.data();
    const size_t n = rest.size();
    if (n >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        size_t i = 2;
        uint64_t v = 0;
        bool overflow = false;
        while (i < n && hexDigit((unsigned char)s[i]) >= 0) {
            if (v > (std::numeric_limits<uint64_t>::max() >> 4))
                overflow = true;
            v = (v << 4) | (uint64_t)hexDigit((unsigned char)s[i]);
            ++i;
        }
        value = overflow ? 18446744073709551615.0 : (double)v;
        rest = View(s + i, n - i);
        return true;
    }

    size_t i = 1;
    bool dot = s[0] == '.';
    bool exp = false, mantSign = false, mantDigit = isDigit((unsigned char)s[0]), expSign = false, expDigit = false;
    for (; i < n; ++i) {
        unsigned char c = (unsigned char)s[i];
        if (isSpace(c) || c == '"' || c == ',' || c == '[' || c == ']' || c == '{' || c == '}')
            break;
        if (isDigit(c)) {
            (exp ? expDigit : mantDigit) = true;
        } else if (c == '.') {
            if (dot || exp)
                return false;
            dot = true;
        } else if (c == 'e' || c == 'E') {
            if (exp)
                return false;
            exp = true;
        } else if (c == '+' || c == '-') {
            if (exp) {
                if (expSign || expDigit)
                    return false;
                expSign = true;
            } else {
                if (mantSign || mantDigit)
                    return false;
                mantSign = true;
            }
        } else {
            return false;
        }
    }
    if (s[0] == '.' && !(n > 1 && isDigit((unsigned char)s[1])))
        return false;
    value = readDecimal(s, s + i);
    rest = View(s + i, n - i);
    return true;
}

KvitToken nextToken(adt::StringView& rest, TokenValue& value)
{
    for (;;) {
        const char* s = rest.data();
        size_t n = rest.size();
        size_t i = 0;
        while (i < n && isSpace((unsigned char)s[i]))
            ++i;
        if (i == n) {
            rest = View(s + n, 0);
            return KvitToken::End;
        }
        s += i;
        n -= i;
        rest = View(s, n);
        value.number = 0;
        value.text = View(s, 0);

        unsigned char c = (unsigned char)s[0];
        if (c == '/') {
            if (n >= 2 && s[1] == '/') {
                size_t e = 2;
                while (e < n && s[e] != '\n')
                    ++e;
                e = e < n ? e + 1 : n;
                rest = View(s + e, n - e);
                continue;
            }
            if (n >= 2 && s[1] == '*') {
                // Searched from the opening slash: "/*/" is already a whole comment.
                size_t e = 1;
                while (e + 1 < n && !(s[e] == '*' && s[e + 1] == '/'))
                    ++e;
                e = e + 1 < n ? e + 2 : n;
                rest = View(s + e, n - e);
                continue;
            }
            rest = View(s + 1, n - 1);
            return KvitToken::Error;
        }
        auto single = [&](KvitToken t) {
            value.text = View(s, 1);
            rest = View(s + 1, n - 1);
            return t;
        };
        switch (c) {
        case '{':
            return single(KvitToken::ObjectStart);
        case '}':
            return single(KvitToken::ObjectEnd);
        case '[':
            return single(KvitToken::ListStart);
        case ']':
            return single(KvitToken::ListEnd);
        case ',':
            return single(KvitToken::Comma);
        default:
            break;
        }

        if (c == '"') {
            size_t e = 1;
            while (e < n && s[e] != '"') {
                unsigned char b = (unsigned char)s[e];
                if (b == '\\' || b <= 32) {
                    rest = View(s + e, n - e);
                    return KvitToken::Error;
                }
                size_t len = b >= 0x80 ? (size_t)adt::utf8SeqLen(b) : 1;
                if (e + len > n) {
                    rest = View(s + n, 0);
                    return KvitToken::Error;
                }
                e += len;
            }
            if (e >= n) {
                rest = View(s + n, 0);
                return KvitToken::Error;
            }
            View content(s + 1, e - 1);
            rest = View(s + e + 1, n - e - 1);
            value.text = content;
            if (content.size() > 0 && isDigit((unsigned char)content.data()[0])) {
                View numberRest = content;
                double v = 0;
                if (parseNumber(numberRest, v) && numberRest.size() == 0) {
                    value.number = v;
                    return KvitToken::Number;
                }
            }
            return KvitToken::String;
        }

        if (c == '+' || c == '-' || c == '.' || isDigit(c)) {
            View numberRest = rest;
            double v = 0;
            if (!parseNumber(numberRest, v)) {
                rest = View(s + 1, n - 1);
                return KvitToken::Error;
            }
            value.number = v;
            value.text = View(s, n - numberRest.size());
            rest = numberRest;
            return KvitToken::Number;
        }

        if (isLetter(c)) {
            size_t e = 1;
            while (e < n && (isLetter((unsigned char)s[e]) || isDigit((unsigned char)s[e])))
                ++e;
            if (e >= n || (unsigned char)s[e] >= 0x80) {
                rest = View(s + n, 0);
                return KvitToken::Error;
            }
            View ident(s, e);
            value.text = ident;
            size_t k = e;
            while (k < n && isSpace((unsigned char)s[k]))
                ++k;
            if (k < n && s[k] == ':') {
                rest = View(s + k + 1, n - k - 1);
                return KvitToken::Key;
            }
            rest = View(s + e, n - e);
            if (equalsIgnoreCase(ident, "true")) {
                value.number = 1;
                return KvitToken::True;
            }
            if (equalsIgnoreCase(ident, "false")) {
                value.number = 0;
                return KvitToken::False;
            }
            return KvitToken::Word;
        }

        rest = View(s + 1, n - 1);
        return KvitToken::Error;
    }
}

namespace {

// Next token other than a comma: commas are optional between items.
KvitToken nextItem(View& rest, TokenValue& v)
{
    KvitToken t;
    while ((t = nextToken(rest, v)) == KvitToken::Comma) {
    }
    return t;
}

bool parseDoubleArray(View& rest, double* out, size_t count)
{
    TokenValue v;
    if (nextItem(rest, v) != KvitToken::ListStart)
        return false;
    size_t n = 0;
    for (;;) {
        KvitToken t = nextItem(rest, v);
        if (t == KvitToken::ListEnd)
            return n == count;
        if (t != KvitToken::Number || n == count)
            return false;
        out[n++] = v.number;
    }
}

bool isName(KvitToken t)
{
    return t == KvitToken::String || t == KvitToken::Word;
}

int typeIndex(const View& text, const char* const* table)
{
    for (int i = 0; table[i] && i < 255; ++i)
        if (startsWith(text, table[i]))
            return i;
    return -1;
}

bool parseCap(KvitToken kind, const View& text, agg::line_cap_e& cap)
{
    if (!isName(kind) || text.size() == 0)
        return false;
    switch (text.data()[0]) {
    case 'r':
        cap = agg::round_cap;
        return true;
    case 's':
        cap = agg::square_cap;
        return true;
    case 'b':
        cap = agg::butt_cap;
        return true;
    }
    return false;
}

bool byteNumber(const TokenValue& v, KvitToken t, double& out)
{
    if (t != KvitToken::Number || !(v.number >= 0 && v.number <= 255))
        return false;
    out = v.number;
    return true;
}

class Reader {
public:
    Reader(KVITRenderer& scene, View text) : _scene(scene), _rest(text) {}

    bool run()
    {
        if (nextToken(_rest, _v) != KvitToken::ObjectStart)
            return false;
        for (;;) {
            KvitToken t = nextItem(_rest, _v);
            if (t == KvitToken::ObjectEnd || t == KvitToken::End)
                return true;
            if (t != KvitToken::Key)
                return false;
            bool ok;
            if (startsWith(_v.text, "style"))
                ok = styles();
            else if (startsWith(_v.text, "path"))
                ok = paths();
            else if (startsWith(_v.text, "shape"))
                ok = shapes();
            else
                return false;
            if (!ok)
                return false;
        }
    }

private:
    KVITRenderer& _scene;
    View _rest;
    TokenValue _v;

    KvitToken next() { return nextItem(_rest, _v); }

    bool styles()
    {
        if (next() != KvitToken::ObjectStart)
            return false;
        for (;;) {
            KvitToken t = next();
            if (t == KvitToken::ObjectEnd)
                return true;
            if (t != KvitToken::Key)
                return false;
            adt::LongString name(_v.text.data(), (int)_v.text.size());
            t = next();
            if (t == KvitToken::Number)
                _scene.addStyle(name, toColour(_v.number));
            else if (t == KvitToken::ObjectStart) {
                if (!gradient(name))
                    return false;
            } else
                return false;
        }
    }

    bool stopList(std::vector<KVITRenderer::Gradient::ColorStop>& stops)
    {
        if (next() != KvitToken::ListStart)
            return false;
        for (;;) {
            KvitToken t = next();
            if (t == KvitToken::ListEnd)
                return true;
            if (t != KvitToken::ListStart)
                return false;
            double pair[2];
            size_t n = 0;
            for (;;) {
                t = next();
                if (t == KvitToken::ListEnd)
                    break;
                if (t != KvitToken::Number || n == 2)
                    return false;
                pair[n++] = _v.number;
            }
            if (n != 2)
                return false;
            stops.push_back({ toColour(pair[0]), (double)toUint32(pair[1]) / 255.0 });
        }
    }

    bool gradient(const adt::LongString& name)
    {
        int type = -1;
        bool hasTransform = false, hasStops = false;
        double transform[6];
        std::vector<KVITRenderer::Gradient::ColorStop> stops;
        for (;;) {
            KvitToken t = next();
            if (t == KvitToken::ObjectEnd)
                break;
            if (t != KvitToken::Key)
                return false;
            if (startsWith(_v.text, "type")) {
                if (!isName(next()))
                    return false;
                type = typeIndex(_v.text, KVITRenderer::Gradient::typeNameStarts);
                if (type < 0)
                    return false;
            } else if (startsWith(_v.text, "transform")) {
                if (!parseDoubleArray(_rest, transform, 6))
                    return false;
                hasTransform = true;
            } else if (startsWith(_v.text, "stop") || startsWith(_v.text, "colors")) {
                if (!stopList(stops))
                    return false;
                hasStops = true;
            }
            // Any other key is passed over; its value then stands where a key
            // is due and fails the parse.
        }
        if (type < 0 || !hasStops)
            return false;
        KVITRenderer::Gradient g;
        g.type = type;
        g.transform = hasTransform ? transform : nullptr;
        g.stops = stops.data();
        g.stopCount = stops.size();
        _scene.addStyle(name, g);
        return true;
    }

    bool paths()
    {
        if (next() != KvitToken::ObjectStart)
            return false;
        for (;;) {
            KvitToken t = next();
            if (t == KvitToken::ObjectEnd)
                return true;
            if (t != KvitToken::Key)
                return false;
            adt::LongString name(_v.text.data(), (int)_v.text.size());
            if (next() != KvitToken::ListStart)
                return false;
            std::vector<KVITRenderer::ControlPoint> points;
            bool closed = false, closedSeen = false;
            for (;;) {
                t = next();
                if (t == KvitToken::ListEnd)
                    break;
                if (t != KvitToken::ListStart)
                    return false;
                double vals[6];
                size_t n = 0;
                for (;;) {
                    t = next();
                    if (t == KvitToken::ListEnd)
                        break;
                    if ((t != KvitToken::Number && t != KvitToken::True && t != KvitToken::False) || n == 6)
                        return false;
                    vals[n++] = _v.number;
                }
                if (n == 1) {
                    if (closedSeen)
                        return false;
                    closedSeen = true;
                    closed = truncatedNonZero(vals[0]);
                } else if (n == 2) {
                    KVITRenderer::Point p { vals[0], vals[1] };
                    points.push_back({ p, p, p, true });
                } else if (n == 6) {
                    points.push_back({ { vals[0], vals[1] }, { vals[2], vals[3] }, { vals[4], vals[5] }, false });
                } else {
                    return false;
                }
            }
            _scene.addPath(name, points.data(), points.size(), closed);
        }
    }

    bool transformer(std::vector<std::unique_ptr<KVITRenderer::Transformer>>& list)
    {
        KvitToken t = next();
        if (!isName(t))
            return false;
        int type = typeIndex(_v.text, KVITRenderer::Transformer::typeNameStarts);
        KVITRenderer::Transformer* rec = nullptr;
        switch (type) {
        case KVITRenderer::Transformer::AFFINE:
            rec = new KVITRenderer::AffineTransformer;
            break;
        case KVITRenderer::Transformer::PERSPECTIVE:
            rec = new KVITRenderer::PerspectiveTransformer;
            break;
        case KVITRenderer::Transformer::CONTOUR:
            rec = new KVITRenderer::ContourTransformer;
            break;
        case KVITRenderer::Transformer::STROKE:
            rec = new KVITRenderer::StrokeTransformer;
            break;
        default:
            return false;
        }
        list.emplace_back(rec);

        if (type == KVITRenderer::Transformer::AFFINE || type == KVITRenderer::Transformer::PERSPECTIVE) {
            double* m;
            size_t count;
            if (type == KVITRenderer::Transformer::AFFINE) {
                auto* a = static_cast<KVITRenderer::AffineTransformer*>(rec);
                m = &a->transform.sx;
                count = 6;
            } else {
                auto* p = static_cast<KVITRenderer::PerspectiveTransformer*>(rec);
                m = &p->sx;
                count = 9;
            }
            size_t n = 0;
            for (;;) {
                t = next();
                if (t == KvitToken::ListEnd)
                    return true;
                if (n < count) {
                    if (t != KvitToken::Number)
                        return false;
                    m[n++] = _v.number;
                } else if (t != KvitToken::Number && !isName(t)) {
                    return false;
                }
            }
        }

        // contour: width, join, miter limit; stroke: width, join, cap, miter limit.
        const bool stroke = type == KVITRenderer::Transformer::STROKE;
        const int fields = stroke ? 4 : 3;
        double width = 0, miter = 0;
        agg::line_join_e join = agg::miter_join;
        agg::line_cap_e cap = agg::butt_cap;
        for (int field = 0;; ++field) {
            t = next();
            if (t == KvitToken::ListEnd)
                break;
            if (field >= fields)
                return false;
            if (field == 0) {
                if (!byteNumber(_v, t, width))
                    return false;
                width -= 128;
            } else if (field == 1) {
                if (!parseKvitLineJoin(t, _v.text, join))
                    return false;
            } else if (stroke && field == 2) {
                if (!parseCap(t, _v.text, cap))
                    return false;
            } else {
                if (!byteNumber(_v, t, miter))
                    return false;
            }
        }
        if (stroke) {
            auto* s = static_cast<KVITRenderer::StrokeTransformer*>(rec);
            s->width = width;
            s->lineJoin = join;
            s->lineCap = cap;
            s->miterLimit = (uint8_t)miter;
        } else {
            auto* c = static_cast<KVITRenderer::ContourTransformer*>(rec);
            c->width = width;
            c->lineJoin = join;
            c->miterLimit = (uint8_t)miter;
        }
        return true;
    }

    bool shape()
    {
        adt::LongString style;
        std::vector<adt::LongString> names;
        bool hinting = false;
        bool hasTransform = false, hasTranslation = false, hasLod = false;
        double transform[6];
        double translation[2];
        double lod[2];
        std::vector<std::unique_ptr<KVITRenderer::Transformer>> transformers;
        for (;;) {
            KvitToken t = next();
            if (t == KvitToken::ObjectEnd)
                break;
            if (t != KvitToken::Key)
                return false;
            if (startsWith(_v.text, "style")) {
                if (!isName(next()))
                    return false;
                style = adt::LongString(_v.text.data(), (int)_v.text.size());
            } else if (startsWith(_v.text, "paths")) {
                names.clear();
                if (next() != KvitToken::ListStart)
                    return false;
                for (;;) {
                    t = next();
                    if (t == KvitToken::ListEnd)
                        break;
                    if (t != KvitToken::String && t != KvitToken::Number && t != KvitToken::True && t != KvitToken::False)
                        return false;
                    names.emplace_back(_v.text.data(), (int)_v.text.size());
                }
            } else if (startsWith(_v.text, "hinting")) {
                t = next();
                if (t != KvitToken::True && t != KvitToken::False && t != KvitToken::Number)
                    return false;
                hinting = truncatedNonZero(_v.number);
            } else if (startsWith(_v.text, "transformers")) {
                if (next() != KvitToken::ListStart)
                    return false;
                for (;;) {
                    t = next();
                    if (t == KvitToken::ListEnd)
                        break;
                    if (t != KvitToken::ListStart || !transformer(transformers))
                        return false;
                }
            } else if (startsWith(_v.text, "transform")) {
                if (!parseDoubleArray(_rest, transform, 6))
                    return false;
                hasTransform = true;
            } else if (startsWith(_v.text, "translation")) {
                if (!parseDoubleArray(_rest, translation, 2))
                    return false;
                hasTranslation = true;
            } else if (startsWith(_v.text, "lod")) {
                unsigned range[2];
                if (!parseUintArray(_rest, range, 2) || range[0] > 255 || range[1] > 255 || range[0] > range[1])
                    return false;
                lod[0] = range[0] / 63.75;
                lod[1] = range[1] / 63.75;
                hasLod = true;
            } else {
                return false;
            }
        }
        if (style.IsEmpty())
            return false;
        std::vector<KVITRenderer::Transformer*> recs;
        for (auto& r : transformers)
            recs.push_back(r.get());
        KVITRenderer::Point shift { translation[0], translation[1] };
        KVITRenderer::Shape s;
        s.style = style;
        s.paths = names.data();
        s.pathCount = names.size();
        s.hinting = hinting;
        s.transform = hasTransform ? transform : nullptr;
        s.translation = hasTranslation ? &shift : nullptr;
        s.visibility = hasLod ? lod : nullptr;
        s.transformers = recs.data();
        s.transformerCount = recs.size();
        return _scene.addShape(s);
    }

    bool shapes()
    {
        if (next() != KvitToken::ListStart)
            return false;
        int count = 0;
        for (;;) {
            KvitToken t = next();
            if (t == KvitToken::ListEnd)
                return count > 0;
            if (t != KvitToken::ObjectStart || !shape())
                return false;
            ++count;
        }
    }
};

} // namespace

bool parseUintArray(adt::StringView& rest, unsigned* out, size_t count)
{
    TokenValue v;
    if (nextItem(rest, v) != KvitToken::ListStart)
        return false;
    size_t n = 0;
    for (;;) {
        KvitToken t = nextItem(rest, v);
        if (t == KvitToken::ListEnd)
            return n == count;
        if (t != KvitToken::Number || n == count)
            return false;
        out[n++] = toUint32(v.number);
    }
}

bool parseKvitLineJoin(KvitToken kind, const adt::StringView& text, agg::line_join_e& join)
{
    if (!isName(kind))
        return false;
    if (contains(text, "revert"))
        join = agg::miter_join_revert;
    else if (contains(text, "round"))
        join = contains(text, "miter") ? agg::miter_join_round : agg::round_join;
    else if (contains(text, "miter"))
        join = agg::miter_join;
    else if (contains(text, "bevel"))
        join = agg::bevel_join;
    else
        return false;
    return true;
}

bool KVITRenderer::parse(const adt::StringView& text)
{
    return Reader(*this, text).run();
}
