#include "common/sec_passwd.h"

#include "common/putty_sha.h"
#include "common/sec_md5c.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <sys/random.h>

namespace {

const unsigned char kColon = ':';

// Salts must not be guessable from the time of the login, so they come from the
// kernel's generator rather than a time-seeded one.
void randomBytes(unsigned char* out, size_t n)
{
    size_t got = 0;
    while (got < n) {
        ssize_t r = getrandom(out + got, n - got, 0);
        if (r > 0) {
            got += static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        break;
    }
    if (got < n) {
        std::random_device device;
        for (; got < n; ++got)
            out[got] = static_cast<unsigned char>(device());
    }
}

void hexSalt(unsigned char* out, unsigned chars)
{
    static const char digits[] = "0123456789ABCDEF";
    unsigned char bytes[SHA256_SALT_LEN / 2];
    randomBytes(bytes, chars / 2);
    for (unsigned i = 0; i < chars / 2; ++i) {
        out[2 * i] = static_cast<unsigned char>(digits[bytes[i] >> 4]);
        out[2 * i + 1] = static_cast<unsigned char>(digits[bytes[i] & 15]);
    }
    std::memset(bytes, 0, sizeof bytes);
}

struct Md5 {
    MD5_CTX context;
    Md5() { MD5Init(&context); }
    void put(const void* data, size_t n) { MD5Update(&context, static_cast<const unsigned char*>(data), static_cast<unsigned>(n)); }
    void final(unsigned char* out) { MD5Final(out, &context); }
};

} // namespace

namespace security {

void GenerateSalt(char* out)
{
    hexSalt(reinterpret_cast<unsigned char*>(out), MD5_SALT_LEN);
}

void Sha256GenerateSalt(unsigned char* out)
{
    hexSalt(out, SHA256_SALT_LEN);
}

void CalculateH1(unsigned char* out, const char* user, const char* password, const char* salt)
{
    Md5 md5;
    md5.put(user, std::strlen(user));
    md5.put(&kColon, 1);
    md5.put(salt, MD5_SALT_LEN);
    md5.put(&kColon, 1);
    md5.put(password, std::strlen(password));
    md5.final(out);
}

void CalculateH2(unsigned char* out, const unsigned char* h1, const char* salt)
{
    Md5 md5;
    md5.put(h1, 16);
    md5.put(&kColon, 1);
    md5.put(salt, MD5_SALT_LEN);
    md5.final(out);
}

void CalculateH2(unsigned char* out, void* data, unsigned long length, const char* salt)
{
    Md5 md5;
    md5.put(data, static_cast<uint32_t>(length));
    md5.put(&kColon, 1);
    md5.put(salt, MD5_SALT_LEN);
    md5.final(out);
}

bool HashEquals(const unsigned char* a, const unsigned char* b)
{
    uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a, 8);
    std::memcpy(&a1, a + 8, 8);
    std::memcpy(&b0, b, 8);
    std::memcpy(&b1, b + 8, 8);
    volatile uint64_t diff = (a0 ^ b0) | (a1 ^ b1);
    return diff == 0;
}

void Sha256CalculateH1(unsigned char* out, const char* user, const char* password, const unsigned char* salt)
{
    ssh_hash* h = putty_hash_init(PUTTY_HASH_SHA256);
    putty_hash_update(h, user, static_cast<unsigned>(std::strlen(user)));
    putty_hash_update(h, &kColon, 1);
    putty_hash_update(h, salt, SHA256_SALT_LEN);
    putty_hash_update(h, &kColon, 1);
    putty_hash_update(h, password, static_cast<unsigned>(std::strlen(password)));
    putty_hash_final(&h, out);
}

void Sha256CalculateH2(unsigned char* out, const unsigned char* h1, const unsigned char* salt)
{
    ssh_hash* h = putty_hash_init(PUTTY_HASH_SHA256);
    putty_hash_update(h, h1, SHA256_HASH_LEN);
    putty_hash_update(h, &kColon, 1);
    putty_hash_update(h, salt, SHA256_SALT_LEN);
    putty_hash_final(&h, out);
}

} // namespace security
