// ICO bytes as the server, disk folders and scripts give them: validity and
// warnings, every entry decoded with and without greying, surfaces and PNG.
#include <stdint.h>

#include "global_image_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IconDef def{0, data, size, nullptr, 0};
    adt::StringBuffer problems;
    if (!isIcoIconFormat(def, &problems)) return 0;
    int count = data[4] | (data[5] << 8);
    for (int i = 0; i < count && i < 16; i++) {
        const uint8_t* e = data + 6 + 16 * i;
        int edge = e[0] ? e[0] : 256;
        adt::MemoryBuffer px;
        iconDefToPixelsUnchecked(def, nullptr, edge, px, DefaultParameters, (i & 1) != 0);
        ICONDIRENTRY entry;
        if (entryFromIconDefUnchecked(def, edge, entry)) {
            adt::MemoryBuffer raw;
            getIconRawPixels(def, entry, raw, false);
        }
    }
    adt::MemoryBuffer bytes, pixels, png;
    bytes.Assign(data, size);
    for (int want : {16, 256, -1}) createSurfaceFromIcon(bytes, pixels, want);
    tools::iconToPng(bytes, png, 16);
    return 0;
}
