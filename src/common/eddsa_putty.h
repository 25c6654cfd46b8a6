#pragma once
// Signing with a private key from the text of a PPK key file.

// Signs length bytes of data with the key of the unencrypted key file keyText and copies
// the signature blob (algorithm name and signature) into out. Returns 1 with the length
// in outLength; on failure 0, -1 in outLength and a message in out (NUL-terminated,
// within outSize bytes).
int putty_sign(const char* keyText, const void* data, int length, char* out, unsigned outSize, int* outLength);
