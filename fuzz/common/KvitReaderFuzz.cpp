// KVIT text from scripts: read it into a scene and paint it at two sizes.
#include "common/kvit_renderer.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KVITRenderer scene;
    scene.parse(adt::StringView(reinterpret_cast<const char*>(data), size));
    for (unsigned side : { 16u, 33u }) {
        std::vector<unsigned char> px((size_t)side * side * 4);
        scene.renderRGBA(px.data(), side, (int)side * 4);
    }
    return 0;
}
