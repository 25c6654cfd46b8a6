#include "common/sec_md5c.h"

#include "adt/adt_assert.h"

#include <cstring>

void MD5Init(MD5_CTX* context)
{
    md5_core_init(&context->core);
}

void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int length)
{
    if (length)
        md5_core_update(&context->core, input, length);
}

void MD5Final(unsigned char digest[16], MD5_CTX* context)
{
    md5_core_final(&context->core, digest);
    std::memset(context, 0, sizeof *context);
}

void MD5Transform(uint32_t state[4], const unsigned char block[64])
{
    // A fresh core holding the given chaining words compresses exactly one block when it is
    // fed 64 bytes; its length counter is not used afterwards.
    MD5Core core;
    md5_core_init(&core);
    std::memcpy(core.h, state, sizeof core.h);
    md5_core_update(&core, block, 64);
    std::memcpy(state, core.h, sizeof core.h);
    std::memset(&core, 0, sizeof core);
}

namespace security {

void MD5HashToHex(const unsigned char* hash, unsigned char* out, unsigned long bufSize)
{
    ADT_ASSERT(bufSize >= MD5_HASH_LEN * 2);
    static const char digits[] = "0123456789abcdef";
    for (unsigned i = 0; i < MD5_HASH_LEN; ++i) {
        out[2 * i] = static_cast<unsigned char>(digits[hash[i] >> 4]);
        out[2 * i + 1] = static_cast<unsigned char>(digits[hash[i] & 15]);
    }
}

} // namespace security
