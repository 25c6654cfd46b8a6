// Arbitrary bytes as a device-independent bitmap from the clipboard: whatever is accepted
// must become a BMP file whose sizes agree with what was copied out of the item.
#include "core/ProxyClipboard.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    adt::MemoryBuffer out;
    if (!core::dibToBmp(data, size, out)) {
        if (!out.IsEmpty())
            std::abort();
        return 0;
    }
    const unsigned char* bmp = out.Data();
    uint32_t fileSize, offset, headerSize;
    std::memcpy(&fileSize, bmp + 2, 4);
    std::memcpy(&offset, bmp + 10, 4);
    std::memcpy(&headerSize, bmp + 14, 4);
    if (bmp[0] != 'B' || bmp[1] != 'M' || fileSize != out.Size() || offset > fileSize || headerSize < 40 ||
        out.Size() - 14 > size)
        std::abort();
    return 0;
}
