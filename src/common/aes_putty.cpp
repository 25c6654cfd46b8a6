#include "common/aes_putty.h"

#include "putty/ssh.h"

const unsigned char kContentProtectionIv[16] = {0x56, 0x65, 0x6C, 0x74, 0x2D, 0x73, 0x63, 0x68,
                                                0x65, 0x6D, 0x65, 0x2D, 0x69, 0x76, 0x30, 0x31};

void putty_aes_decrypt(const char* key, char* data, int length)
{
    int whole = length > 0 ? length & ~15 : 0;
    if (whole)
        aes256_decrypt_pubkey(key, kContentProtectionIv, data, whole);
}
