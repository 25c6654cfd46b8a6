#pragma once
// AES-256-CBC decryption of protected content with the program's fixed initialisation
// vector. The cipher is unauthenticated: callers must not take the plain text as proof
// of anything.

// The initialisation vector of protected content (16 bytes).
extern const unsigned char kContentProtectionIv[16];

// Decrypts the whole 16-byte blocks of data in place with the 32-byte key; a shorter
// final piece stays as it is.
void putty_aes_decrypt(const char* key, char* data, int length);
