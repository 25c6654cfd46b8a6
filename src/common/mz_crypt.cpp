#include "common/mz_crypt.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <new>

namespace {

const EVP_MD* digestOf(uint16_t algorithm)
{
    switch (algorithm) {
    case MZ_HASH_SHA224: return EVP_sha224();
    case MZ_HASH_SHA256: return EVP_sha256();
    case MZ_HASH_SHA384: return EVP_sha384();
    case MZ_HASH_SHA512: return EVP_sha512();
    default: return EVP_sha1();
    }
}

const char* digestName(uint16_t algorithm)
{
    switch (algorithm) {
    case MZ_HASH_SHA224: return "SHA224";
    case MZ_HASH_SHA256: return "SHA256";
    case MZ_HASH_SHA384: return "SHA384";
    case MZ_HASH_SHA512: return "SHA512";
    default: return "SHA1";
    }
}

struct Sha {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    uint16_t algorithm = MZ_HASH_SHA256;
    ~Sha() { EVP_MD_CTX_free(ctx); }
};

struct Aes {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int32_t mode = 0;
    ~Aes() { EVP_CIPHER_CTX_free(ctx); }
};

struct Hmac {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* ctx = nullptr;
    uint16_t algorithm = MZ_HASH_SHA1;
    ~Hmac()
    {
        EVP_MAC_CTX_free(ctx);
        EVP_MAC_free(mac);
    }
};

const EVP_CIPHER* cipherFor(int32_t keyLength, int32_t mode)
{
    switch (keyLength) {
    case 16: return mode ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24: return mode ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32: return mode ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default: return nullptr;
    }
}

int32_t setKey(void* handle, const void* key, int32_t keyLength, int encrypt)
{
    auto* a = static_cast<Aes*>(handle);
    const EVP_CIPHER* cipher = cipherFor(keyLength, a->mode);
    if (!a->ctx || !cipher)
        return -1;
    if (EVP_CipherInit_ex(a->ctx, cipher, nullptr, static_cast<const unsigned char*>(key), nullptr, encrypt) != 1)
        return -1;
    EVP_CIPHER_CTX_set_padding(a->ctx, 0);
    return 0;
}

int32_t transform(void* handle, uint8_t* buf, int32_t size)
{
    auto* a = static_cast<Aes*>(handle);
    size -= size % MZ_AES_BLOCK_SIZE;
    int out = 0;
    if (size <= 0)
        return 0;
    if (EVP_CipherUpdate(a->ctx, buf, &out, buf, size) != 1)
        return -1;
    return out;
}

} // namespace

int32_t mz_crypt_rand(uint8_t* buf, int32_t size)
{
    return RAND_bytes(buf, size) == 1 ? size : -1;
}

int32_t mz_crypt_pbkdf2(const uint8_t* password, int32_t password_length, const uint8_t* salt, int32_t salt_length,
                        int32_t iteration_count, uint8_t* key, int32_t key_length)
{
    int ok = PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password), password_length, salt, salt_length,
                               iteration_count, EVP_sha1(), key_length, key);
    return ok == 1 ? 0 : -1;
}

void* mz_crypt_sha_create(void)
{
    return new (std::nothrow) Sha;
}

void mz_crypt_sha_delete(void** handle)
{
    delete static_cast<Sha*>(*handle);
    *handle = nullptr;
}

void mz_crypt_sha_set_algorithm(void* handle, uint16_t algorithm)
{
    static_cast<Sha*>(handle)->algorithm = algorithm;
}

void mz_crypt_sha_reset(void* handle)
{
    EVP_MD_CTX_reset(static_cast<Sha*>(handle)->ctx);
}

int32_t mz_crypt_sha_begin(void* handle)
{
    auto* s = static_cast<Sha*>(handle);
    return EVP_DigestInit_ex(s->ctx, digestOf(s->algorithm), nullptr) == 1 ? 0 : -1;
}

int32_t mz_crypt_sha_update(void* handle, const void* buf, int32_t size)
{
    return EVP_DigestUpdate(static_cast<Sha*>(handle)->ctx, buf, static_cast<size_t>(size)) == 1 ? size : -1;
}

int32_t mz_crypt_sha_end(void* handle, uint8_t* digest, int32_t digest_size)
{
    auto* s = static_cast<Sha*>(handle);
    unsigned char full[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(s->ctx, full, &len) != 1 || digest_size < static_cast<int32_t>(len))
        return -1;
    memcpy(digest, full, len);
    return 0;
}

void* mz_crypt_aes_create(void)
{
    return new (std::nothrow) Aes;
}

void mz_crypt_aes_delete(void** handle)
{
    delete static_cast<Aes*>(*handle);
    *handle = nullptr;
}

void mz_crypt_aes_reset(void* handle)
{
    EVP_CIPHER_CTX_reset(static_cast<Aes*>(handle)->ctx);
}

void mz_crypt_aes_set_mode(void* handle, int32_t mode)
{
    static_cast<Aes*>(handle)->mode = mode;
}

int32_t mz_crypt_aes_set_encrypt_key(void* handle, const void* key, int32_t key_length)
{
    return setKey(handle, key, key_length, 1);
}

int32_t mz_crypt_aes_set_decrypt_key(void* handle, const void* key, int32_t key_length)
{
    return setKey(handle, key, key_length, 0);
}

int32_t mz_crypt_aes_encrypt(void* handle, uint8_t* buf, int32_t size)
{
    return transform(handle, buf, size);
}

int32_t mz_crypt_aes_encrypt_final(void* handle, uint8_t* buf, int32_t size)
{
    return transform(handle, buf, size);
}

int32_t mz_crypt_aes_decrypt(void* handle, uint8_t* buf, int32_t size)
{
    return transform(handle, buf, size);
}

int32_t mz_crypt_aes_decrypt_final(void* handle, uint8_t* buf, int32_t size)
{
    return transform(handle, buf, size);
}

void* mz_crypt_hmac_create(void)
{
    auto* h = new (std::nothrow) Hmac;
    if (h && !h->mac) {
        delete h;
        return nullptr;
    }
    return h;
}

void mz_crypt_hmac_delete(void** handle)
{
    delete static_cast<Hmac*>(*handle);
    *handle = nullptr;
}

void mz_crypt_hmac_reset(void* handle)
{
    auto* h = static_cast<Hmac*>(handle);
    EVP_MAC_CTX_free(h->ctx);
    h->ctx = nullptr;
}

void mz_crypt_hmac_set_algorithm(void* handle, uint16_t algorithm)
{
    static_cast<Hmac*>(handle)->algorithm = algorithm;
}

int32_t mz_crypt_hmac_init(void* handle, const void* key, int32_t key_length)
{
    auto* h = static_cast<Hmac*>(handle);
    mz_crypt_hmac_reset(h);
    h->ctx = EVP_MAC_CTX_new(h->mac);
    if (!h->ctx)
        return -1;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(digestName(h->algorithm)), 0),
        OSSL_PARAM_construct_end(),
    };
    return EVP_MAC_init(h->ctx, static_cast<const unsigned char*>(key), static_cast<size_t>(key_length), params) == 1
               ? 0
               : -1;
}

int32_t mz_crypt_hmac_update(void* handle, const void* buf, int32_t size)
{
    auto* h = static_cast<Hmac*>(handle);
    return EVP_MAC_update(h->ctx, static_cast<const unsigned char*>(buf), static_cast<size_t>(size)) == 1 ? size : -1;
}

int32_t mz_crypt_hmac_end(void* handle, uint8_t* digest, int32_t digest_size)
{
    auto* h = static_cast<Hmac*>(handle);
    unsigned char full[EVP_MAX_MD_SIZE];
    size_t len = 0;
    if (EVP_MAC_final(h->ctx, full, &len, sizeof full) != 1)
        return -1;
    memcpy(digest, full, len < static_cast<size_t>(digest_size) ? len : static_cast<size_t>(digest_size));
    return 0;
}

int32_t mz_crypt_hmac_copy(void* src_handle, void* target_handle)
{
    auto* s = static_cast<Hmac*>(src_handle);
    auto* t = static_cast<Hmac*>(target_handle);
    mz_crypt_hmac_reset(t);
    t->algorithm = s->algorithm;
    t->ctx = s->ctx ? EVP_MAC_CTX_dup(s->ctx) : nullptr;
    return !s->ctx || t->ctx ? 0 : -1;
}
