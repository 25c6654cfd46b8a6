// Records of the symmetric algorithms: hashes, MACs, ciphers, and the key
// derivations built on them. Every algorithm is a constant record of
// operations and data; an object holds a pointer to the record that
// implements it, embedded in a context the implementation allocates.
#pragma once

#include "putty/misc.h"

// ===================================================================
// Hashes

struct ssh_hash {
    const ssh_hashalg *vt;
    BinarySink_DELEGATE_IMPLEMENTATION;
};

struct ssh_hashalg {
    // Selector records fill only new_; it returns an object of the chosen
    // implementation, whose vt is that implementation's record.
    ssh_hash *(*new_)(const ssh_hashalg *alg);
    void (*reset)(ssh_hash *);
    void (*copyfrom)(ssh_hash *dest, ssh_hash *src);
    void (*digest)(ssh_hash *, unsigned char *);  // consumes the state
    void (*free)(ssh_hash *);
    size_t hlen;      // digest length in bytes
    size_t blocklen;  // HMAC block length; 0 where HMAC cannot be used
    const char *text_basename;
    const char *annotation;
    const char *text_name;
    const void *extra;
};

typedef ssh_hashalg hash_vtable;
typedef ssh_hash hash_object;

static inline ssh_hash *ssh_hash_new(const ssh_hashalg *alg)
{
    ssh_hash *h = alg->new_(alg);
    if (h)
        h->vt->reset(h);
    return h;
}
static inline ssh_hash *ssh_hash_copy(ssh_hash *orig)
{
    ssh_hash *h = orig->vt->new_(orig->vt);
    h->vt->copyfrom(h, orig);
    return h;
}
static inline void ssh_hash_digest(ssh_hash *h, unsigned char *out) { h->vt->digest(h, out); }
static inline void ssh_hash_free(ssh_hash *h) { h->vt->free(h); }
static inline const ssh_hashalg *ssh_hash_alg(ssh_hash *h) { return h->vt; }
static inline void ssh_hash_reset(ssh_hash *h) { h->vt->reset(h); }
static inline void ssh_hash_copyfrom(ssh_hash *dest, ssh_hash *src) { dest->vt->copyfrom(dest, src); }
static inline void ssh_hash_final(ssh_hash *h, unsigned char *out)
{
    h->vt->digest(h, out);
    h->vt->free(h);
}
static inline void ssh_hash_digest_nondestructive(ssh_hash *h, unsigned char *out)
{
    ssh_hash_final(ssh_hash_copy(h), out);
}

void hash_simple(const ssh_hashalg *alg, ptrlen data, void *output);

// Implementation data of the SHA software records and their selectors.
struct hash_availability_cache {
    bool check_done;
    bool is_available;
};
struct sha_impl_extra {
    const uint64_t *initial_state;  // SHA-512 family only
    bool (*check_available)(void);
    hash_availability_cache *cache;
};
struct sha_selector_extra {
    const ssh_hashalg *const *candidates;  // null-terminated, best first
};

extern const ssh_hashalg ssh_md5;
extern const ssh_hashalg ssh_sha1;
extern const ssh_hashalg ssh_sha1_sw;
extern const ssh_hashalg ssh_sha256;
extern const ssh_hashalg ssh_sha256_sw;
extern const ssh_hashalg ssh_sha256_ni;
extern const ssh_hashalg ssh_sha384;
extern const ssh_hashalg ssh_sha384_sw;
extern const ssh_hashalg ssh_sha512;
extern const ssh_hashalg ssh_sha512_sw;
extern const ssh_hashalg ssh_shake256_114bytes;
extern const ssh_hashalg ssh_blake2b;

// BLAKE2b of a digest length up to 64, ready for input. Its record is
// ssh_blake2b whatever the length.
ssh_hash *blake2b_new_general(unsigned hashlen);

// The MD5 compression core on its own, for callers that keep their own
// interface around it.
struct MD5Core {
    uint32_t h[4];
    unsigned char block[64];
    size_t used;
    uint64_t len;
};
void md5_core_init(MD5Core *s);
void md5_core_update(MD5Core *s, const void *data, size_t len);
void md5_core_final(MD5Core *s, unsigned char out[16]);  // wipes s

// ===================================================================
// MACs

struct ssh2_mac {
    const ssh2_macalg *vt;
    BinarySink_DELEGATE_IMPLEMENTATION;
};

struct ssh2_macalg {
    ssh2_mac *(*new_)(const ssh2_macalg *alg, cipher_object *cipher);
    void (*free)(ssh2_mac *);
    void (*setkey)(ssh2_mac *, ptrlen key);
    void (*start)(ssh2_mac *);
    void (*genresult)(ssh2_mac *, unsigned char *);
    void (*next_message)(ssh2_mac *);
    const char *(*text_name)(ssh2_mac *);
    const char *name;
    const char *etm_name;
    int len;
    int keylen;
    const void *extra;
};

typedef ssh2_macalg mac_vtable;
typedef ssh2_mac mac_object;

static inline ssh2_mac *ssh2_mac_new(const ssh2_macalg *alg, cipher_object *cipher)
{
    return alg->new_(alg, cipher);
}
static inline void ssh2_mac_free(ssh2_mac *m) { m->vt->free(m); }
static inline void ssh2_mac_setkey(ssh2_mac *m, ptrlen key) { m->vt->setkey(m, key); }
static inline void ssh2_mac_start(ssh2_mac *m) { m->vt->start(m); }
static inline void ssh2_mac_genresult(ssh2_mac *m, unsigned char *out) { m->vt->genresult(m, out); }
static inline void ssh2_mac_next_message(ssh2_mac *m) { m->vt->next_message(m); }
static inline const char *ssh2_mac_text_name(ssh2_mac *m) { return m->vt->text_name(m); }
static inline const ssh2_macalg *ssh2_mac_alg(ssh2_mac *m) { return m->vt; }

void nullmac_next_message(ssh2_mac *m);

struct hmac_extra {
    const ssh_hashalg *hashalg_base;
    const char *suffix;
    const char *annotation;
};

extern const ssh2_macalg ssh_hmac_sha1;
extern const ssh2_macalg ssh_hmac_sha256;
extern const ssh2_macalg ssh2_poly1305;
extern const ssh2_macalg ssh2_aesgcm_mac;

// HMAC over any hash with a block length; the record lives inside the object.
ssh2_mac *hmac_new_from_hash(const ssh_hashalg *hash);

// ===================================================================
// Ciphers

struct cipher_object {
    const cipher_vtable *vtable;
};

enum {
    CIPHER_IS_CBC = 1,
    CIPHER_SEPARATE_LENGTH = 2,
};

struct cipher_vtable {
    cipher_object *(*create)(const cipher_vtable *alg);
    void (*destroy)(cipher_object *);
    void (*setiv)(cipher_object *, const void *iv);
    void (*setkey)(cipher_object *, const void *key);
    void (*encrypt)(cipher_object *, void *blk, int len);
    void (*decrypt)(cipher_object *, void *blk, int len);
    void (*encrypt_length)(cipher_object *, void *blk, int len, uint64_t seq);
    void (*decrypt_length)(cipher_object *, void *blk, int len, uint64_t seq);
    void (*next_message)(cipher_object *);
    const char *protocol_name;
    int block_size;
    int real_key_bits;
    int padded_key_bytes;
    unsigned flags;
    const char *text_name;
    const ssh2_macalg *required_mac;
    const void *extra;
};

typedef cipher_vtable ssh_cipheralg;
typedef cipher_object ssh_cipher;

struct cipher_list {
    int count;
    const cipher_vtable *const *list;
};

static inline cipher_object *ssh_cipher_new(const cipher_vtable *alg) { return alg->create(alg); }
static inline void ssh_cipher_free(cipher_object *c) { c->vtable->destroy(c); }
static inline void ssh_cipher_setiv(cipher_object *c, const void *iv) { c->vtable->setiv(c, iv); }
static inline void ssh_cipher_setkey(cipher_object *c, const void *key) { c->vtable->setkey(c, key); }
static inline void ssh_cipher_encrypt(cipher_object *c, void *blk, int len)
{
    c->vtable->encrypt(c, blk, len);
}
static inline void ssh_cipher_decrypt(cipher_object *c, void *blk, int len)
{
    c->vtable->decrypt(c, blk, len);
}
static inline void ssh_cipher_encrypt_length(cipher_object *c, void *blk, int len, uint64_t seq)
{
    c->vtable->encrypt_length(c, blk, len, seq);
}
static inline void ssh_cipher_decrypt_length(cipher_object *c, void *blk, int len, uint64_t seq)
{
    c->vtable->decrypt_length(c, blk, len, seq);
}
static inline void ssh_cipher_next_message(cipher_object *c) { c->vtable->next_message(c); }
static inline const cipher_vtable *ssh_cipher_alg(cipher_object *c) { return c->vtable; }

void nullcipher_next_message(cipher_object *c);

// AES implementation data.
struct aes_availability_cache {
    bool known;
    bool available;
};
struct aes_impl_extra {
    bool (*check_available)(void);
    aes_availability_cache *cache;
    void (*encrypt_ecb_block)(cipher_object *, void *blk);
};

extern const cipher_vtable ssh_aes128_cbc, ssh_aes192_cbc, ssh_aes256_cbc, ssh_rijndael_lysator;
extern const cipher_vtable ssh_aes128_sdctr, ssh_aes192_sdctr, ssh_aes256_sdctr;
extern const cipher_vtable ssh_aes128_gcm, ssh_aes192_gcm, ssh_aes256_gcm;
extern const cipher_vtable ssh_aes128_cbc_sw, ssh_aes192_cbc_sw, ssh_aes256_cbc_sw;
extern const cipher_vtable ssh_aes128_sdctr_sw, ssh_aes192_sdctr_sw, ssh_aes256_sdctr_sw;
extern const cipher_vtable ssh_aes128_gcm_sw, ssh_aes192_gcm_sw, ssh_aes256_gcm_sw;
extern const cipher_vtable ssh_arcfour128_ssh2, ssh_arcfour256_ssh2;
extern const cipher_vtable ssh2_chacha20_poly1305;
extern const cipher_vtable ssh_blowfish_ssh2_ctr, ssh_blowfish_ssh2, ssh_blowfish_ssh1;
extern const cipher_vtable ssh_des, ssh_des_sshcom_ssh2;
extern const cipher_vtable ssh_3des_ssh2, ssh_3des_ssh2_ctr, ssh_3des_ssh1;

extern const cipher_list ssh2_aes, ssh2_aesgcm, ssh2_arcfour, ssh2_ccp;
extern const cipher_list ssh2_blowfish, ssh2_des, ssh2_3des;

// Whole-buffer AES-256-CBC of key files and protected content; len must be
// a multiple of 16.
void aes256_encrypt_pubkey(const void *key, const void *iv, void *blk, int len);
void aes256_decrypt_pubkey(const void *key, const void *iv, void *blk, int len);

// Triple DES of SSH-1 key files (16-byte key, K3 = K1, zero IV) and of PEM
// keys (24-byte key, 8-byte IV).
void des3_decrypt_pubkey(const void *key, void *blk, int len);
void des3_encrypt_pubkey(const void *key, void *blk, int len);
void des3_decrypt_pubkey_ossh(const void *key, const void *iv, void *blk, int len);
void des3_encrypt_pubkey_ossh(const void *key, const void *iv, void *blk, int len);

// ===================================================================
// CRC-32 (reflected 0xEDB88320), table-free.

uint32_t crc32_update(uint32_t crc, const void *data, size_t len);
uint32_t crc32_ssh1(const void *data, size_t len);
uint32_t crc32_rfc1662(const void *data, size_t len);

// ===================================================================
// Key derivation

enum Argon2Flavour { Argon2d = 0, Argon2i = 1, Argon2id = 2 };

// Appends taglen bytes of Argon2 (version 0x13) to out. Parameters outside
// argon2_check_params are refused before anything is allocated: the result
// is then false and out is left as it was.
[[nodiscard]] bool argon2(Argon2Flavour flavour, uint32_t mem, uint32_t passes, uint32_t parallel,
                          uint32_t taglen, ptrlen P, ptrlen S, ptrlen K, ptrlen X, strbuf *out);
// Picks a pass count that takes at least 'milliseconds', leaving its tag in out.
[[nodiscard]] bool argon2_choose_passes(Argon2Flavour flavour, uint32_t mem, uint32_t milliseconds,
                                        uint32_t *passes, uint32_t parallel, uint32_t taglen,
                                        ptrlen P, ptrlen S, ptrlen K, ptrlen X, strbuf *out);
// The variable-length hash H'.
strbuf *argon2_long_hash(unsigned length, ptrlen data);

// Parameters as read from a key file: null when acceptable, else the reason.
// Memory is capped (ARGON2_MAX_MEMORY_KIB) so a file cannot make the client
// allocate without bound; the rest are the limits of the algorithm itself
// (at least one lane, at most 2^24 - 1; memory of 8 KiB per lane or more;
// at least one pass; a tag of at least 4 bytes).
#define ARGON2_MAX_MEMORY_KIB (1024u * 1024u)
const char *argon2_check_params(uint32_t mem, uint32_t passes, uint32_t parallel, uint32_t taglen);

// OpenSSH's bcrypt_pbkdf. A round count below 1 is refused: the result is
// false and out is zeroed.
[[nodiscard]] bool openssh_bcrypt(ptrlen passphrase, ptrlen salt, int rounds, unsigned char *out,
                                  int outbytes);

// Blowfish key-schedule primitives driven by bcrypt.
struct blowfish_context;
blowfish_context *blowfish_make_context(void);
void blowfish_free_context(blowfish_context *ctx);
void blowfish_initkey(blowfish_context *ctx);
void blowfish_expandkey(blowfish_context *ctx, const void *key, short keybytes, const void *salt,
                        short saltbytes);
void blowfish_lsb_encrypt_ecb(void *blk, int len, blowfish_context *ctx);
