// AES selector records, the negotiable lists, and the whole-buffer helpers
// of key files and protected content.
#include "aes.h"

#include <cassert>

cipher_object *aes_select(const cipher_vtable *alg);

static const cipher_vtable *const ssh_aes128_cbc_candidates[] = {&ssh_aes128_cbc_sw, nullptr};
static const cipher_vtable *const ssh_aes192_cbc_candidates[] = {&ssh_aes192_cbc_sw, nullptr};
static const cipher_vtable *const ssh_aes256_cbc_candidates[] = {&ssh_aes256_cbc_sw, nullptr};
static const cipher_vtable *const ssh_aes128_sdctr_candidates[] = {&ssh_aes128_sdctr_sw, nullptr};
static const cipher_vtable *const ssh_aes192_sdctr_candidates[] = {&ssh_aes192_sdctr_sw, nullptr};
static const cipher_vtable *const ssh_aes256_sdctr_candidates[] = {&ssh_aes256_sdctr_sw, nullptr};
static const cipher_vtable *const ssh_aes128_gcm_candidates[] = {&ssh_aes128_gcm_sw, nullptr};
static const cipher_vtable *const ssh_aes192_gcm_candidates[] = {&ssh_aes192_gcm_sw, nullptr};
static const cipher_vtable *const ssh_aes256_gcm_candidates[] = {&ssh_aes256_gcm_sw, nullptr};

#define AES_SELECTOR(name, proto, bits, flg, text, mac, cands)                                     \
    const cipher_vtable name = {                                                                   \
        .create = aes_select,                                                                      \
        .destroy = nullptr,                                                                        \
        .setiv = nullptr,                                                                          \
        .setkey = nullptr,                                                                         \
        .encrypt = nullptr,                                                                        \
        .decrypt = nullptr,                                                                        \
        .encrypt_length = nullptr,                                                                 \
        .decrypt_length = nullptr,                                                                 \
        .next_message = nullptr,                                                                   \
        .protocol_name = proto,                                                                    \
        .block_size = 16,                                                                          \
        .real_key_bits = bits,                                                                     \
        .padded_key_bytes = bits / 8,                                                              \
        .flags = flg,                                                                              \
        .text_name = text,                                                                         \
        .required_mac = mac,                                                                       \
        .extra = cands,                                                                            \
    };

AES_SELECTOR(ssh_aes128_cbc, "aes128-cbc", 128, CIPHER_IS_CBC, "AES-128 CBC (dummy selector vtable)",
             nullptr, ssh_aes128_cbc_candidates)
AES_SELECTOR(ssh_aes192_cbc, "aes192-cbc", 192, CIPHER_IS_CBC, "AES-192 CBC (dummy selector vtable)",
             nullptr, ssh_aes192_cbc_candidates)
AES_SELECTOR(ssh_aes256_cbc, "aes256-cbc", 256, CIPHER_IS_CBC, "AES-256 CBC (dummy selector vtable)",
             nullptr, ssh_aes256_cbc_candidates)
AES_SELECTOR(ssh_rijndael_lysator, "rijndael-cbc@lysator.liu.se", 256, CIPHER_IS_CBC,
             "AES-256 CBC (dummy selector vtable)", nullptr, ssh_aes256_cbc_candidates)
AES_SELECTOR(ssh_aes128_sdctr, "aes128-ctr", 128, 0, "AES-128 SDCTR (dummy selector vtable)", nullptr,
             ssh_aes128_sdctr_candidates)
AES_SELECTOR(ssh_aes192_sdctr, "aes192-ctr", 192, 0, "AES-192 SDCTR (dummy selector vtable)", nullptr,
             ssh_aes192_sdctr_candidates)
AES_SELECTOR(ssh_aes256_sdctr, "aes256-ctr", 256, 0, "AES-256 SDCTR (dummy selector vtable)", nullptr,
             ssh_aes256_sdctr_candidates)
AES_SELECTOR(ssh_aes128_gcm, "aes128-gcm@openssh.com", 128, CIPHER_SEPARATE_LENGTH,
             "AES-128 GCM (dummy selector vtable)", &ssh2_aesgcm_mac, ssh_aes128_gcm_candidates)
AES_SELECTOR(ssh_aes192_gcm, nullptr, 192, CIPHER_SEPARATE_LENGTH,
             "AES-192 GCM (dummy selector vtable)", &ssh2_aesgcm_mac, ssh_aes192_gcm_candidates)
AES_SELECTOR(ssh_aes256_gcm, "aes256-gcm@openssh.com", 256, CIPHER_SEPARATE_LENGTH,
             "AES-256 GCM (dummy selector vtable)", &ssh2_aesgcm_mac, ssh_aes256_gcm_candidates)

static const cipher_vtable *const aes_list[] = {
    &ssh_aes256_sdctr, &ssh_aes256_cbc, &ssh_rijndael_lysator, &ssh_aes192_sdctr,
    &ssh_aes192_cbc,   &ssh_aes128_sdctr, &ssh_aes128_cbc,
};
const cipher_list ssh2_aes = {lenof(aes_list), aes_list};

static const cipher_vtable *const aesgcm_list[] = {&ssh_aes128_gcm, &ssh_aes256_gcm};
const cipher_list ssh2_aesgcm = {lenof(aesgcm_list), aesgcm_list};

void aes256_encrypt_pubkey(const void *key, const void *iv, void *blk, int len)
{
    cipher_object *c = ssh_cipher_new(&ssh_aes256_cbc);
    ssh_cipher_setkey(c, key);
    ssh_cipher_setiv(c, iv);
    ssh_cipher_encrypt(c, blk, len);
    ssh_cipher_free(c);
}

void aes256_decrypt_pubkey(const void *key, const void *iv, void *blk, int len)
{
    cipher_object *c = ssh_cipher_new(&ssh_aes256_cbc);
    ssh_cipher_setkey(c, key);
    ssh_cipher_setiv(c, iv);
    ssh_cipher_decrypt(c, blk, len);
    ssh_cipher_free(c);
}
