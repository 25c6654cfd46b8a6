// HVIF files handed in by scripts: a conversion that succeeds must give text
// that reads back, and the scene must paint.
#include "common/hvif2kvit.h"
#include "common/kvit_renderer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    adt::MemoryBuffer buf;
    buf.Assign(data, size);
    adt::LongString text;
    if (!hvif2kvit(buf, text))
        return 0;
    KVITRenderer scene;
    if (!scene.parse(adt::StringView(text.c_str(), (size_t)text.Length())))
        std::abort();
    std::vector<unsigned char> px(24 * 24 * 4);
    scene.renderRGBA(px.data(), 24, 24 * 4);
    return 0;
}
