#include "common/svg_renderer.h"

#include "common/nanosvg.h"
#include "common/nanosvgrast.h"

#include "adt/adt_assert.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Larger targets are no icon; their byte counts would overflow the
// rasteriser's integer row arithmetic.
constexpr unsigned kMaxSide = 1u << 15;

class SvgImage {
public:
    SvgImage() = default;
    ~SvgImage() { reset(nullptr); }
    SvgImage(const SvgImage&) = delete;
    SvgImage& operator=(const SvgImage&) = delete;

    void reset(nano___::NSVGimage* image)
    {
        nano___::nsvgDelete(_image);
        _image = image;
    }
    bool isEmpty() const { return _image == nullptr; }
    nano___::NSVGimage* operator->() const
    {
        ADT_ASSERT(_image);
        return _image;
    }
    nano___::NSVGimage* get() const
    {
        ADT_ASSERT(_image);
        return _image;
    }

private:
    nano___::NSVGimage* _image = nullptr;
};

// The parser writes NUL bytes into its text. The string's buffer may be
// shared with other strings, so it always reads a private copy.
nano___::NSVGimage* parsePrivateCopy(const adt::LongString& text)
{
    size_t n = (size_t)text.Length();
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.c_str(), n);
    copy[n] = 0;
    nano___::NSVGimage* image = nano___::nsvgParse(copy, "px", 96.0f);
    std::free(copy);
    return image;
}

void clearRows(unsigned char* dst, unsigned width, unsigned height, int stride)
{
    for (unsigned y = 0; y < height; ++y)
        std::memset(dst + (std::ptrdiff_t)y * stride, 0, (size_t)width * 4);
}

bool draw(nano___::NSVGimage* image, unsigned char* dst, unsigned width, unsigned height, int stride,
    const SvgParameters& parameters)
{
    if (!dst || width > kMaxSide || height > kMaxSide)
        return false;
    nano___::NSVGrasterizer* r = nano___::nsvgCreateRasterizer();
    if (!r)
        return false;
    float scale = image->height > (float)height ? (float)height / image->height : (float)width / image->width;
    // No finite scale (an image without width): an empty picture.
    if (std::isfinite(scale))
        nano___::nsvgRasterize(r, image, 0, 0, scale, dst, (int)width, (int)height, stride, parameters);
    else
        clearRows(dst, width, height, stride);
    nano___::nsvgDeleteRasterizer(r);
    return true;
}

} // namespace

bool isSvgContent(const unsigned char* data, unsigned long size)
{
    if (!data)
        return false;
    unsigned long n = size < 32 ? size : 32;
    for (unsigned long i = 0; i + 4 <= n; ++i)
        if (std::memcmp(data + i, "<svg", 4) == 0)
            return true;
    return false;
}

bool renderSVG(adt::LongString&& text, unsigned char* dst, unsigned width, unsigned height, int stride)
{
    SvgImage image;
    image.reset(parsePrivateCopy(text));
    if (image.isEmpty())
        return false;
    return draw(image.get(), dst, width, height, stride, DefaultParameters);
}

struct SvgIcon::Internal {
    SvgImage image;
};

SvgIcon::SvgIcon() : internal(new Internal) {}

SvgIcon::~SvgIcon() = default;

bool SvgIcon::parse(adt::LongString&& text)
{
    ADT_ASSERT(internal);
    internal->image.reset(nullptr);
    internal->image.reset(parsePrivateCopy(text));
    return !internal->image.isEmpty();
}

bool SvgIcon::renderABGR(unsigned char* dst, unsigned width, unsigned height, int stride, const SvgParameters& parameters)
{
    ADT_ASSERT(internal);
    if (internal->image.isEmpty())
        return false;
    return draw(internal->image.get(), dst, width, height, stride, parameters);
}
