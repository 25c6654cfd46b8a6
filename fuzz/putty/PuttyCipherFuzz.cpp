// Every cipher record over fuzzer-chosen keys, IVs, data and call splits:
// decryption restores the data, and a split run equals one call. Every hash
// fed in pieces equals the one-shot digest.
#include "putty/ssh.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond))                                                                               \
            abort();                                                                               \
    } while (0)

static const cipher_vtable *const ciphers[] = {
    &ssh_aes128_cbc, &ssh_aes192_sdctr, &ssh_aes256_cbc, &ssh_aes256_sdctr, &ssh_aes128_gcm,
    &ssh_arcfour128_ssh2, &ssh2_chacha20_poly1305, &ssh_blowfish_ssh2, &ssh_blowfish_ssh2_ctr,
    &ssh_blowfish_ssh1, &ssh_des, &ssh_3des_ssh2, &ssh_3des_ssh2_ctr, &ssh_3des_ssh1,
};
static const ssh_hashalg *const hashes[] = {
    &ssh_md5, &ssh_sha1, &ssh_sha256, &ssh_sha384, &ssh_sha512, &ssh_shake256_114bytes, &ssh_blake2b,
};

static void crypt(const cipher_vtable *alg, const uint8_t *key, const uint8_t *iv, std::vector<uint8_t> &buf,
                  size_t split, bool encrypt)
{
    cipher_object *c = ssh_cipher_new(alg);
    ssh_cipher_setkey(c, key);
    ssh_cipher_setiv(c, iv);
    auto op = encrypt ? c->vtable->encrypt : c->vtable->decrypt;
    op(c, buf.data(), (int)split);
    op(c, buf.data() + split, (int)(buf.size() - split));
    ssh_cipher_free(c);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 64 + 16 + 2)
        return 0;
    const uint8_t *key = data, *iv = data + 64;
    const unsigned which = data[80], splitSel = data[81];
    const uint8_t *msg = data + 82;
    const size_t msglen = size - 82;

    const cipher_vtable *alg = ciphers[which % (sizeof(ciphers) / sizeof(*ciphers))];
    size_t bs = (size_t)alg->block_size;
    size_t len = msglen / bs * bs;
    if (len > 0) {
        std::vector<uint8_t> plain(msg, msg + len);
        size_t split = (splitSel * bs) % (len + bs);
        if (split > len)
            split = len;
        std::vector<uint8_t> whole = plain, parts = plain;
        crypt(alg, key, iv, whole, len, true);
        crypt(alg, key, iv, parts, split, true);
        CHECK(whole == parts);
        crypt(alg, key, iv, whole, split, false);
        CHECK(whole == plain);
    }

    const ssh_hashalg *h = hashes[which % (sizeof(hashes) / sizeof(*hashes))];
    std::vector<uint8_t> one(h->hlen), pieces(h->hlen);
    hash_simple(h, make_ptrlen(msg, msglen), one.data());
    ssh_hash *hh = ssh_hash_new(h);
    size_t cut = msglen ? splitSel % (msglen + 1) : 0;
    put_data(hh, msg, cut);
    put_data(hh, msg + cut, msglen - cut);
    ssh_hash_final(hh, pieces.data());
    CHECK(one == pieces);
    return 0;
}
