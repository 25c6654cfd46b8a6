#include "common/aes_putty.h"

#include "putty/ssh.h"

// Protected content is encrypted elsewhere with an all-zero vector; both sides must agree.
const unsigned char kContentProtectionIv[16] = {};

void putty_aes_decrypt(const char* key, char* data, int length)
{
    int whole = length > 0 ? length & ~15 : 0;
    if (whole)
        aes256_decrypt_pubkey(key, kContentProtectionIv, data, whole);
}
