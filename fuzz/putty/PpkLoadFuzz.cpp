// PPK key files from outside: the encryption probe and the full reader, and
// whatever key the reader builds.
#include "putty/ppk.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// Valid but slow Argon2 settings (up to the reader's 1 GiB cap) would only
// measure Argon2; the harness leaves such inputs to the probe.
static bool cheap_key_derivation(const uint8_t *data, size_t size)
{
    std::string text((const char *)data, size);
    for (const char *name : {"Argon2-Memory: ", "Argon2-Passes: ", "Argon2-Parallelism: "}) {
        size_t at = text.find(name);
        if (at == std::string::npos)
            continue;
        unsigned long v = strtoul(text.c_str() + at + strlen(name), nullptr, 10);
        if (v > 256)
            return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BinarySource src[1];
    char *comment = nullptr;
    BinarySource_BARE_INIT(src, data, size);
    ppk_encrypted_s(src, &comment);
    sfree(comment);

    if (!cheap_key_derivation(data, size))
        return 0;

    BinarySource_BARE_INIT(src, data, size);
    const char *error = nullptr;
    ssh2_loaded_key *lk = ppk_load_s(src, nullptr, &error);
    if (lk && lk != SSH2_WRONG_PASSPHRASE) {
        strbuf *sb = strbuf_new();
        ssh_key_public_blob(lk->key, BinarySink_UPCAST(sb));
        ssh_key_private_blob(lk->key, BinarySink_UPCAST(sb));
        char *invalid = ssh_key_invalid(lk->key, 0);
        if (!invalid)
            ssh_key_sign(lk->key, make_ptrlen(data, size < 64 ? size : 64), 0, BinarySink_UPCAST(sb));
        sfree(invalid);
        strbuf_free(sb);
        key_components_free(ssh_key_components(lk->key));
        sfree(ssh_key_cache_str(lk->key));
        ssh2_loaded_key_free(lk);
    }
    return 0;
}
