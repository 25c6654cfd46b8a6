#pragma once
// Cryptographic primitives of the ZIP encryption, with the function names of
// the minizip-ng crypto interface, over OpenSSL. Results: 0 on success,
// a negative value on failure.
#include <cstdint>

#define MZ_HASH_SHA1 20
#define MZ_HASH_SHA224 28
#define MZ_HASH_SHA256 32
#define MZ_HASH_SHA384 48
#define MZ_HASH_SHA512 64
#define MZ_AES_BLOCK_SIZE 16

int32_t mz_crypt_rand(uint8_t* buf, int32_t size);
int32_t mz_crypt_pbkdf2(const uint8_t* password, int32_t password_length, const uint8_t* salt, int32_t salt_length,
                        int32_t iteration_count, uint8_t* key, int32_t key_length);

void* mz_crypt_sha_create(void);
void mz_crypt_sha_delete(void** handle);
void mz_crypt_sha_set_algorithm(void* handle, uint16_t algorithm);
void mz_crypt_sha_reset(void* handle);
int32_t mz_crypt_sha_begin(void* handle);
int32_t mz_crypt_sha_update(void* handle, const void* buf, int32_t size);
int32_t mz_crypt_sha_end(void* handle, uint8_t* digest, int32_t digest_size);

void* mz_crypt_aes_create(void);
void mz_crypt_aes_delete(void** handle);
void mz_crypt_aes_reset(void* handle);
// Modes: 0 ECB (block by block), 1 CBC.
void mz_crypt_aes_set_mode(void* handle, int32_t mode);
int32_t mz_crypt_aes_set_encrypt_key(void* handle, const void* key, int32_t key_length);
int32_t mz_crypt_aes_set_decrypt_key(void* handle, const void* key, int32_t key_length);
// Transforms whole blocks in place; returns the size done.
int32_t mz_crypt_aes_encrypt(void* handle, uint8_t* buf, int32_t size);
int32_t mz_crypt_aes_encrypt_final(void* handle, uint8_t* buf, int32_t size);
int32_t mz_crypt_aes_decrypt(void* handle, uint8_t* buf, int32_t size);
int32_t mz_crypt_aes_decrypt_final(void* handle, uint8_t* buf, int32_t size);

void* mz_crypt_hmac_create(void);
void mz_crypt_hmac_delete(void** handle);
void mz_crypt_hmac_reset(void* handle);
void mz_crypt_hmac_set_algorithm(void* handle, uint16_t algorithm);
int32_t mz_crypt_hmac_init(void* handle, const void* key, int32_t key_length);
int32_t mz_crypt_hmac_update(void* handle, const void* buf, int32_t size);
int32_t mz_crypt_hmac_end(void* handle, uint8_t* digest, int32_t digest_size);
int32_t mz_crypt_hmac_copy(void* src_handle, void* target_handle);
