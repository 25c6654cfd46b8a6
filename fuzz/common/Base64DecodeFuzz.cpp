// Arbitrary text through the Base64 decoder; whatever decodes must encode
// back to the alphabet characters that were read.
#include "common/Base64.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    adt::MemoryBuffer decoded;
    DecodeBase64(text, static_cast<int>(size), decoded);

    std::string alphabet;
    for (size_t i = 0; i < size; ++i)
        if (Base64RevMap(data[i]) != 255)
            alphabet += text[i];
    if (decoded.Size() != alphabet.size() * 6 / 8)
        std::abort();
    adt::LongString encoded;
    EncodeBase64(decoded, encoded);
    // Whole groups of four come back unchanged.
    size_t whole = alphabet.size() / 4 * 4;
    if (alphabet.compare(0, whole, encoded.c_str(), whole) != 0)
        std::abort();
    return 0;
}
