#include "common/nanosvgrast.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace nano___ {

namespace {

constexpr int NSVG__SUBSAMPLES = 5;
constexpr int NSVG__FIXSHIFT = 10;
constexpr int NSVG__FIX = 1 << NSVG__FIXSHIFT;
constexpr int NSVG__FIXMASK = NSVG__FIX - 1;
constexpr int NSVG__MEMPAGE_SIZE = 1024;
constexpr float NSVG_PI = 3.1415927f;

// Ceilings that act like running out of memory: hostile documents (huge
// coordinates flattened finely, absurd stroke widths) must not take the
// process's memory. Every edge of a shape is visited on every sub-scanline it
// spans, so the edge ceiling also bounds how long one shape can stall a paint;
// icons stay far below it.
constexpr int kMaxPoints = 1 << 20;
constexpr int kMaxEdges = 1 << 18;
constexpr int kMaxCapDivs = 1024;
constexpr int kMaxDashesPerShape = 1 << 16;

enum NSVGpointFlags { NSVG_PT_CORNER = 0x01, NSVG_PT_BEVEL = 0x02, NSVG_PT_LEFT = 0x04 };

struct NSVGrasterEdge {
    float x0, y0, x1, y1;
    int dir;
    NSVGrasterEdge* next;
};

struct NSVGpoint {
    float x, y;
    float dx, dy;
    float len;
    float dmx, dmy;
    unsigned char flags;
};

struct NSVGscanEdge {
    int x, dx;
    float ey;
    int dir;
    NSVGscanEdge* next;
};

struct NSVGedgePage {
    unsigned char mem[NSVG__MEMPAGE_SIZE];
    int size;
    NSVGedgePage* next;
};

struct NSVGcachedPaint {
    signed char type;
    char spread;
    float xform[6];
    unsigned int colors[256];
};

} // namespace

struct NSVGrasterizer {
    float tessTol;
    float distTol;

    NSVGrasterEdge* edges;
    int nedges;
    int cedges;

    NSVGpoint* points;
    int npoints;
    int cpoints;

    NSVGpoint* points2;
    int npoints2;
    int cpoints2;

    NSVGscanEdge* freelist;
    NSVGedgePage* pages;
    NSVGedgePage* curpage;

    unsigned char* scanline;
    int cscanline;

    unsigned char* bitmap;
    int width, height, stride;

    int dashBudget;
    float tx, ty; // shift of the current call, to tell which pieces land on the target
    int* rowMin; // per row of the target, the columns drawn into so far
    int* rowMax;

    NSVGscanEdge** sortBuffer;
    int csortBuffer;
};

NSVGrasterizer* nsvgCreateRasterizer()
{
    NSVGrasterizer* r = static_cast<NSVGrasterizer*>(std::calloc(1, sizeof(NSVGrasterizer)));
    if (!r)
        return nullptr;
    r->tessTol = 0.25f;
    r->distTol = 0.01f;
    return r;
}

void nsvgDeleteRasterizer(NSVGrasterizer* r)
{
    if (!r)
        return;
    NSVGedgePage* p = r->pages;
    while (p) {
        NSVGedgePage* next = p->next;
        std::free(p);
        p = next;
    }
    std::free(r->edges);
    std::free(r->points);
    std::free(r->points2);
    std::free(r->scanline);
    std::free(r->sortBuffer);
    std::free(r);
}

namespace {

template<class T> bool grow(T*& array, int& capacity, int needed, int ceiling)
{
    if (needed <= capacity)
        return true;
    if (needed > ceiling)
        return false;
    int c = capacity > 0 ? capacity * 2 : 64;
    while (c < needed)
        c *= 2;
    if (c > ceiling)
        c = ceiling;
    T* a = static_cast<T*>(std::realloc(array, sizeof(T) * (size_t)c));
    if (!a)
        return false;
    array = a;
    capacity = c;
    return true;
}

NSVGedgePage* nsvg__nextPage(NSVGrasterizer* r, NSVGedgePage* cur)
{
    if (cur && cur->next) {
        cur->next->size = 0;
        return cur->next;
    }
    NSVGedgePage* newp = static_cast<NSVGedgePage*>(std::calloc(1, sizeof(NSVGedgePage)));
    if (!newp)
        return nullptr;
    if (cur)
        cur->next = newp;
    else
        r->pages = newp;
    return newp;
}

void nsvg__resetPool(NSVGrasterizer* r)
{
    for (NSVGedgePage* p = r->pages; p; p = p->next)
        p->size = 0;
    r->curpage = r->pages;
}

unsigned char* nsvg__alloc(NSVGrasterizer* r, int size)
{
    if (size > NSVG__MEMPAGE_SIZE)
        return nullptr;
    if (!r->curpage || r->curpage->size + size > NSVG__MEMPAGE_SIZE) {
        NSVGedgePage* page = nsvg__nextPage(r, r->curpage);
        if (!page)
            return nullptr;
        r->curpage = page;
    }
    unsigned char* buf = &r->curpage->mem[r->curpage->size];
    r->curpage->size += size;
    return buf;
}

int nsvg__ptEquals(float x1, float y1, float x2, float y2, float tol)
{
    float dx = x2 - x1;
    float dy = y2 - y1;
    return dx * dx + dy * dy < tol * tol;
}

void nsvg__addPathPoint(NSVGrasterizer* r, float x, float y, int flags)
{
    if (r->npoints > 0) {
        NSVGpoint* pt = &r->points[r->npoints - 1];
        if (nsvg__ptEquals(pt->x, pt->y, x, y, r->distTol)) {
            pt->flags = (unsigned char)(pt->flags | flags);
            return;
        }
    }
    if (!grow(r->points, r->cpoints, r->npoints + 1, kMaxPoints))
        return;
    NSVGpoint* pt = &r->points[r->npoints];
    pt->x = x;
    pt->y = y;
    pt->flags = (unsigned char)flags;
    r->npoints++;
}

void nsvg__appendPathPoint(NSVGrasterizer* r, NSVGpoint pt)
{
    if (!grow(r->points, r->cpoints, r->npoints + 1, kMaxPoints))
        return;
    r->points[r->npoints] = pt;
    r->npoints++;
}

void nsvg__duplicatePoints(NSVGrasterizer* r)
{
    if (!grow(r->points2, r->cpoints2, r->npoints, kMaxPoints)) {
        r->npoints2 = 0;
        return;
    }
    std::memcpy(r->points2, r->points, sizeof(NSVGpoint) * (size_t)r->npoints);
    r->npoints2 = r->npoints;
}

void nsvg__addEdge(NSVGrasterizer* r, float x0, float y0, float x1, float y1)
{
    // Horizontal edges never cross a sample line; non-finite ones cannot be
    // ordered or converted to fixed point.
    if (y0 == y1)
        return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    if (!grow(r->edges, r->cedges, r->nedges + 1, kMaxEdges))
        return;
    NSVGrasterEdge* e = &r->edges[r->nedges];
    r->nedges++;
    if (y0 < y1) {
        e->x0 = x0;
        e->y0 = y0;
        e->x1 = x1;
        e->y1 = y1;
        e->dir = 1;
    } else {
        e->x0 = x1;
        e->y0 = y1;
        e->x1 = x0;
        e->y1 = y0;
        e->dir = -1;
    }
}

float nsvg__normalize(float* x, float* y)
{
    float d = std::sqrt((*x) * (*x) + (*y) * (*y));
    if (d > 1e-6f) {
        float id = 1.0f / d;
        *x *= id;
        *y *= id;
    }
    return d;
}

float nsvg__absf(float x)
{
    return x < 0 ? -x : x;
}

void nsvg__flattenCubicBez(NSVGrasterizer* r, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
    float y4, int level, int type)
{
    if (level > 10)
        return;

    float dx = x4 - x1;
    float dy = y4 - y1;
    float d2 = nsvg__absf(((x2 - x4) * dy - (y2 - y4) * dx));
    float d3 = nsvg__absf(((x3 - x4) * dy - (y3 - y4) * dx));

    if ((d2 + d3) * (d2 + d3) < r->tessTol * (dx * dx + dy * dy)) {
        nsvg__addPathPoint(r, x4, y4, type);
        return;
    }

    float x12 = (x1 + x2) * 0.5f;
    float y12 = (y1 + y2) * 0.5f;
    float x23 = (x2 + x3) * 0.5f;
    float y23 = (y2 + y3) * 0.5f;
    float x34 = (x3 + x4) * 0.5f;
    float y34 = (y3 + y4) * 0.5f;
    float x123 = (x12 + x23) * 0.5f;
    float y123 = (y12 + y23) * 0.5f;
    float x234 = (x23 + x34) * 0.5f;
    float y234 = (y23 + y34) * 0.5f;
    float x1234 = (x123 + x234) * 0.5f;
    float y1234 = (y123 + y234) * 0.5f;

    nsvg__flattenCubicBez(r, x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1, 0);
    nsvg__flattenCubicBez(r, x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1, type);
}

void nsvg__flattenPathPoints(NSVGrasterizer* r, NSVGpath* path, float scale, int flags)
{
    r->npoints = 0;
    nsvg__addPathPoint(r, path->pts[0] * scale, path->pts[1] * scale, flags);
    for (int i = 0; i < path->npts - 1; i += 3) {
        const float* p = &path->pts[i * 2];
        nsvg__flattenCubicBez(r, p[0] * scale, p[1] * scale, p[2] * scale, p[3] * scale, p[4] * scale, p[5] * scale,
            p[6] * scale, p[7] * scale, 0, flags);
    }
}

void nsvg__flattenShape(NSVGrasterizer* r, NSVGshape* shape, float scale)
{
    for (NSVGpath* path = shape->paths; path; path = path->next) {
        if (r->nedges >= kMaxEdges)
            return;
        nsvg__flattenPathPoints(r, path, scale, 0);
        nsvg__addPathPoint(r, path->pts[0] * scale, path->pts[1] * scale, 0);
        for (int i = 0, j = r->npoints - 1; i < r->npoints; j = i++)
            nsvg__addEdge(r, r->points[j].x, r->points[j].y, r->points[i].x, r->points[i].y);
    }
}

// --- stroke expansion ----------------------------------------------------------

void nsvg__initClosed(NSVGpoint* left, NSVGpoint* right, NSVGpoint* p0, NSVGpoint* p1, float lineWidth)
{
    float w = lineWidth * 0.5f;
    float dx = p1->x - p0->x;
    float dy = p1->y - p0->y;
    float len = nsvg__normalize(&dx, &dy);
    float px = p0->x + dx * len * 0.5f, py = p0->y + dy * len * 0.5f;
    float dlx = dy, dly = -dx;
    left->x = px - dlx * w;
    left->y = py - dly * w;
    right->x = px + dlx * w;
    right->y = py + dly * w;
}

void nsvg__buttCap(NSVGrasterizer* r, NSVGpoint* left, NSVGpoint* right, NSVGpoint* p, float dx, float dy,
    float lineWidth, int connect)
{
    float w = lineWidth * 0.5f;
    float px = p->x, py = p->y;
    float dlx = dy, dly = -dx;
    float lx = px - dlx * w, ly = py - dly * w;
    float rx = px + dlx * w, ry = py + dly * w;

    nsvg__addEdge(r, lx, ly, rx, ry);
    if (connect) {
        nsvg__addEdge(r, left->x, left->y, lx, ly);
        nsvg__addEdge(r, rx, ry, right->x, right->y);
    }
    left->x = lx;
    left->y = ly;
    right->x = rx;
    right->y = ry;
}

void nsvg__squareCap(NSVGrasterizer* r, NSVGpoint* left, NSVGpoint* right, NSVGpoint* p, float dx, float dy,
    float lineWidth, int connect)
{
    float w = lineWidth * 0.5f;
    float px = p->x - dx * w, py = p->y - dy * w;
    float dlx = dy, dly = -dx;
    float lx = px - dlx * w, ly = py - dly * w;
    float rx = px + dlx * w, ry = py + dly * w;

    nsvg__addEdge(r, lx, ly, rx, ry);
    if (connect) {
        nsvg__addEdge(r, left->x, left->y, lx, ly);
        nsvg__addEdge(r, rx, ry, right->x, right->y);
    }
    left->x = lx;
    left->y = ly;
    right->x = rx;
    right->y = ry;
}

} // namespace

void nsvg__roundCap(NSVGrasterizer* r, NSVGpoint* left, NSVGpoint* right, NSVGpoint* p, float dx, float dy,
    float lineWidth, int ncap, int connect)
{
    float w = lineWidth * 0.5f;
    float px = p->x, py = p->y;
    float dlx = dy, dly = -dx;
    float lx = 0, ly = 0, rx = 0, ry = 0, prevx = 0, prevy = 0;

    for (int i = 0; i < ncap; i++) {
        float a = (float)i / (float)(ncap - 1) * NSVG_PI;
        float ax = std::cos(a) * w, ay = std::sin(a) * w;
        float x = px - dlx * ax - dx * ay;
        float y = py - dly * ax - dy * ay;

        if (i > 0)
            nsvg__addEdge(r, prevx, prevy, x, y);

        prevx = x;
        prevy = y;

        if (i == 0) {
            lx = x;
            ly = y;
        } else if (i == ncap - 1) {
            rx = x;
            ry = y;
        }
    }

    if (connect) {
        nsvg__addEdge(r, left->x, left->y, lx, ly);
        nsvg__addEdge(r, rx, ry, right->x, right->y);
    }

    left->x = lx;
    left->y = ly;
    right->x = rx;
    right->y = ry;
}

namespace {

void nsvg__bevelJoin(NSVGrasterizer* r, NSVGpoint* left, NSVGpoint* right, NSVGpoint* p0, NSVGpoint* p1,
    float lineWidth)
{
    float w = lineWidth * 0.5f;
    float dlx0 = p0->dy, dly0 = -p0->dx;
    float dlx1 = p1->dy, dly1 = -p1->dx;
    float lx0 = p1->x - (dlx0 * w), ly0 = p1->y - (dly0 * w);
    float rx0 = p1->x + (dlx0 * w), ry0 = p1->y + (dly0 * w);
    float lx1 = p1->x - (dlx1 * w), ly1 = p1->y - (dly1 * w);
    float rx1 = p1->x + (dlx1 * w), ry1 = p1->y + (dly1 * w);

    nsvg__addEdge(r, lx0, ly0, left->x, left->y);
    nsvg__addEdge(r, lx1, ly1, lx0, ly0);

    nsvg__addEdge(r, right->x, right->y, rx0, ry0);
    nsvg__addEdge(r, rx0, ry0, rx1, ry1);

    left->x = lx1;
    left->y = ly1;
    right->x = rx1;
    right->y = ry1;
}

void nsvg__miterJoin(NSVGrasterizer* r, NSVGpoint* left, NSVGpoint* right, NSVGpoint* p0, NSVGpoint* p1,
    float lineWidth)
{
    float w = lineWidth * 0.5f;
    float dlx0 = p0->dy, dly0 = -p0->dx;
    float dlx1 = p1->dy, dly1 = -p1->dx;
    float lx0, rx0, lx1, rx1;
    float ly0, ry0, ly1, ry1;

    if (p1->flags & NSVG_PT_LEFT) {
        lx0 = lx1 = p1->x - p1->dmx * w;
        ly0 = ly1 = p1->y - p1->dmy * w;
        nsvg__addEdge(r, lx1, ly1, left->x, left->y);

        rx0 = p1->x + (dlx0 * w);
        ry0 = p1->y + (dly0 * w);
        rx1 = p1->x + (dlx1 * w);
        ry1 = p1->y + (dly1 * w);
        nsvg__addEdge(r, right->x, right->y, rx0, ry0);
        nsvg__addEdge(r, rx0, ry0, rx1, ry1);
    } else {
        lx0 = p1->x - (dlx0 * w);
        ly0 = p1->y - (dly0 * w);
        lx1 = p1->x - (dlx1 * w);
        ly1 = p1->y - (dly1 * w);
        nsvg__addEdge(r, lx0, ly0, left->x, left->y);
        nsvg__addEdge(r, lx1, ly1, lx0, ly0);

        rx0 = rx1 = p1->x + p1->dmx * w;
        ry0 = ry1 = p1->y + p1->dmy * w;
        nsvg__addEdge(r, right->x, right->y, rx1, ry1);
    }
    (void)rx0;
    (void)ry0;

    left->x = lx1;
    left->y = ly1;
    right->x = rx1;
    right->y = ry1;
}

void nsvg__roundJoin(NSVGrasterizer* r, NSVGpoint* left, NSVGpoint* right, NSVGpoint* p0, NSVGpoint* p1,
    float lineWidth, int ncap)
{
    float w = lineWidth * 0.5f;
    float dlx0 = p0->dy, dly0 = -p0->dx;
    float dlx1 = p1->dy, dly1 = -p1->dx;
    float a0 = std::atan2(dly0, dlx0);
    float a1 = std::atan2(dly1, dlx1);
    float da = a1 - a0;

    if (da < NSVG_PI)
        da += NSVG_PI * 2;
    if (da > NSVG_PI)
        da -= NSVG_PI * 2;

    float f = std::ceil((nsvg__absf(da) / NSVG_PI) * (float)ncap);
    int n = f >= 2.0f ? (f < (float)ncap ? (int)f : ncap) : 2;
    if (n > ncap)
        n = ncap;

    float lx = left->x, ly = left->y;
    float rx = right->x, ry = right->y;

    for (int i = 0; i < n; i++) {
        float u = (float)i / (float)(n - 1);
        float a = a0 + u * da;
        float ax = std::cos(a) * w, ay = std::sin(a) * w;
        float lx1 = p1->x - ax, ly1 = p1->y - ay;
        float rx1 = p1->x + ax, ry1 = p1->y + ay;

        nsvg__addEdge(r, lx1, ly1, lx, ly);
        nsvg__addEdge(r, rx, ry, rx1, ry1);

        lx = lx1;
        ly = ly1;
        rx = rx1;
        ry = ry1;
    }

    left->x = lx;
    left->y = ly;
    right->x = rx;
    right->y = ry;
}

void nsvg__straightJoin(NSVGrasterizer* r, NSVGpoint* left, NSVGpoint* right, NSVGpoint* p1, float lineWidth)
{
    float w = lineWidth * 0.5f;
    float lx = p1->x - (p1->dmx * w), ly = p1->y - (p1->dmy * w);
    float rx = p1->x + (p1->dmx * w), ry = p1->y + (p1->dmy * w);

    nsvg__addEdge(r, lx, ly, left->x, left->y);
    nsvg__addEdge(r, right->x, right->y, rx, ry);

    left->x = lx;
    left->y = ly;
    right->x = rx;
    right->y = ry;
}

// Divisions of an arc of `arc` radians at radius `rad` within the tolerance;
// bounded, since a huge or non-finite radius would ask for unbounded edges.
int nsvg__curveDivs(float rad, float arc, float tol)
{
    float da = std::acos(rad / (rad + tol)) * 2.0f;
    float divs = std::ceil(arc / da);
    if (!(divs >= 2.0f))
        return 2;
    if (divs > (float)kMaxCapDivs)
        return kMaxCapDivs;
    return (int)divs;
}

} // namespace

void nsvg__expandStroke(NSVGrasterizer* r, NSVGpoint* points, int npoints, int closed, int lineJoin, int lineCap,
    float lineWidth)
{
    int ncap = nsvg__curveDivs(lineWidth * 0.5f, NSVG_PI, r->tessTol);
    NSVGpoint left = {}, right = {}, firstLeft = {}, firstRight = {};
    NSVGpoint *p0, *p1;
    int s, e;

    if (closed) {
        p0 = &points[npoints - 1];
        p1 = &points[0];
        s = 0;
        e = npoints;
    } else {
        p0 = &points[0];
        p1 = &points[1];
        s = 1;
        e = npoints - 1;
    }

    if (closed) {
        nsvg__initClosed(&left, &right, p0, p1, lineWidth);
        firstLeft = left;
        firstRight = right;
    } else {
        float dx = p1->x - p0->x;
        float dy = p1->y - p0->y;
        nsvg__normalize(&dx, &dy);
        if (lineCap == NSVG_CAP_BUTT)
            nsvg__buttCap(r, &left, &right, p0, dx, dy, lineWidth, 0);
        else if (lineCap == NSVG_CAP_SQUARE)
            nsvg__squareCap(r, &left, &right, p0, dx, dy, lineWidth, 0);
        else if (lineCap == NSVG_CAP_ROUND)
            nsvg__roundCap(r, &left, &right, p0, dx, dy, lineWidth, ncap, 0);
    }

    for (int j = s; j < e; ++j) {
        if (p1->flags & NSVG_PT_CORNER) {
            if (lineJoin == NSVG_JOIN_ROUND)
                nsvg__roundJoin(r, &left, &right, p0, p1, lineWidth, ncap);
            else if (lineJoin == NSVG_JOIN_BEVEL || (p1->flags & NSVG_PT_BEVEL))
                nsvg__bevelJoin(r, &left, &right, p0, p1, lineWidth);
            else
                nsvg__miterJoin(r, &left, &right, p0, p1, lineWidth);
        } else {
            nsvg__straightJoin(r, &left, &right, p1, lineWidth);
        }
        p0 = p1++;
    }

    if (closed) {
        nsvg__addEdge(r, firstLeft.x, firstLeft.y, left.x, left.y);
        nsvg__addEdge(r, right.x, right.y, firstRight.x, firstRight.y);
    } else {
        float dx = p1->x - p0->x;
        float dy = p1->y - p0->y;
        nsvg__normalize(&dx, &dy);
        if (lineCap == NSVG_CAP_BUTT)
            nsvg__buttCap(r, &right, &left, p1, -dx, -dy, lineWidth, 1);
        else if (lineCap == NSVG_CAP_SQUARE)
            nsvg__squareCap(r, &right, &left, p1, -dx, -dy, lineWidth, 1);
        else if (lineCap == NSVG_CAP_ROUND)
            nsvg__roundCap(r, &right, &left, p1, -dx, -dy, lineWidth, ncap, 1);
    }
}

void nsvg__prepareStroke(NSVGrasterizer* r, float miterLimit, int lineJoin)
{
    NSVGpoint *p0, *p1;

    p0 = &r->points[r->npoints - 1];
    p1 = &r->points[0];
    for (int i = 0; i < r->npoints; i++) {
        p0->dx = p1->x - p0->x;
        p0->dy = p1->y - p0->y;
        p0->len = nsvg__normalize(&p0->dx, &p0->dy);
        p0 = p1++;
    }

    p0 = &r->points[r->npoints - 1];
    p1 = &r->points[0];
    for (int j = 0; j < r->npoints; j++) {
        float dlx0 = p0->dy, dly0 = -p0->dx;
        float dlx1 = p1->dy, dly1 = -p1->dx;
        p1->dmx = (dlx0 + dlx1) * 0.5f;
        p1->dmy = (dly0 + dly1) * 0.5f;
        float dmr2 = p1->dmx * p1->dmx + p1->dmy * p1->dmy;
        if (dmr2 > 0.000001f) {
            float s2 = 1.0f / dmr2;
            if (s2 > 600.0f)
                s2 = 600.0f;
            p1->dmx *= s2;
            p1->dmy *= s2;
        }

        p1->flags = (p1->flags & NSVG_PT_CORNER) ? NSVG_PT_CORNER : 0;

        float cross = p1->dx * p0->dy - p0->dx * p1->dy;
        if (cross > 0.0f)
            p1->flags |= NSVG_PT_LEFT;

        if (p1->flags & NSVG_PT_CORNER) {
            if ((dmr2 * miterLimit * miterLimit) < 1.0f || lineJoin == NSVG_JOIN_BEVEL || lineJoin == NSVG_JOIN_ROUND)
                p1->flags |= NSVG_PT_BEVEL;
        }

        p0 = p1++;
    }
}

namespace {

// Whether a dash's outline can touch the target. An outline reaches at most
// about 24.5 half-widths from its points (the longest miter the extrusion
// limit allows); a closed outline wholly outside adds no coverage inside.
bool pieceReachesTarget(NSVGrasterizer* r, float lineWidth)
{
    float minx = r->points[0].x, maxx = minx, miny = r->points[0].y, maxy = miny;
    for (int i = 1; i < r->npoints; ++i) {
        minx = std::min(minx, r->points[i].x);
        maxx = std::max(maxx, r->points[i].x);
        miny = std::min(miny, r->points[i].y);
        maxy = std::max(maxy, r->points[i].y);
    }
    float margin = lineWidth * 0.5f * 25.0f + 1.0f;
    return !(maxx + r->tx < -margin || minx + r->tx > (float)r->width + margin || maxy + r->ty < -margin
        || miny + r->ty > (float)r->height + margin);
}

void strokePiece(NSVGrasterizer* r, int closed, int lineJoin, int lineCap, float miterLimit, float lineWidth)
{
    nsvg__prepareStroke(r, miterLimit, lineJoin);
    nsvg__expandStroke(r, r->points, r->npoints, closed, lineJoin, lineCap, lineWidth);
}

void nsvg__flattenShapeStroke(NSVGrasterizer* r, NSVGshape* shape, float scale)
{
    const float lineWidth = shape->strokeWidth * scale;
    const int lineJoin = shape->strokeLineJoin;
    const int lineCap = shape->strokeLineCap;
    const float miterLimit = shape->miterLimit;

    for (NSVGpath* path = shape->paths; path; path = path->next) {
        // Once the edge array is full every further edge is dropped anyway.
        if (r->nedges >= kMaxEdges)
            return;
        nsvg__flattenPathPoints(r, path, scale, NSVG_PT_CORNER);
        if (r->npoints < 2)
            continue;

        int closed = path->closed;

        NSVGpoint* p0 = &r->points[r->npoints - 1];
        NSVGpoint* p1 = &r->points[0];
        if (nsvg__ptEquals(p0->x, p0->y, p1->x, p1->y, r->distTol)) {
            r->npoints--;
            closed = 1;
        }
        if (r->npoints < 2)
            continue;

        if (shape->strokeDashCount > 0) {
            int idash = 0, dashState = 1;
            float totalDist = 0, dashLen, allDashLen, dashOffset;
            const int count = shape->strokeDashCount;

            if (closed)
                nsvg__appendPathPoint(r, r->points[0]);

            nsvg__duplicatePoints(r);
            if (r->npoints2 < 2)
                continue;
            r->npoints = 0;
            NSVGpoint cur = r->points2[0];
            nsvg__appendPathPoint(r, cur);

            allDashLen = 0;
            for (int j = 0; j < count; j++)
                allDashLen += shape->strokeDashArray[j];
            if (count & 1)
                allDashLen *= 2.0f;
            dashOffset = std::fmod(shape->strokeDashOffset, allDashLen);
            if (dashOffset < 0.0f)
                dashOffset += allDashLen;
            // Two passes over the pattern reach any offset below its length;
            // the bound only guards against rounding.
            for (int guard = 0; dashOffset > shape->strokeDashArray[idash] && guard < 2 * count + 2; ++guard) {
                dashOffset -= shape->strokeDashArray[idash];
                idash = (idash + 1) % count;
                dashState = !dashState;
            }
            dashLen = (shape->strokeDashArray[idash] - dashOffset) * scale;

            for (int j = 1; j < r->npoints2;) {
                float dx = r->points2[j].x - cur.x;
                float dy = r->points2[j].y - cur.y;
                float dist = std::sqrt(dx * dx + dy * dy);

                if ((totalDist + dist) > dashLen) {
                    // A pattern far finer than the path is long (or one that
                    // no longer advances in float) would never end.
                    if (--r->dashBudget < 0 || r->nedges >= kMaxEdges)
                        return;
                    float d = (dashLen - totalDist) / dist;
                    float x = cur.x + dx * d;
                    float y = cur.y + dy * d;
                    nsvg__addPathPoint(r, x, y, NSVG_PT_CORNER);

                    if (r->npoints > 1 && dashState && pieceReachesTarget(r, lineWidth))
                        strokePiece(r, 0, lineJoin, lineCap, miterLimit, lineWidth);
                    dashState = !dashState;
                    idash = (idash + 1) % count;
                    dashLen = shape->strokeDashArray[idash] * scale;
                    cur.x = x;
                    cur.y = y;
                    cur.flags = NSVG_PT_CORNER;
                    totalDist = 0.0f;
                    r->npoints = 0;
                    nsvg__appendPathPoint(r, cur);
                } else {
                    totalDist += dist;
                    cur = r->points2[j];
                    nsvg__appendPathPoint(r, cur);
                    j++;
                }
            }
            if (r->npoints > 1 && dashState && pieceReachesTarget(r, lineWidth))
                strokePiece(r, 0, lineJoin, lineCap, miterLimit, lineWidth);
        } else {
            strokePiece(r, closed, lineJoin, lineCap, miterLimit, lineWidth);
        }
    }
}

// --- scan conversion -------------------------------------------------------------

// Fixed-point conversions saturate: coordinates far outside the image keep
// their order and side, and no conversion overflows.
int toFixed(float v)
{
    float f = v * (float)NSVG__FIX;
    float rounded = f >= 0 ? std::floor(f + 0.5f) : std::ceil(f - 0.5f);
    if (!(rounded > -1073741824.0f))
        return -1073741824;
    if (rounded > 1073741824.0f)
        return 1073741824;
    return (int)rounded;
}

int addSaturated(int a, int b)
{
    long long s = (long long)a + b;
    if (s > INT_MAX / 2)
        return INT_MAX / 2;
    if (s < INT_MIN / 2)
        return INT_MIN / 2;
    return (int)s;
}

NSVGscanEdge* nsvg__addActive(NSVGrasterizer* r, NSVGrasterEdge* e, float startPoint)
{
    NSVGscanEdge* z;
    if (r->freelist) {
        z = r->freelist;
        r->freelist = z->next;
    } else {
        z = reinterpret_cast<NSVGscanEdge*>(nsvg__alloc(r, sizeof(NSVGscanEdge)));
        if (!z)
            return nullptr;
    }

    float dxdy = (e->x1 - e->x0) / (e->y1 - e->y0);
    z->dx = toFixed(dxdy);
    z->x = toFixed(e->x0 + dxdy * (startPoint - e->y0));
    z->ey = e->y1;
    z->next = nullptr;
    z->dir = e->dir;
    return z;
}

void nsvg__freeActive(NSVGrasterizer* r, NSVGscanEdge* z)
{
    z->next = r->freelist;
    r->freelist = z;
}

// Whole pixels between a span's ends are not added one by one: the span is
// noted as a start and an end in `runs` and summed into the row when it is
// composited (additions modulo 256 either way, so the bytes are the same).
void nsvg__fillScanline(unsigned char* scanline, unsigned char* runs, int len, int x0, int x1, int maxWeight, int* xmin,
    int* xmax)
{
    int i = x0 >> NSVG__FIXSHIFT;
    int j = x1 >> NSVG__FIXSHIFT;
    if (i < *xmin)
        *xmin = i;
    if (j > *xmax)
        *xmax = j;
    if (i < len && j >= 0) {
        if (i == j) {
            scanline[i] = (unsigned char)(scanline[i] + ((x1 - x0) * maxWeight >> NSVG__FIXSHIFT));
        } else {
            if (i >= 0)
                scanline[i] = (unsigned char)(scanline[i] + (((NSVG__FIX - (x0 & NSVG__FIXMASK)) * maxWeight) >> NSVG__FIXSHIFT));
            else
                i = -1;
            if (j < len)
                scanline[j] = (unsigned char)(scanline[j] + (((x1 & NSVG__FIXMASK) * maxWeight) >> NSVG__FIXSHIFT));
            else
                j = len;
            if (i + 1 < j) {
                runs[i + 1] = (unsigned char)(runs[i + 1] + maxWeight);
                runs[j] = (unsigned char)(runs[j] - maxWeight);
            }
        }
    }
}

void nsvg__fillActiveEdges(unsigned char* scanline, unsigned char* runs, int len, NSVGscanEdge* e, int maxWeight,
    int* xmin, int* xmax, char fillRule)
{
    int x0 = 0, w = 0;
    if (fillRule == NSVG_FILLRULE_NONZERO) {
        for (; e; e = e->next) {
            if (w == 0) {
                x0 = e->x;
                w += e->dir;
            } else {
                int x1 = e->x;
                w += e->dir;
                if (w == 0)
                    nsvg__fillScanline(scanline, runs, len, x0, x1, maxWeight, xmin, xmax);
            }
        }
    } else {
        for (; e; e = e->next) {
            if (w == 0) {
                x0 = e->x;
                w = 1;
            } else {
                int x1 = e->x;
                w = 0;
                nsvg__fillScanline(scanline, runs, len, x0, x1, maxWeight, xmin, xmax);
            }
        }
    }
}

float nsvg__clampf(float a, float mn, float mx)
{
    if (!(a >= mn))
        return mn;
    return a > mx ? mx : a;
}

unsigned int nsvg__RGBA(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    return ((unsigned int)r) | ((unsigned int)g << 8) | ((unsigned int)b << 16) | ((unsigned int)a << 24);
}

unsigned int nsvg__lerpRGBA(unsigned int c0, unsigned int c1, float u)
{
    int iu = (int)(nsvg__clampf(u, 0.0f, 1.0f) * 256.0f);
    int r = (((c0)&0xff) * (256 - iu) + (((c1)&0xff) * iu)) >> 8;
    int g = (((c0 >> 8) & 0xff) * (256 - iu) + (((c1 >> 8) & 0xff) * iu)) >> 8;
    int b = (((c0 >> 16) & 0xff) * (256 - iu) + (((c1 >> 16) & 0xff) * iu)) >> 8;
    int a = (((c0 >> 24) & 0xff) * (256 - iu) + (((c1 >> 24) & 0xff) * iu)) >> 8;
    return nsvg__RGBA((unsigned char)r, (unsigned char)g, (unsigned char)b, (unsigned char)a);
}

int nsvg__div255(int x)
{
    return ((x + 1) * 257) >> 16;
}

int gradientIndex(float u)
{
    return (int)nsvg__clampf(u * 255.0f, 0, 255.0f);
}

void nsvg__scanlineSolid(unsigned char* dst, int count, unsigned char* cover, int x, int y, float tx, float ty,
    float scale, NSVGcachedPaint* cache)
{
    auto blend = [](unsigned char* d, int c, unsigned int color) {
        // No coverage leaves the pixel as it is, and full coverage of an
        // opaque colour replaces it: both give what the blend below gives.
        if (c == 0)
            return;
        if (c == 255 && (color >> 24) == 255) {
            d[0] = (unsigned char)(color & 0xff);
            d[1] = (unsigned char)((color >> 8) & 0xff);
            d[2] = (unsigned char)((color >> 16) & 0xff);
            d[3] = 255;
            return;
        }
        int cr = color & 0xff;
        int cg = (color >> 8) & 0xff;
        int cb = (color >> 16) & 0xff;
        int ca = (color >> 24) & 0xff;
        int a = nsvg__div255(c * ca);
        int ia = 255 - a;
        int r = nsvg__div255(cr * a) + nsvg__div255(ia * (int)d[0]);
        int g = nsvg__div255(cg * a) + nsvg__div255(ia * (int)d[1]);
        int b = nsvg__div255(cb * a) + nsvg__div255(ia * (int)d[2]);
        a += nsvg__div255(ia * (int)d[3]);
        d[0] = (unsigned char)r;
        d[1] = (unsigned char)g;
        d[2] = (unsigned char)b;
        d[3] = (unsigned char)a;
    };

    if (cache->type == NSVG_PAINT_COLOR) {
        const unsigned int color = cache->colors[0];
        // Full coverage of a translucent colour: the same blend with its
        // constant parts taken out of the loop.
        const int a = nsvg__div255(255 * (int)((color >> 24) & 0xff));
        const int ia = 255 - a;
        const int pr = nsvg__div255((int)(color & 0xff) * a);
        const int pg = nsvg__div255((int)((color >> 8) & 0xff) * a);
        const int pb = nsvg__div255((int)((color >> 16) & 0xff) * a);
        for (int i = 0; i < count; i++) {
            int c = cover[i];
            if (c == 255 && a != 255) {
                dst[0] = (unsigned char)(pr + nsvg__div255(ia * (int)dst[0]));
                dst[1] = (unsigned char)(pg + nsvg__div255(ia * (int)dst[1]));
                dst[2] = (unsigned char)(pb + nsvg__div255(ia * (int)dst[2]));
                dst[3] = (unsigned char)(a + nsvg__div255(ia * (int)dst[3]));
            } else {
                blend(dst, c, color);
            }
            dst += 4;
        }
    } else if (cache->type == NSVG_PAINT_LINEAR_GRADIENT) {
        const float* t = cache->xform;
        float fx = ((float)x - tx) / scale;
        float fy = ((float)y - ty) / scale;
        float dx = 1.0f / scale;
        for (int i = 0; i < count; i++) {
            float gy = fx * t[1] + fy * t[3] + t[5];
            if (cover[0])
                blend(dst, cover[0], cache->colors[gradientIndex(gy)]);
            cover++;
            dst += 4;
            fx += dx;
        }
    } else if (cache->type == NSVG_PAINT_RADIAL_GRADIENT) {
        const float* t = cache->xform;
        float fx = ((float)x - tx) / scale;
        float fy = ((float)y - ty) / scale;
        float dx = 1.0f / scale;
        for (int i = 0; i < count; i++) {
            if (cover[0]) {
                float gx = fx * t[0] + fy * t[2] + t[4];
                float gy = fx * t[1] + fy * t[3] + t[5];
                float gd = std::sqrt(gx * gx + gy * gy);
                blend(dst, cover[0], cache->colors[gradientIndex(gd)]);
            }
            cover++;
            dst += 4;
            fx += dx;
        }
    }
}

// The active list back in x order, equal x keeping their order (what passes
// of neighbour swaps give). Lists crossing heavily are sorted in one go: the
// swapping passes would cost the square of their length.
NSVGscanEdge* nsvg__sortActive(NSVGrasterizer* r, NSVGscanEdge* active)
{
    int n = 0;
    bool sorted = true;
    for (NSVGscanEdge* e = active; e; e = e->next) {
        ++n;
        if (e->next && e->x > e->next->x)
            sorted = false;
    }
    if (sorted)
        return active;
    if (!grow(r->sortBuffer, r->csortBuffer, n, kMaxEdges)) {
        // Without memory for the buffer, the passes of swaps still sort.
        for (;;) {
            bool changed = false;
            NSVGscanEdge** step = &active;
            while (*step && (*step)->next) {
                if ((*step)->x > (*step)->next->x) {
                    NSVGscanEdge* t = *step;
                    NSVGscanEdge* u = t->next;
                    *step = u;
                    t->next = u->next;
                    u->next = t;
                    changed = true;
                }
                step = &(*step)->next;
            }
            if (!changed)
                return active;
        }
    }
    NSVGscanEdge** a = r->sortBuffer;
    int i = 0;
    for (NSVGscanEdge* e = active; e; e = e->next)
        a[i++] = e;
    // Insertion while the list is nearly in order, one stable sort of the
    // rest when it is not: either way the order of a stable sort.
    long long moves = 0;
    for (i = 1; i < n; ++i) {
        NSVGscanEdge* z = a[i];
        int j = i;
        while (j > 0 && a[j - 1]->x > z->x) {
            a[j] = a[j - 1];
            --j;
        }
        a[j] = z;
        moves += i - j;
        if (moves > 8LL * n) {
            std::stable_sort(a, a + n, [](const NSVGscanEdge* p, const NSVGscanEdge* q) { return p->x < q->x; });
            break;
        }
    }
    for (i = 0; i + 1 < n; ++i)
        r->sortBuffer[i]->next = r->sortBuffer[i + 1];
    r->sortBuffer[n - 1]->next = nullptr;
    return r->sortBuffer[0];
}

// Inserts the edges that start at this sub-scanline, giving exactly the list
// that inserting them one by one gives (each new edge goes before the first
// edge of equal or greater x, but never before the list's first edge unless
// its x is smaller), without walking the list once per edge. Many edges
// starting together (round caps of wide strokes) would otherwise cost the
// square of their number.
NSVGscanEdge* nsvg__insertActiveBatch(NSVGrasterizer* r, NSVGscanEdge* active, int& e, float scany)
{
    struct Group {
        NSVGscanEdge* front = nullptr;
        NSVGscanEdge* tail = nullptr;
    };
    std::map<int, Group> groups;
    for (NSVGscanEdge* z = active; z;) {
        NSVGscanEdge* next = z->next;
        Group& g = groups[z->x];
        z->next = nullptr;
        if (g.tail)
            g.tail->next = z;
        else
            g.front = z;
        g.tail = z;
        z = next;
    }
    bool hasHead = active != nullptr;
    int headX = hasHead ? active->x : 0;
    while (e < r->nedges && r->edges[e].y0 <= scany) {
        NSVGrasterEdge* edge = &r->edges[e];
        if (edge->y1 > scany) {
            NSVGscanEdge* z = nsvg__addActive(r, edge, scany);
            if (!z)
                break;
            Group& g = groups[z->x];
            if (hasHead && z->x == headX) {
                // Right after the list's first edge, which leads this group.
                z->next = g.front->next;
                g.front->next = z;
                if (g.tail == g.front)
                    g.tail = z;
            } else {
                z->next = g.front;
                g.front = z;
                if (!g.tail)
                    g.tail = z;
                if (!hasHead || z->x < headX) {
                    hasHead = true;
                    headX = z->x;
                }
            }
        }
        e++;
    }
    NSVGscanEdge* head = nullptr;
    NSVGscanEdge* last = nullptr;
    for (auto& [x, g] : groups) {
        if (!g.front)
            continue;
        if (last)
            last->next = g.front;
        else
            head = g.front;
        last = g.tail;
    }
    if (last)
        last->next = nullptr;
    return head;
}

void nsvg__rasterizeSortedEdges(NSVGrasterizer* r, float tx, float ty, float scale, NSVGcachedPaint* cache,
    char fillRule)
{
    NSVGscanEdge* active = nullptr;
    int e = 0;
    const int maxWeight = (255 / NSVG__SUBSAMPLES);
    int xmin, xmax;
    unsigned char* runs = r->scanline + r->width;

    // Rows above the first edge and below the last one get no coverage.
    int firstRow = 0;
    if (r->nedges > 0 && r->edges[0].y0 > 0)
        firstRow = (int)std::min((float)r->height, std::floor(r->edges[0].y0 / NSVG__SUBSAMPLES));
    for (int y = firstRow; y < r->height; y++) {
        if (e >= r->nedges && !active)
            break;
        xmin = r->width;
        xmax = 0;
        for (int s = 0; s < NSVG__SUBSAMPLES; ++s) {
            float scany = (float)(y * NSVG__SUBSAMPLES + s) + 0.5f;
            NSVGscanEdge** step = &active;

            while (*step) {
                NSVGscanEdge* z = *step;
                if (z->ey <= scany) {
                    *step = z->next;
                    nsvg__freeActive(r, z);
                } else {
                    z->x = addSaturated(z->x, z->dx);
                    step = &((*step)->next);
                }
            }

            active = nsvg__sortActive(r, active);

            int starting = 0;
            while (e + starting < r->nedges && r->edges[e + starting].y0 <= scany && starting <= 32)
                ++starting;
            if (starting > 32)
                active = nsvg__insertActiveBatch(r, active, e, scany);
            while (e < r->nedges && r->edges[e].y0 <= scany) {
                NSVGrasterEdge* edge = &r->edges[e];
                if (edge->y1 > scany) {
                    NSVGscanEdge* z = nsvg__addActive(r, edge, scany);
                    if (!z)
                        break;
                    if (!active) {
                        active = z;
                    } else if (z->x < active->x) {
                        z->next = active;
                        active = z;
                    } else {
                        NSVGscanEdge* p = active;
                        while (p->next && p->next->x < z->x)
                            p = p->next;
                        z->next = p->next;
                        p->next = z;
                    }
                }
                e++;
            }

            if (active)
                nsvg__fillActiveEdges(r->scanline, runs, r->width, active, maxWeight, &xmin, &xmax, fillRule);
        }
        if (xmin < 0)
            xmin = 0;
        if (xmax > r->width - 1)
            xmax = r->width - 1;
        if (xmin <= xmax) {
            unsigned char run = 0;
            for (int x = xmin; x <= xmax; ++x) {
                run = (unsigned char)(run + runs[x]);
                runs[x] = 0;
                r->scanline[x] = (unsigned char)(r->scanline[x] + run);
            }
            runs[xmax + 1] = 0;
            r->rowMin[y] = std::min(r->rowMin[y], xmin);
            r->rowMax[y] = std::max(r->rowMax[y], xmax);
            nsvg__scanlineSolid(&r->bitmap[(std::ptrdiff_t)y * r->stride] + xmin * 4, xmax - xmin + 1, &r->scanline[xmin],
                xmin, y, tx, ty, scale, cache);
            // Coverage is only ever added within xmin..xmax: clearing that
            // keeps the whole row zero for the next one.
            std::memset(&r->scanline[xmin], 0, (size_t)(xmax - xmin + 1));
        }
    }
}

// v * 255 / a for every alpha a and channel v, as bytes (what the division
// gives, kept to its low byte).
const unsigned char* unpremultiplyTable()
{
    static const std::vector<unsigned char> table = [] {
        std::vector<unsigned char> t(256 * 256, 0);
        for (int a = 1; a < 256; ++a)
            for (int v = 0; v < 256; ++v)
                t[(size_t)a * 256 + v] = (unsigned char)(v * 255 / a);
        return t;
    }();
    return table.data();
}

// Only the columns drawn into can hold colour; every other pixel is clear.
void nsvg__unpremultiplyAlpha(unsigned char* image, int w, int h, int stride, const int* rowMin, const int* rowMax)
{
    const unsigned char* table = unpremultiplyTable();
    for (int y = 0; y < h; y++) {
        unsigned char* row = &image[(std::ptrdiff_t)y * stride];
        for (int x = rowMin[y]; x <= rowMax[y]; x++) {
            unsigned char* px = row + x * 4;
            int a = px[3];
            if (a != 0 && a != 255) {
                const unsigned char* t = table + (size_t)a * 256;
                px[0] = t[px[0]];
                px[1] = t[px[1]];
                px[2] = t[px[2]];
            }
        }
    }

    // Transparent pixels take the average colour of their visible neighbours,
    // so that scaling the picture later does not pull in black fringes. Only
    // pixels next to drawn columns can have such neighbours.
    for (int y = 0; y < h; y++) {
        int from = rowMin[y] - 1, to = rowMax[y] + 1;
        if (y > 0) {
            from = std::min(from, rowMin[y - 1]);
            to = std::max(to, rowMax[y - 1]);
        }
        if (y < h - 1) {
            from = std::min(from, rowMin[y + 1]);
            to = std::max(to, rowMax[y + 1]);
        }
        from = std::max(from, 0);
        to = std::min(to, w - 1);
        unsigned char* row = &image[(std::ptrdiff_t)y * stride];
        for (int x = from; x <= to; x++) {
            unsigned char* px = row + x * 4;
            if (px[3] == 0) {
                int r = 0, g = 0, b = 0, n = 0;
                auto take = [&](const unsigned char* q) {
                    if (q[3] != 0) {
                        r += q[0];
                        g += q[1];
                        b += q[2];
                        n++;
                    }
                };
                if (x > 0)
                    take(px - 4);
                if (x < w - 1)
                    take(px + 4);
                if (y > 0)
                    take(px - stride);
                if (y < h - 1)
                    take(px + stride);
                if (n > 0) {
                    px[0] = (unsigned char)(r / n);
                    px[1] = (unsigned char)(g / n);
                    px[2] = (unsigned char)(b / n);
                }
            }
        }
    }
}

void nsvg__initPaint(NSVGcachedPaint* cache, NSVGpaint* paint, float opacity, const SvgParameters& parameters,
    NSVGshape* shape)
{
    cache->type = paint->type;

    if (paint->type == NSVG_PAINT_COLOR) {
        cache->colors[0] = svgPaintColor(paint->color, opacity, shape ? shape->colorParams : nullptr, parameters);
        return;
    }

    auto withOpacity = [&](unsigned int c) { return svgPaintColor(c, opacity, nullptr, parameters); };

    NSVGgradientFill* grad = paint->gradient;
    cache->spread = grad->spread;
    std::memcpy(cache->xform, grad->xform, sizeof(float) * 6);

    if (grad->nstops == 0) {
        for (unsigned int& c : cache->colors)
            c = 0;
    } else if (grad->nstops == 1) {
        unsigned int c = withOpacity(grad->stops[0].color);
        for (unsigned int& cc : cache->colors)
            cc = c;
    } else {
        unsigned int ca, cb = 0;
        float ua, ub, du, u;
        int ia, ib = 0, count;

        ca = withOpacity(grad->stops[0].color);
        ua = nsvg__clampf(grad->stops[0].offset, 0, 1);
        ub = nsvg__clampf(grad->stops[grad->nstops - 1].offset, ua, 1.0f);
        ia = (int)(ua * 255.0f);
        ib = (int)(ub * 255.0f);
        for (int i = 0; i < ia; i++)
            cache->colors[i] = ca;

        for (int i = 0; i < grad->nstops - 1; i++) {
            ca = withOpacity(grad->stops[i].color);
            cb = withOpacity(grad->stops[i + 1].color);
            ua = nsvg__clampf(grad->stops[i].offset, 0, 1);
            ub = nsvg__clampf(grad->stops[i + 1].offset, 0, 1);
            ia = (int)(ua * 255.0f);
            ib = (int)(ub * 255.0f);
            count = ib - ia;
            if (count <= 0)
                continue;
            u = 0;
            du = 1.0f / (float)count;
            for (int j = 0; j < count; j++) {
                cache->colors[ia + j] = nsvg__lerpRGBA(ca, cb, u);
                u += du;
            }
        }

        for (int i = ib; i < 256; i++)
            cache->colors[i] = cb;
    }
}

bool nsvg__cmpEdge(const NSVGrasterEdge& a, const NSVGrasterEdge& b)
{
    return a.y0 < b.y0;
}

void prepareEdges(NSVGrasterizer* r, float tx, float ty)
{
    const float right = (float)r->width;
    for (int i = 0; i < r->nedges; i++) {
        NSVGrasterEdge* e = &r->edges[i];
        e->x0 = tx + e->x0;
        e->y0 = (ty + e->y0) * NSVG__SUBSAMPLES;
        e->x1 = tx + e->x1;
        e->y1 = (ty + e->y1) * NSVG__SUBSAMPLES;
        // An edge wholly left of the target only counts for the winding of
        // what lies right of it, and one wholly right of the target only ends
        // spans there: where exactly they lie changes no pixel. Set upright at
        // the target's sides, they keep their order cheaply. The margin is
        // more than the float and fixed-point stepping can drift along the
        // edge, so that no position it would take reaches into the target.
        const float margin = 2.0f + (e->y1 - e->y0) / (float)NSVG__FIX + 1e-6f * (std::fabs(e->x0) + std::fabs(e->x1));
        if (e->x0 < -margin && e->x1 < -margin)
            e->x0 = e->x1 = -1.0f;
        else if (e->x0 >= right + margin && e->x1 >= right + margin)
            e->x0 = e->x1 = right;
    }
    std::sort(r->edges, r->edges + r->nedges, nsvg__cmpEdge);
}

} // namespace

void nsvgRasterize(NSVGrasterizer* r, NSVGimage* image, float tx, float ty, float scale, unsigned char* dst, int w,
    int h, int stride, const SvgParameters& parameters)
{
    if (!r || !image || !dst || w <= 0 || h <= 0)
        return;

    r->bitmap = dst;
    r->width = w;
    r->height = h;
    r->stride = stride;
    r->tx = tx;
    r->ty = ty;
    std::vector<int> rowMin((size_t)h, w), rowMax((size_t)h, -1);
    r->rowMin = rowMin.data();
    r->rowMax = rowMax.data();

    // The coverage row, followed by the row of span starts and ends (one longer).
    if (w > r->cscanline) {
        unsigned char* scanline = static_cast<unsigned char*>(std::realloc(r->scanline, (size_t)w * 2 + 1));
        if (!scanline) {
            r->bitmap = nullptr;
            return;
        }
        r->scanline = scanline;
        r->cscanline = w;
    }
    std::memset(r->scanline, 0, (size_t)w * 2 + 1);

    for (int i = 0; i < h; i++)
        std::memset(&dst[(std::ptrdiff_t)i * stride], 0, (size_t)w * 4);

    NSVGcachedPaint cache;
    for (NSVGshape* shape = image->shapes; shape; shape = shape->next) {
        if (!(shape->flags & NSVG_FLAGS_VISIBLE))
            continue;

        if (shape->fill.type != NSVG_PAINT_NONE) {
            nsvg__resetPool(r);
            r->freelist = nullptr;
            r->nedges = 0;

            nsvg__flattenShape(r, shape, scale);
            prepareEdges(r, tx, ty);
            nsvg__initPaint(&cache, &shape->fill, shape->opacity, parameters, shape);
            nsvg__rasterizeSortedEdges(r, tx, ty, scale, &cache, shape->fillRule);
        }
        if (shape->stroke.type != NSVG_PAINT_NONE && (shape->strokeWidth * scale) > 0.01f) {
            nsvg__resetPool(r);
            r->freelist = nullptr;
            r->nedges = 0;
            r->dashBudget = kMaxDashesPerShape;

            nsvg__flattenShapeStroke(r, shape, scale);
            prepareEdges(r, tx, ty);
            nsvg__initPaint(&cache, &shape->stroke, shape->opacity, parameters, shape);
            nsvg__rasterizeSortedEdges(r, tx, ty, scale, &cache, NSVG_FILLRULE_NONZERO);
        }
    }

    nsvg__unpremultiplyAlpha(dst, w, h, stride, r->rowMin, r->rowMax);

    r->bitmap = nullptr;
    r->width = 0;
    r->height = 0;
    r->stride = 0;
    r->rowMin = r->rowMax = nullptr;
}

} // namespace nano___
