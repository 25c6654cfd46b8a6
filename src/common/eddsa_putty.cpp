#include "common/eddsa_putty.h"

#include "putty/ppk.h"
#include "putty/ssh.h"

#include <cstdio>
#include <cstring>

namespace {

int fail(char* out, unsigned outSize, int* outLength, const char* text)
{
    if (out && outSize) {
        std::strncpy(out, text, outSize - 1);
        out[outSize - 1] = 0;
    }
    if (outLength)
        *outLength = -1;
    return 0;
}

} // namespace

int putty_sign(const char* keyText, const void* data, int length, char* out, unsigned outSize, int* outLength)
{
    size_t textLength = keyText ? std::strlen(keyText) : 0;
    BinarySource src[1];
    BinarySource_BARE_INIT(src, keyText ? keyText : "", textLength);
    if (ppk_encrypted_s(src, nullptr))
        return fail(out, outSize, outLength, "The private key is encrypted");

    BinarySource_BARE_INIT(src, keyText ? keyText : "", textLength);
    const char* error = nullptr;
    ssh2_loaded_key* loaded = ppk_load_s(src, nullptr, &error);
    if (!loaded || loaded == SSH2_WRONG_PASSPHRASE) {
        char text[512];
        std::snprintf(text, sizeof text, "Invalid private key: %s",
                      loaded ? "wrong passphrase" : (error ? error : ""));
        return fail(out, outSize, outLength, text);
    }

    strbuf* signature = strbuf_new();
    ssh_key_sign(loaded->key, make_ptrlen(data, length > 0 ? static_cast<size_t>(length) : 0), 0,
                 BinarySink_UPCAST(signature));
    ssh2_loaded_key_free(loaded);

    if (signature->len > outSize) {
        char text[128];
        std::snprintf(text, sizeof text, "Buffer size %d is too small,  required buffer size is %d",
                      static_cast<int>(outSize), static_cast<int>(signature->len));
        strbuf_free(signature);
        return fail(out, outSize, outLength, text);
    }
    std::memcpy(out, signature->u, signature->len);
    *outLength = static_cast<int>(signature->len);
    strbuf_free(signature);
    return 1;
}
