// SSH public-key blobs from outside (servers, certificates, key files):
// every constructor, and what a parsed key is then asked for.
#include "putty/ppk.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const ssh_keyalg *alg = all_keyalgs[data[0] % n_keyalgs];
    ptrlen blob = make_ptrlen(data + 1, size - 1);

    sfree(ssh2_fingerprint_blob(blob, SSH_FPTYPE_SHA256));
    ssh_key_public_bits(alg, blob);

    ssh_key *key = ssh_key_new_pub(alg, blob);
    if (!key)
        return 0;

    strbuf *sb = strbuf_new();
    ssh_key_public_blob(key, BinarySink_UPCAST(sb));
    sfree(ssh_key_cache_str(key));
    key_components_free(ssh_key_components(key));
    sfree(ssh2_fingerprint(key, SSH_FPTYPE_MD5));

    // Verification against the blob's own tail as a signature. Large keys
    // only cost time here; their parsing is covered above.
    if (size < 700) {
        ptrlen sig = make_ptrlen(data + size / 2, size - size / 2);
        ssh_key_verify(key, sig, make_ptrlen(data, size / 2));
    }

    if (alg->is_certificate) {
        seat_dialog_text *info = ssh_key_cert_info(key);
        seat_dialog_text_free(info);
        authority_options opts = {true, true, true};
        if (size < 700)
            ssh_key_check_cert(key, false, make_ptrlen("user", 4), 1700000000, &opts, BinarySink_UPCAST(sb));
        ssh_key_ca_public_blob(key, BinarySink_UPCAST(sb));
        ssh_key_cert_id_string(key, BinarySink_UPCAST(sb));
    }
    strbuf_free(sb);
    ssh_key_free(key);
    return 0;
}
