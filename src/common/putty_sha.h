#pragma once
// One small hashing interface over the crypto library's SHA family, chosen by a
// type number, for the client's own hashes (password answers, upload, scheme and
// assembly hashes).

#include "putty/ssh.h"

enum PuttyHashType {
    PUTTY_HASH_SHA1 = 0,   // 20-byte digest
    PUTTY_HASH_SHA256 = 1, // 32-byte digest
    PUTTY_HASH_SHA512 = 2, // 64-byte digest
};

// A fresh hash of the type, or null for an unknown type.
ssh_hash* putty_hash_init(int type);
void putty_hash_update(ssh_hash* h, const void* data, unsigned length);
void putty_hash_reset(ssh_hash* h);
// Writes the digest, frees the object and leaves null in *h.
void putty_hash_final(ssh_hash** h, unsigned char* digest);
// Frees the object without a digest and leaves null in *h.
void putty_hash_free(ssh_hash** h);
