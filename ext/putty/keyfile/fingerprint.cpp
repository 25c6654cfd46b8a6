// Key fingerprints in OpenSSH's MD5 and SHA-256 styles.
#include <cassert>

#include "putty/ppk.h"
#include "putty/ssh.h"

char *ssh2_fingerprint_blob(ptrlen blob, FingerprintType fptype)
{
    strbuf *sb = strbuf_new();

    // Name the algorithm and its size where the blob says them.
    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, blob);
    ptrlen algname = get_string(src);
    const ssh_keyalg *alg = nullptr;
    if (!get_err(src)) {
        alg = find_pubkey_alg_len(algname);
        if (alg) {
            int bits = ssh_key_public_bits(alg, blob);
            put_fmt(sb, "%.*s %d ", PTRLEN_PRINTF(algname), bits);
        } else {
            put_fmt(sb, "%.*s ", PTRLEN_PRINTF(algname));
        }
    }

    // A certificate is identified by the key it certifies, unless the
    // certificate's own hash is asked for.
    strbuf *base_blob = nullptr;
    ptrlen hash_input = blob;
    bool md5;
    switch (fptype) {
    case SSH_FPTYPE_MD5:
    case SSH_FPTYPE_SHA256:
        if (alg && alg->is_certificate) {
            ssh_key *key = ssh_key_new_pub(alg, blob);
            if (key) {
                base_blob = strbuf_new();
                ssh_key_public_blob(ssh_key_base_key(key), BinarySink_UPCAST(base_blob));
                hash_input = ptrlen_from_strbuf(base_blob);
                ssh_key_free(key);
            }
        }
        md5 = fptype == SSH_FPTYPE_MD5;
        break;
    case SSH_FPTYPE_MD5_CERT:
    case SSH_FPTYPE_SHA256_CERT:
        md5 = fptype == SSH_FPTYPE_MD5_CERT;
        break;
    default:
        assert(false && "ssh_fptype_from_cert ruled out the other values");
        md5 = false;
    }

    if (md5) {
        unsigned char digest[16];
        hash_simple(&ssh_md5, hash_input, digest);
        for (size_t i = 0; i < sizeof(digest); i++)
            put_fmt(sb, "%s%02x", i ? ":" : "", digest[i]);
    } else {
        unsigned char digest[32];
        hash_simple(&ssh_sha256, hash_input, digest);
        put_datalit(sb, "SHA256:");
        for (size_t i = 0; i < sizeof(digest); i += 3) {
            char buf[5];
            size_t len = sizeof(digest) - i < 3 ? sizeof(digest) - i : 3;
            base64_encode_atom(digest + i, (int)len, buf);
            for (size_t j = 0; j < 4 && buf[j] != '='; j++)
                put_byte(sb, buf[j]);
        }
    }

    if (base_blob)
        strbuf_free(base_blob);
    return strbuf_to_str(sb);
}

char *ssh2_fingerprint(ssh_key *key, FingerprintType fptype)
{
    strbuf *blob = strbuf_new();
    ssh_key_public_blob(key, BinarySink_UPCAST(blob));
    char *ret = ssh2_fingerprint_blob(ptrlen_from_strbuf(blob), fptype);
    strbuf_free(blob);
    return ret;
}
