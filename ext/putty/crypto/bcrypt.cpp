// OpenSSH's bcrypt_pbkdf: a PBKDF2-like construction whose inner function
// hashes with SHA-512 and the salted Blowfish key schedule.
#include "putty/ssh.h"

static blowfish_context *bcrypt_setup(const uint8_t *key, int keybytes, const uint8_t *salt, int saltbytes)
{
    blowfish_context *ctx = blowfish_make_context();
    blowfish_initkey(ctx);
    blowfish_expandkey(ctx, key, (short)keybytes, salt, (short)saltbytes);
    // The expensive part: alternate expansions by salt and by key.
    for (int i = 0; i < 64; i++) {
        blowfish_expandkey(ctx, salt, (short)saltbytes, nullptr, 0);
        blowfish_expandkey(ctx, key, (short)keybytes, nullptr, 0);
    }
    return ctx;
}

static void bcrypt_hash(const uint8_t *key, int keybytes, const uint8_t *salt, int saltbytes, uint8_t output[32])
{
    blowfish_context *ctx = bcrypt_setup(key, keybytes, salt, saltbytes);
    // "OxychromaticBlowfishSwatDynamite" with each 4-byte group reversed, so
    // that little-endian halves read the text's big-endian words.
    memcpy(output, "cyxOmorhcitawolBhsiftawSanyDetim", 32);
    for (int i = 0; i < 64; i++)
        blowfish_lsb_encrypt_ecb(output, 32, ctx);
    blowfish_free_context(ctx);
}

static void bcrypt_genblock(int counter, const uint8_t hashed_passphrase[64], const uint8_t *salt,
                            int saltbytes, uint8_t output[32])
{
    uint8_t hashed_salt[64];
    ssh_hash *h = ssh_hash_new(&ssh_sha512);
    put_data(h, salt, (size_t)saltbytes);
    if (counter)
        put_uint32(h, (unsigned long)counter);
    ssh_hash_final(h, hashed_salt);
    bcrypt_hash(hashed_passphrase, 64, hashed_salt, 64, output);
    smemclr(hashed_salt, sizeof(hashed_salt));
}

bool openssh_bcrypt(ptrlen passphrase, ptrlen salt, int rounds, unsigned char *out, int outbytes)
{
    // With no rounds the accumulators would stay zero and the "derived" key
    // would be all zeros whatever the passphrase.
    if (rounds < 1) {
        if (outbytes > 0)
            memset(out, 0, (size_t)outbytes);
        return false;
    }

    uint8_t hashed_passphrase[64];
    hash_simple(&ssh_sha512, passphrase, hashed_passphrase);

    const int stride = (outbytes + 31) / 32;
    for (int r = 0; r < stride; r++) {
        uint8_t outblock[32], block[32];
        memset(outblock, 0, sizeof(outblock));
        const uint8_t *thissalt = (const uint8_t *)salt.ptr;
        int thissaltbytes = (int)salt.len;
        for (int round = 0; round < rounds; round++) {
            bcrypt_genblock(round == 0 ? r + 1 : 0, hashed_passphrase, thissalt, thissaltbytes, block);
            for (int i = 0; i < 32; i++)
                outblock[i] ^= block[i];
            // Later rounds hash the previous result, without the counter.
            thissalt = block;
            thissaltbytes = 32;
        }
        for (int i = 0; i < 32; i++) {
            int pos = r + i * stride;
            if (pos >= outbytes)
                break;
            out[pos] = outblock[i];
        }
        smemclr(outblock, sizeof(outblock));
        smemclr(block, sizeof(block));
    }
    smemclr(hashed_passphrase, sizeof(hashed_passphrase));
    return true;
}
