// Internal declarations shared by the AES files.
#pragma once

#include "putty/ssh.h"

struct aes_sliced_key {
    uint64_t roundkeys_parallel[15][8];
    uint16_t roundkeys_serial[15][8];
    unsigned rounds;
};

void aes_sliced_key_setup(aes_sliced_key *sk, const void *key, size_t keybits);
void aes_sliced_e_serial(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk);
void aes_sliced_e_parallel(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk);
void aes_sliced_d_parallel(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk);
// The serial core's forms: 0 general registers, 1 AVX2, 2 AVX-512. The
// first gives the best this processor runs; the second caps the form used,
// so tests can reach each one.
unsigned aes_serial_forms(void);
void aes_serial_limit_form(unsigned limit);

extern const aes_impl_extra aes128_sw_extra, aes192_sw_extra, aes256_sw_extra;

// GHASH of associated data and ciphertext under a hash key (both padded to
// whole blocks, then the bit lengths), as GCM defines it.
void gcm_ghash(const uint8_t *hkey, ptrlen aad, ptrlen ct, uint8_t *out);
extern const ssh2_macalg ssh2_aesgcm_mac_sw;

// The wide bulk forms: aes_wide_blocks() blocks per call (0 when the
// processor has neither AVX2 nor AVX-512), with the keys in their layout.
unsigned aes_wide_blocks(void);
// Caps the width (32, 16, or 0 for none), so tests can reach every form
// this processor runs.
void aes_wide_limit_blocks(unsigned limit);
void aes_wide_key_setup(uint8_t (*rk_wide)[8][16], const aes_sliced_key *sk);
void aes_wide_encrypt(uint8_t *out, const uint8_t *in, const uint8_t (*rk)[8][16], unsigned rounds);
void aes_wide_decrypt(uint8_t *out, const uint8_t *in, const uint8_t (*rk)[8][16], unsigned rounds);
