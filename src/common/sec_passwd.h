#pragma once
// Password proofs for the login and password changes. The server never receives a
// password: the login answers H2(H1(user, password, salt1), salt2), a password change
// sends H1 under a salt of the client's own together with that salt. Two families:
// MD5 with 8-byte salts and SHA-256 with 16-byte salts. User and password are
// NUL-terminated single-byte (CP1251) texts; salts are raw bytes, never terminated.

constexpr unsigned SHA256_HASH_LEN = 32;
constexpr unsigned MD5_SALT_LEN = 8;
constexpr unsigned SHA256_SALT_LEN = 16;

namespace security {

// Upper-case hexadecimal salts from the system's random source; exactly 8 (16)
// bytes are written.
void GenerateSalt(char* out);
void Sha256GenerateSalt(unsigned char* out);

// MD5(user ":" salt ":" password), 16 bytes.
void CalculateH1(unsigned char* out, const char* user, const char* password, const char* salt);
// MD5(h1 ":" salt), 16 bytes.
void CalculateH2(unsigned char* out, const unsigned char* h1, const char* salt);
// MD5(data ":" salt), 16 bytes.
void CalculateH2(unsigned char* out, void* data, unsigned long length, const char* salt);
// Compares two 16-byte digests in time independent of where they differ.
bool HashEquals(const unsigned char* a, const unsigned char* b);

// SHA-256(user ":" salt ":" password), 32 bytes.
void Sha256CalculateH1(unsigned char* out, const char* user, const char* password, const unsigned char* salt);
// SHA-256(h1 ":" salt), 32 bytes.
void Sha256CalculateH2(unsigned char* out, const unsigned char* h1, const unsigned char* salt);

} // namespace security
