#include "common/aes_common.h"

#include "common/aes_putty.h"

#include "adt/adt_log.h"

#include <climits>

void decryptAES(unsigned char* key, adt::MemoryBuffer& content)
{
    if (content.Size() & 0xFF)
        adt::WriteLog(adt::Err, "decryptAES: the content isn't a multiple of 256.");
    if (content.Size() > static_cast<size_t>(INT_MAX)) {
        // One chain of blocks is limited to a 32-bit length.
        adt::WriteLog(adt::Err, "decryptAES: the content is too large.");
        return;
    }
    putty_aes_decrypt(reinterpret_cast<const char*>(key), reinterpret_cast<char*>(content.Data()),
                      static_cast<int>(content.Size()));
}
