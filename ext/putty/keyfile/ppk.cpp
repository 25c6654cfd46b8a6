// Reader of PPK private-key files, versions 1 to 3.
#include "putty/ppk.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "putty/ssh.h"

ssh2_loaded_key ssh2_wrong_passphrase = {nullptr, nullptr};

void old_keyfile_warning(void)
{
}

void ssh2_loaded_key_free(ssh2_loaded_key *lk)
{
    if (!lk || lk == SSH2_WRONG_PASSPHRASE)
        return;
    if (lk->key)
        ssh_key_free(lk->key);
    sfree(lk->comment);
    sfree(lk);
}

// ===========================================================================
// The line format.

#define HEADER_NAME_MAX 40
#define MAX_KEY_BLOB_LINES 5460

struct ppk_cipher {
    const char *name;
    size_t block_size, key_size, iv_size;
};

static const ppk_cipher ppk_cipher_none = {"none", 1, 0, 0};
static const ppk_cipher ppk_cipher_aes256_cbc = {"aes256-cbc", 16, 32, 16};

// "Name: " with the source left at the value.
static bool read_header(BinarySource *src, char *header)
{
    size_t len = 0;
    while (true) {
        unsigned char c = get_byte(src);
        if (get_err(src) || c == '\n' || c == '\r')
            return false;
        if (c == ':') {
            c = get_byte(src);
            if (get_err(src) || c != ' ')
                return false;
            header[len] = '\0';
            return true;
        }
        if (len + 1 >= HEADER_NAME_MAX)
            return false;
        header[len++] = (char)c;
    }
}

// The rest of the line; a second line-end byte right after the first is
// taken as part of the same line end.
static char *read_body(BinarySource *src)
{
    strbuf *buf = strbuf_new_nm();
    while (true) {
        unsigned char c = get_byte(src);
        if (get_err(src))
            break;
        if (c == '\r' || c == '\n') {
            if (get_avail(src)) {
                c = get_byte(src);
                if (c != '\r' && c != '\n')
                    BinarySource_UPCAST(src)->pos--;
            }
            break;
        }
        put_byte(buf, c);
    }
    return strbuf_to_str(buf);
}

static bool str_to_number(const char *text, unsigned long limit, unsigned long *out)
{
    if (!*text)
        return false;
    char *end;
    errno = 0;
    unsigned long n = strtoul(text, &end, 10);
    if (*end || errno || n > limit)
        return false;
    *out = n;
    return true;
}

static bool read_number(BinarySource *src, unsigned long limit, unsigned long *out)
{
    char *text = read_body(src);
    bool ok = str_to_number(text, limit, out);
    sfree(text);
    return ok;
}

static bool read_blob(BinarySource *src, unsigned long nlines, BinarySink *bs)
{
    for (unsigned long i = 0; i < nlines; i++) {
        char *line = read_body(src);
        size_t linelen = strlen(line);
        if (linelen % 4 != 0 || linelen > 64) {
            burnstr(line);
            return false;
        }
        for (size_t j = 0; j < linelen; j += 4) {
            unsigned char decoded[3];
            int k = base64_decode_atom(line + j, decoded);
            if (!k) {
                smemclr(decoded, sizeof(decoded));
                burnstr(line);
                return false;
            }
            BinarySink_put_data(bs, decoded, k);
            smemclr(decoded, sizeof(decoded));
        }
        burnstr(line);
    }
    return true;
}

static bool read_header_named(BinarySource *src, char *header, const char *name)
{
    return read_header(src, header) && !strcmp(header, name);
}

static int hexdigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ===========================================================================
// Key derivation.

struct ppk_argon2_params {
    Argon2Flavour type;
    uint32_t argon2_mem, argon2_passes, argon2_parallelism;
    const unsigned char *salt;
    size_t saltlen;
};

static bool ssh2_ppk_derive_keys(unsigned fmt_version, const ppk_cipher *ciphertype, ptrlen passphrase,
                                 strbuf *storage, ptrlen *cipherkey, ptrlen *cipheriv, ptrlen *private_key_mac_key,
                                 const ppk_argon2_params *params)
{
    size_t mac_keylen;

    switch (fmt_version) {
    case 3: {
        if (ciphertype->key_size == 0) {
            mac_keylen = 0;
            break;
        }
        ptrlen empty = make_ptrlen("", 0);
        uint32_t taglen = (uint32_t)(ciphertype->key_size + ciphertype->iv_size + 32);
        // Parameters come from the file: the algorithm's own limits and a
        // memory cap apply before anything is allocated.
        if (argon2_check_params(params->argon2_mem, params->argon2_passes, params->argon2_parallelism, taglen))
            return false;
        if (!argon2(params->type, params->argon2_mem, params->argon2_passes, params->argon2_parallelism, taglen,
                    passphrase, make_ptrlen(params->salt, params->saltlen), empty, empty, storage))
            return false;
        mac_keylen = 32;
        break;
    }
    case 2:
    case 1: {
        // Counter-mode SHA-1 of the passphrase for the cipher key; the IV is
        // zero.
        for (unsigned ctr = 0; ctr * 20 < ciphertype->key_size; ctr++) {
            ssh_hash *h = ssh_hash_new(&ssh_sha1);
            put_uint32(h, ctr);
            put_datapl(h, passphrase);
            ssh_hash_final(h, (unsigned char *)strbuf_append(storage, 20));
        }
        strbuf_shrink_to(storage, ciphertype->key_size);
        memset(strbuf_append(storage, ciphertype->iv_size), 0, ciphertype->iv_size);

        ssh_hash *h = ssh_hash_new(&ssh_sha1);
        put_datalit(h, "hzmxm-xdbxndl-hpp-zpqb-lwj-unk");
        put_datapl(h, passphrase);
        ssh_hash_final(h, (unsigned char *)strbuf_append(storage, 20));
        mac_keylen = 20;
        break;
    }
    default:
        assert(false && "bad format version in ssh2_ppk_derive_keys");
        return false;
    }

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, ptrlen_from_strbuf(storage));
    *cipherkey = get_data(src, ciphertype->key_size);
    *cipheriv = get_data(src, ciphertype->iv_size);
    *private_key_mac_key = get_data(src, mac_keylen);
    return true;
}

// ===========================================================================
// Reading a file.

ssh2_loaded_key *ppk_load_s(BinarySource *src, const char *passphrase, const char **errorstr)
{
    char header[HEADER_NAME_MAX];
    char *encryption = nullptr, *comment = nullptr, *mac = nullptr;
    const ssh_keyalg *alg = nullptr;
    const ppk_cipher *ciphertype = nullptr;
    strbuf *public_blob = nullptr, *private_blob = nullptr, *cipher_mac_keys_blob = nullptr;
    strbuf *argon2_salt = nullptr;
    ppk_argon2_params params;
    unsigned fmt_version;
    bool is_mac;
    unsigned long n;
    ssh2_loaded_key *ret = nullptr;
    const char *error = nullptr;
    memset(&params, 0, sizeof(params));

    if (!read_header(src, header)) {
        error = "no header line found in key file";
        goto out;
    }
    if (!strcmp(header, "PuTTY-User-Key-File-3")) {
        fmt_version = 3;
    } else if (!strcmp(header, "PuTTY-User-Key-File-2")) {
        fmt_version = 2;
    } else if (!strcmp(header, "PuTTY-User-Key-File-1")) {
        old_keyfile_warning();
        fmt_version = 1;
    } else if (!strncmp(header, "PuTTY-User-Key-File-", 20)) {
        error = "PuTTY key format too new";
        goto out;
    } else {
        error = "not a PuTTY SSH-2 private key";
        goto out;
    }
    error = "file format error";

    {
        char *b = read_body(src);
        alg = find_pubkey_alg(b);
        sfree(b);
    }
    if (!alg)
        goto out;

    if (!read_header_named(src, header, "Encryption"))
        goto out;
    encryption = read_body(src);
    if (!strcmp(encryption, "aes256-cbc"))
        ciphertype = &ppk_cipher_aes256_cbc;
    else if (!strcmp(encryption, "none"))
        ciphertype = &ppk_cipher_none;
    else
        goto out;

    if (!read_header_named(src, header, "Comment"))
        goto out;
    comment = read_body(src);

    if (!read_header_named(src, header, "Public-Lines") || !read_number(src, MAX_KEY_BLOB_LINES, &n))
        goto out;
    public_blob = strbuf_new();
    if (!read_blob(src, n, BinarySink_UPCAST(public_blob)))
        goto out;

    if (fmt_version >= 3 && ciphertype->key_size != 0) {
        if (!read_header_named(src, header, "Key-Derivation"))
            goto out;
        char *b = read_body(src);
        if (!strcmp(b, "Argon2d"))
            params.type = Argon2d;
        else if (!strcmp(b, "Argon2i"))
            params.type = Argon2i;
        else if (!strcmp(b, "Argon2id"))
            params.type = Argon2id;
        else {
            sfree(b);
            goto out;
        }
        sfree(b);

        unsigned long value;
        if (!read_header_named(src, header, "Argon2-Memory") || !read_number(src, 0xFFFFFFFFUL, &value))
            goto out;
        params.argon2_mem = (uint32_t)value;
        if (!read_header_named(src, header, "Argon2-Passes") || !read_number(src, 0xFFFFFFFFUL, &value))
            goto out;
        params.argon2_passes = (uint32_t)value;
        if (!read_header_named(src, header, "Argon2-Parallelism") || !read_number(src, 0xFFFFFFFFUL, &value))
            goto out;
        params.argon2_parallelism = (uint32_t)value;

        if (!read_header_named(src, header, "Argon2-Salt"))
            goto out;
        argon2_salt = strbuf_new();
        b = read_body(src);
        bool salt_ok = true;
        for (const char *p = b; *p; p += 2) {
            int hi = hexdigit(p[0]), lo = p[1] ? hexdigit(p[1]) : -1;
            if (hi < 0 || lo < 0) {
                salt_ok = false;
                break;
            }
            put_byte(argon2_salt, (unsigned char)(hi << 4 | lo));
        }
        sfree(b);
        if (!salt_ok)
            goto out;
        params.salt = argon2_salt->u;
        params.saltlen = argon2_salt->len;
    }

    if (!read_header_named(src, header, "Private-Lines") || !read_number(src, MAX_KEY_BLOB_LINES, &n))
        goto out;
    private_blob = strbuf_new_nm();
    if (!read_blob(src, n, BinarySink_UPCAST(private_blob)))
        goto out;

    if (!read_header(src, header))
        goto out;
    if (!strcmp(header, "Private-MAC"))
        is_mac = true;
    else if (!strcmp(header, "Private-Hash") && fmt_version == 1)
        is_mac = false;
    else
        goto out;
    mac = read_body(src);

    {
        ptrlen cipherkey, cipheriv, private_key_mac_key;
        cipher_mac_keys_blob = strbuf_new_nm();
        if (!ssh2_ppk_derive_keys(fmt_version, ciphertype, ptrlen_from_asciz(passphrase ? passphrase : ""),
                                  cipher_mac_keys_blob, &cipherkey, &cipheriv, &private_key_mac_key, &params))
            goto out;

        if (private_blob->len % ciphertype->block_size)
            goto out;
        if (ciphertype == &ppk_cipher_aes256_cbc)
            aes256_decrypt_pubkey(cipherkey.ptr, cipheriv.ptr, private_blob->u, (int)private_blob->len);

        unsigned char binary[32];
        size_t maclen;
        if (is_mac) {
            const ssh2_macalg *macalg = fmt_version < 3 ? &ssh_hmac_sha1 : &ssh_hmac_sha256;
            strbuf *macdata = strbuf_new_nm();
            if (fmt_version == 1) {
                put_datapl(macdata, ptrlen_from_strbuf(private_blob));
            } else {
                put_stringz(macdata, alg->ssh_id);
                put_stringz(macdata, encryption);
                put_stringz(macdata, comment);
                put_stringpl(macdata, ptrlen_from_strbuf(public_blob));
                put_stringpl(macdata, ptrlen_from_strbuf(private_blob));
            }
            ssh2_mac *m = ssh2_mac_new(macalg, nullptr);
            ssh2_mac_setkey(m, private_key_mac_key);
            ssh2_mac_start(m);
            put_datapl(m, ptrlen_from_strbuf(macdata));
            ssh2_mac_genresult(m, binary);
            ssh2_mac_free(m);
            strbuf_free(macdata);
            maclen = macalg->len;
        } else {
            hash_simple(&ssh_sha1, ptrlen_from_strbuf(private_blob), binary);
            maclen = 20;
        }

        char realmac[65];
        for (size_t i = 0; i < maclen; i++)
            snprintf(realmac + 2 * i, 3, "%02x", binary[i]);
        smemclr(binary, sizeof(binary));

        if (strcmp(mac, realmac) != 0) {
            if (ciphertype->key_size) {
                error = "wrong passphrase";
                ret = SSH2_WRONG_PASSPHRASE;
            } else {
                error = "MAC failed";
                ret = nullptr;
            }
            goto out;
        }
    }

    ret = snew(ssh2_loaded_key);
    ret->comment = comment;
    comment = nullptr;
    ret->key = ssh_key_new_priv(alg, ptrlen_from_strbuf(public_blob), ptrlen_from_strbuf(private_blob));
    if (!ret->key) {
        sfree(ret->comment);
        sfree(ret);
        ret = nullptr;
        error = "createkey failed";
        goto out;
    }
    error = nullptr;

out:
    if (encryption)
        sfree(encryption);
    if (comment)
        sfree(comment);
    if (mac)
        sfree(mac);
    if (public_blob)
        strbuf_free(public_blob);
    if (private_blob)
        strbuf_free(private_blob);
    if (cipher_mac_keys_blob)
        strbuf_free(cipher_mac_keys_blob);
    if (argon2_salt)
        strbuf_free(argon2_salt);
    if (errorstr)
        *errorstr = error;
    return ret;
}

bool ppk_encrypted_s(BinarySource *src, char **commentptr)
{
    char header[HEADER_NAME_MAX];
    if (commentptr)
        *commentptr = nullptr;

    if (!read_header(src, header) ||
        (strcmp(header, "PuTTY-User-Key-File-3") && strcmp(header, "PuTTY-User-Key-File-2") &&
         strcmp(header, "PuTTY-User-Key-File-1")))
        return false;
    sfree(read_body(src));

    if (!read_header_named(src, header, "Encryption"))
        return false;
    char *encryption = read_body(src);

    if (!read_header_named(src, header, "Comment")) {
        sfree(encryption);
        return true;
    }
    char *comment = read_body(src);
    if (commentptr)
        *commentptr = comment;
    else
        sfree(comment);

    bool ret = !strcmp(encryption, "aes256-cbc");
    sfree(encryption);
    return ret;
}
