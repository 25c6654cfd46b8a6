// OpenSSH certificate keys: a plain key of a base algorithm together with
// the certificate fields, signed by a certification authority.
#include <cassert>
#include <cstdio>
#include <initializer_list>
#include <cinttypes>
#include <ctime>

#include "putty/keyalg.h"
#include "putty/ppk.h"
#include "putty/ssh.h"

// ===========================================================================
// Blob formats: lists of part numbers, read from and written to SSH strings.

struct BlobFmt {
    const unsigned *fmt;
    size_t len;
};

#define BLOBTRANS_MAX_PARTS 8

struct BlobTransformer {
    ptrlen parts[BLOBTRANS_MAX_PARTS];
    bool have[BLOBTRANS_MAX_PARTS];
};

static void blobtrans_clear(BlobTransformer *bt)
{
    smemclr(bt, sizeof(*bt));
}

// One string per entry; a part read twice must be the same both times.
static bool blobtrans_read(BlobTransformer *bt, BinarySource *src, BlobFmt blob)
{
    for (size_t i = 0; i < blob.len; i++) {
        unsigned idx = blob.fmt[i];
        assert(idx < BLOBTRANS_MAX_PARTS);
        ptrlen part = get_string(src);
        if (get_err(src))
            return false;
        if (bt->have[idx]) {
            if (!ptrlen_eq_ptrlen(part, bt->parts[idx]))
                return false;
        } else {
            bt->parts[idx] = part;
            bt->have[idx] = true;
        }
    }
    return true;
}

static void blobtrans_write(BlobTransformer *bt, BinarySink *bs, BlobFmt blob)
{
    for (size_t i = 0; i < blob.len; i++) {
        unsigned idx = blob.fmt[i];
        assert(idx < BLOBTRANS_MAX_PARTS && bt->have[idx]);
        BinarySink_put_stringpl(bs, bt->parts[idx]);
    }
}

struct opensshcert_extra {
    BlobFmt pub_fmt, base_ossh_fmt, cert_ossh_fmt;
    const char *cert_ssh_id, *base_ssh_id;
};

static const unsigned dsa_pub[] = {0, 1, 2, 3}, dsa_base[] = {0, 1, 2, 3, 4}, dsa_cert[] = {4};
static const unsigned rsa_pub[] = {0, 1}, rsa_base[] = {1, 0, 2, 3, 4, 5}, rsa_cert[] = {2, 3, 4, 5};
static const unsigned ed_pub[] = {0}, ed_base[] = {0, 1}, ed_cert[] = {0, 1};
static const unsigned ec_pub[] = {0, 1}, ec_base[] = {0, 1, 2}, ec_cert[] = {2};

#define FMTS(pub, base, cert) {pub, lenof(pub)}, {base, lenof(base)}, {cert, lenof(cert)}

static const opensshcert_extra opensshcert_ssh_dsa_extra = {
    FMTS(dsa_pub, dsa_base, dsa_cert), "ssh-dss-cert-v01@openssh.com", "ssh-dss"};
static const opensshcert_extra opensshcert_ssh_rsa_extra = {
    FMTS(rsa_pub, rsa_base, rsa_cert), "ssh-rsa-cert-v01@openssh.com", "ssh-rsa"};
static const opensshcert_extra opensshcert_ssh_rsa_sha256_extra = {
    FMTS(rsa_pub, rsa_base, rsa_cert), "ssh-rsa-cert-v01@openssh.com", "ssh-rsa"};
static const opensshcert_extra opensshcert_ssh_rsa_sha512_extra = {
    FMTS(rsa_pub, rsa_base, rsa_cert), "ssh-rsa-cert-v01@openssh.com", "ssh-rsa"};
static const opensshcert_extra opensshcert_ssh_ecdsa_ed25519_extra = {
    FMTS(ed_pub, ed_base, ed_cert), "ssh-ed25519-cert-v01@openssh.com", "ssh-ed25519"};
static const opensshcert_extra opensshcert_ssh_ecdsa_nistp256_extra = {
    FMTS(ec_pub, ec_base, ec_cert), "ecdsa-sha2-nistp256-cert-v01@openssh.com", "ecdsa-sha2-nistp256"};
static const opensshcert_extra opensshcert_ssh_ecdsa_nistp384_extra = {
    FMTS(ec_pub, ec_base, ec_cert), "ecdsa-sha2-nistp384-cert-v01@openssh.com", "ecdsa-sha2-nistp384"};
static const opensshcert_extra opensshcert_ssh_ecdsa_nistp521_extra = {
    FMTS(ec_pub, ec_base, ec_cert), "ecdsa-sha2-nistp521-cert-v01@openssh.com", "ecdsa-sha2-nistp521"};

// ===========================================================================
// The key object.

struct opensshcert_key {
    strbuf *nonce;
    uint64_t serial;
    uint32_t type;
    strbuf *key_id;
    strbuf *principals;
    uint64_t valid_after, valid_before;
    strbuf *critical_options;
    strbuf *extensions;
    strbuf *reserved;
    strbuf *signature_key;
    strbuf *signature;
    ssh_key *basekey;
    ssh_key sshk;
};

#define SSH_CERT_TYPE_USER 1
#define SSH_CERT_TYPE_HOST 2

static const opensshcert_extra *cert_extra(const ssh_keyalg *alg)
{
    return (const opensshcert_extra *)alg->extra;
}

static void opensshcert_freekey(ssh_key *key)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    if (ck->basekey)
        ssh_key_free(ck->basekey);
    for (strbuf *sb : {ck->nonce, ck->key_id, ck->principals, ck->critical_options, ck->extensions, ck->reserved,
                       ck->signature_key, ck->signature})
        if (sb)
            strbuf_free(sb);
    smemclr(ck, sizeof(*ck));
    sfree(ck);
}

// The base key's own public blob, rebuilt from the certificate's fields.
static strbuf *get_base_public_blob(BinarySource *src, const opensshcert_extra *extra)
{
    strbuf *basepub = strbuf_new();
    put_stringz(basepub, extra->base_ssh_id);

    BlobTransformer bt[1];
    blobtrans_clear(bt);
    if (blobtrans_read(bt, src, extra->pub_fmt))
        blobtrans_write(bt, BinarySink_UPCAST(basepub), extra->pub_fmt);
    blobtrans_clear(bt);
    return basepub;
}

static opensshcert_key *opensshcert_new_shared(const ssh_keyalg *self, ptrlen blob, strbuf **basepub_out)
{
    const opensshcert_extra *extra = cert_extra(self);

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, blob);
    if (!ptrlen_eq_string(get_string(src), extra->cert_ssh_id))
        return nullptr;

    opensshcert_key *ck = snew(opensshcert_key);
    memset(ck, 0, sizeof(*ck));
    ck->sshk.vt = self;

    ck->nonce = strbuf_dup(get_string(src));
    strbuf *basepub = get_base_public_blob(src, extra);
    ck->serial = get_uint64(src);
    ck->type = (uint32_t)get_uint32(src);
    ck->key_id = strbuf_dup(get_string(src));
    ck->principals = strbuf_dup(get_string(src));
    ck->valid_after = get_uint64(src);
    ck->valid_before = get_uint64(src);
    ck->critical_options = strbuf_dup(get_string(src));
    ck->extensions = strbuf_dup(get_string(src));
    ck->reserved = strbuf_dup(get_string(src));
    ck->signature_key = strbuf_dup(get_string(src));
    ck->signature = strbuf_dup(get_string(src));

    if (get_err(src)) {
        opensshcert_freekey(&ck->sshk);
        strbuf_free(basepub);
        return nullptr;
    }
    *basepub_out = basepub;
    return ck;
}

static ssh_key *opensshcert_new_pub(const ssh_keyalg *self, ptrlen pub)
{
    strbuf *basepub;
    opensshcert_key *ck = opensshcert_new_shared(self, pub, &basepub);
    if (!ck)
        return nullptr;
    ck->basekey = ssh_key_new_pub(self->base_alg, ptrlen_from_strbuf(basepub));
    strbuf_free(basepub);
    if (!ck->basekey) {
        opensshcert_freekey(&ck->sshk);
        return nullptr;
    }
    return &ck->sshk;
}

static ssh_key *opensshcert_new_priv(const ssh_keyalg *self, ptrlen pub, ptrlen priv)
{
    strbuf *basepub;
    opensshcert_key *ck = opensshcert_new_shared(self, pub, &basepub);
    if (!ck)
        return nullptr;
    ck->basekey = ssh_key_new_priv(self->base_alg, ptrlen_from_strbuf(basepub), priv);
    strbuf_free(basepub);
    if (!ck->basekey) {
        opensshcert_freekey(&ck->sshk);
        return nullptr;
    }
    return &ck->sshk;
}

static ssh_key *opensshcert_new_priv_openssh(const ssh_keyalg *self, BinarySource *src)
{
    const opensshcert_extra *extra = cert_extra(self);

    ptrlen cert = get_string(src);
    strbuf *basepub;
    opensshcert_key *ck = opensshcert_new_shared(self, cert, &basepub);
    if (!ck)
        return nullptr;

    BlobTransformer bt[1];
    blobtrans_clear(bt);
    BinarySource pubsrc[1];
    BinarySource_BARE_INIT_PL(pubsrc, ptrlen_from_strbuf(basepub));
    get_string(pubsrc);
    bool ok = blobtrans_read(bt, pubsrc, extra->pub_fmt) && blobtrans_read(bt, src, extra->cert_ossh_fmt);
    if (!ok) {
        blobtrans_clear(bt);
        strbuf_free(basepub);
        opensshcert_freekey(&ck->sshk);
        return nullptr;
    }

    strbuf *baseossh = strbuf_new_nm();
    blobtrans_write(bt, BinarySink_UPCAST(baseossh), extra->base_ossh_fmt);
    blobtrans_clear(bt);
    strbuf_free(basepub);

    BinarySource osshsrc[1];
    BinarySource_BARE_INIT_PL(osshsrc, ptrlen_from_strbuf(baseossh));
    ck->basekey = ssh_key_new_priv_openssh(self->base_alg, osshsrc);
    strbuf_free(baseossh);
    if (!ck->basekey) {
        opensshcert_freekey(&ck->sshk);
        return nullptr;
    }
    return &ck->sshk;
}

// Fields 1 to 13 of the certificate: what the authority signs.
static void opensshcert_signature_preimage(opensshcert_key *ck, BinarySink *bs)
{
    const opensshcert_extra *extra = cert_extra(ck->sshk.vt);
    BinarySink_put_stringz(bs, extra->cert_ssh_id);
    BinarySink_put_stringpl(bs, ptrlen_from_strbuf(ck->nonce));

    strbuf *basepub = strbuf_new();
    ssh_key_public_blob(ck->basekey, BinarySink_UPCAST(basepub));
    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, ptrlen_from_strbuf(basepub));
    get_string(src);
    BinarySink_put_datapl(bs, get_rest(src));
    strbuf_free(basepub);

    BinarySink_put_uint64(bs, ck->serial);
    BinarySink_put_uint32(bs, ck->type);
    BinarySink_put_stringpl(bs, ptrlen_from_strbuf(ck->key_id));
    BinarySink_put_stringpl(bs, ptrlen_from_strbuf(ck->principals));
    BinarySink_put_uint64(bs, ck->valid_after);
    BinarySink_put_uint64(bs, ck->valid_before);
    BinarySink_put_stringpl(bs, ptrlen_from_strbuf(ck->critical_options));
    BinarySink_put_stringpl(bs, ptrlen_from_strbuf(ck->extensions));
    BinarySink_put_stringpl(bs, ptrlen_from_strbuf(ck->reserved));
    BinarySink_put_stringpl(bs, ptrlen_from_strbuf(ck->signature_key));
}

static void opensshcert_public_blob(ssh_key *key, BinarySink *bs)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    opensshcert_signature_preimage(ck, bs);
    BinarySink_put_stringpl(bs, ptrlen_from_strbuf(ck->signature));
}

static void opensshcert_private_blob(ssh_key *key, BinarySink *bs)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    ssh_key_private_blob(ck->basekey, bs);
}

static void opensshcert_openssh_blob(ssh_key *key, BinarySink *bs)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    const opensshcert_extra *extra = cert_extra(key->vt);

    strbuf *cert = strbuf_new();
    opensshcert_public_blob(key, BinarySink_UPCAST(cert));
    BinarySink_put_stringsb(bs, cert);

    strbuf *baseossh = strbuf_new_nm();
    ssh_key_openssh_blob(ck->basekey, BinarySink_UPCAST(baseossh));
    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, ptrlen_from_strbuf(baseossh));
    BlobTransformer bt[1];
    blobtrans_clear(bt);
    if (blobtrans_read(bt, src, extra->base_ossh_fmt))
        blobtrans_write(bt, bs, extra->cert_ossh_fmt);
    blobtrans_clear(bt);
    strbuf_free(baseossh);
}

static void opensshcert_ca_public_blob(ssh_key *key, BinarySink *bs)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    BinarySink_put_datapl(bs, ptrlen_from_strbuf(ck->signature_key));
}

static void opensshcert_cert_id_string(ssh_key *key, BinarySink *bs)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    BinarySink_put_datapl(bs, ptrlen_from_strbuf(ck->key_id));
}

static bool opensshcert_has_private(ssh_key *key)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    return ssh_key_has_private(ck->basekey);
}

static char *opensshcert_cache_str(ssh_key *key)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    return ssh_key_cache_str(ck->basekey);
}

static char *opensshcert_invalid(ssh_key *key, unsigned flags)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    return ssh_key_invalid(ck->basekey, flags);
}

static void opensshcert_sign(ssh_key *key, ptrlen data, unsigned flags, BinarySink *bs)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    ssh_key_sign(ck->basekey, data, flags, bs);
}

static bool opensshcert_verify(ssh_key *key, ptrlen sig, ptrlen data)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    return ssh_key_verify(ck->basekey, sig, data);
}

static ssh_key *opensshcert_base_key(ssh_key *key)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    return ck->basekey;
}

// ===========================================================================
// Describing a certificate.

static void opensshcert_time_to_iso8601(BinarySink *bs, uint64_t time)
{
    time_t t = (time_t)time;
    struct tm tm;
    char buf[256];
    if ((uint64_t)t != time || time > (uint64_t)INT64_MAX || !gmtime_r(&t, &tm) ||
        !strftime(buf, sizeof(buf), "%Y-%m-%d %H:%M:%S UTC", &tm)) {
        // Beyond what the platform's calendar can break down.
        BinarySink_put_fmt(bs, "%" PRIu64 " seconds after 1970-01-01 00:00:00 UTC", time);
        return;
    }
    BinarySink_put_data(bs, buf, strlen(buf));
}

static char *time_text(uint64_t time)
{
    strbuf *sb = strbuf_new();
    opensshcert_time_to_iso8601(BinarySink_UPCAST(sb), time);
    return strbuf_to_str(sb);
}

static key_components *opensshcert_components(ssh_key *key)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    key_components *kc = ssh_key_components(ck->basekey);
    key_components_add_binary(kc, "cert_nonce", ptrlen_from_strbuf(ck->nonce));
    key_components_add_uint(kc, "cert_serial", ck->serial);
    switch (ck->type) {
    case SSH_CERT_TYPE_HOST:
        key_components_add_text(kc, "cert_type", "host");
        break;
    case SSH_CERT_TYPE_USER:
        key_components_add_text(kc, "cert_type", "user");
        break;
    default:
        key_components_add_uint(kc, "cert_type", ck->type);
        break;
    }
    key_components_add_text_pl(kc, "cert_key_id", ptrlen_from_strbuf(ck->key_id));

    char name[64];
    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, ptrlen_from_strbuf(ck->principals));
    for (unsigned index = 0; get_avail(src); index++) {
        ptrlen principal = get_string(src);
        if (get_err(src))
            break;
        snprintf(name, sizeof(name), "%s_%u", "cert_valid_principal", index);
        key_components_add_text_pl(kc, name, principal);
    }

    key_components_add_uint(kc, "cert_valid_after", ck->valid_after);
    key_components_add_uint(kc, "cert_valid_before", ck->valid_before);
    if (ck->valid_after != 0) {
        char *t = time_text(ck->valid_after);
        key_components_add_text(kc, "cert_valid_after_date", t);
        sfree(t);
    }
    if (ck->valid_before != 0xFFFFFFFFFFFFFFFF) {
        char *t = time_text(ck->valid_before);
        key_components_add_text(kc, "cert_valid_before_date", t);
        sfree(t);
    }

    struct {
        strbuf *list;
        const char *item, *data;
    } pairs[] = {
        {ck->critical_options, "cert_critical_option", "cert_critical_option_data"},
        {ck->extensions, "cert_extension", "cert_extension_data"},
    };
    for (auto &pr : pairs) {
        BinarySource_BARE_INIT_PL(src, ptrlen_from_strbuf(pr.list));
        for (unsigned index = 0; get_avail(src); index++) {
            ptrlen item = get_string(src);
            if (get_err(src))
                break;
            snprintf(name, sizeof(name), "%s_%u", pr.item, index);
            key_components_add_text_pl(kc, name, item);
            ptrlen data = get_string(src);
            if (get_err(src))
                break;
            snprintf(name, sizeof(name), "%s_%u", pr.data, index);
            key_components_add_text_pl(kc, name, data);
        }
    }

    key_components_add_binary(kc, "cert_ca_key", ptrlen_from_strbuf(ck->signature_key));
    ptrlen ca_algname = pubkey_blob_to_alg_name(ptrlen_from_strbuf(ck->signature_key));
    key_components_add_text_pl(kc, "cert_ca_key_algorithm_id", ca_algname);
    const ssh_keyalg *ca_alg = pubkey_blob_to_alg(ptrlen_from_strbuf(ck->signature_key));
    if (ca_alg) {
        ssh_key *ca_key = ssh_key_new_pub(ca_alg, ptrlen_from_strbuf(ck->signature_key));
        if (ca_key) {
            key_components *kc_ca_key = ssh_key_components(ca_key);
            for (size_t i = 0; i < kc_ca_key->ncomponents; i++) {
                key_component *comp = &kc_ca_key->components[i];
                char *subname = dupcat("cert_ca_key_", comp->name);
                key_components_add_copy(kc, subname, comp);
                sfree(subname);
            }
            key_components_free(kc_ca_key);
            ssh_key_free(ca_key);
        }
    }

    key_components_add_binary(kc, "cert_ca_sig", ptrlen_from_strbuf(ck->signature));
    return kc;
}

static seat_dialog_text *opensshcert_cert_info(ssh_key *key)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    seat_dialog_text *text = seat_dialog_text_new();
    strbuf *tmp = strbuf_new();
    BinarySource src[1];

    seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "Certificate type");
    switch (ck->type) {
    case SSH_CERT_TYPE_HOST:
        seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "host key");
        seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "Valid host names");
        break;
    case SSH_CERT_TYPE_USER:
        seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "user authentication key");
        seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "Valid user names");
        break;
    default:
        seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "unknown type %" PRIu32, ck->type);
        seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "Valid principals");
        break;
    }

    BinarySource_BARE_INIT_PL(src, ptrlen_from_strbuf(ck->principals));
    const char *sep = "";
    strbuf_clear(tmp);
    while (get_avail(src)) {
        ptrlen principal = get_string(src);
        if (get_err(src))
            break;
        put_fmt(tmp, "%s%.*s", sep, PTRLEN_PRINTF(principal));
        sep = ",";
    }
    seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "%s", tmp->s);

    seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "Validity period");
    strbuf_clear(tmp);
    if (ck->valid_after == 0) {
        if (ck->valid_before == 0xFFFFFFFFFFFFFFFF) {
            put_fmt(tmp, "forever");
        } else {
            put_fmt(tmp, "until ");
            opensshcert_time_to_iso8601(BinarySink_UPCAST(tmp), ck->valid_before);
        }
    } else {
        if (ck->valid_before == 0xFFFFFFFFFFFFFFFF) {
            put_fmt(tmp, "after ");
            opensshcert_time_to_iso8601(BinarySink_UPCAST(tmp), ck->valid_after);
        } else {
            opensshcert_time_to_iso8601(BinarySink_UPCAST(tmp), ck->valid_after);
            put_fmt(tmp, " - ");
            opensshcert_time_to_iso8601(BinarySink_UPCAST(tmp), ck->valid_before);
        }
    }
    seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "%s", tmp->s);

    if (ck->type == SSH_CERT_TYPE_USER) {
        BinarySource_BARE_INIT_PL(src, ptrlen_from_strbuf(ck->critical_options));
        while (get_avail(src)) {
            ptrlen name = get_string(src);
            ptrlen data = get_string(src);
            if (get_err(src))
                break;
            BinarySource src2[1];
            BinarySource_BARE_INIT_PL(src2, data);
            ptrlen inner = get_string(src2);
            if (ptrlen_eq_string(name, "source-address")) {
                seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "Permitted client IP addresses");
                seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "%.*s", PTRLEN_PRINTF(inner));
            } else if (ptrlen_eq_string(name, "force-command")) {
                seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "Forced remote command");
                seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "%.*s", PTRLEN_PRINTF(inner));
            }
        }

        static const struct {
            const char *name, *label;
        } permissions[] = {
            {"permit-X11-forwarding", "X11 forwarding permitted"},
            {"permit-agent-forwarding", "Agent forwarding permitted"},
            {"permit-port-forwarding", "Port forwarding permitted"},
            {"permit-pty", "PTY allocation permitted"},
            {"permit-user-rc", "Running user ~/.ssh.rc permitted"},
        };
        bool present[lenof(permissions)] = {};
        BinarySource_BARE_INIT_PL(src, ptrlen_from_strbuf(ck->extensions));
        while (get_avail(src)) {
            ptrlen name = get_string(src);
            get_string(src);
            if (get_err(src))
                break;
            for (size_t i = 0; i < lenof(permissions); i++)
                if (ptrlen_eq_string(name, permissions[i].name))
                    present[i] = true;
        }
        for (size_t i = 0; i < lenof(permissions); i++) {
            if (!present[i]) {
                seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "%s", permissions[i].label);
                seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "no");
            }
        }
    }

    seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "Certificate ID string");
    seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "%.*s", PTRLEN_PRINTF(ptrlen_from_strbuf(ck->key_id)));
    seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "Certificate serial number");
    seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "%" PRIu64, ck->serial);

    char *fp = ssh2_fingerprint_blob(ptrlen_from_strbuf(ck->signature_key), SSH_FPTYPE_SHA256);
    seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "Fingerprint of signing CA key");
    seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "%s", fp);
    sfree(fp);

    fp = ssh2_fingerprint(key, SSH_FPTYPE_SHA256_CERT);
    seat_dialog_text_append(text, SDT_MORE_INFO_KEY, "Fingerprint including certificate");
    seat_dialog_text_append(text, SDT_MORE_INFO_VALUE_SHORT, "%s", fp);
    sfree(fp);

    strbuf_free(tmp);
    return text;
}

// ===========================================================================
// Checking a certificate for a use.

static bool opensshcert_check_cert(ssh_key *key, bool host, ptrlen principal, uint64_t time,
                                   const authority_options *opts, BinarySink *error)
{
    opensshcert_key *ck = container_of(key, opensshcert_key, sshk);
    bool result = false;
    ssh_key *ca_key = nullptr;
    strbuf *preimage = strbuf_new();
    BinarySource src[1];

    ptrlen signature = ptrlen_from_strbuf(ck->signature);

    {
        // First by the key's own name, to refuse a certified authority.
        const ssh_keyalg *ca_alg = pubkey_blob_to_alg(ptrlen_from_strbuf(ck->signature_key));
        if (ca_alg)
            ca_key = ssh_key_new_pub(ca_alg, ptrlen_from_strbuf(ck->signature_key));
        if (!ca_key) {
            BinarySink_put_fmt(error, "Certificate's signing key is invalid");
            goto out;
        }
        bool certified = ca_alg->is_certificate;
        ssh_key_free(ca_key);
        ca_key = nullptr;
        if (certified) {
            BinarySink_put_fmt(error, "Certificate is signed with a certified key "
                                      "(forbidden by OpenSSH certificate specification)");
            goto out;
        }
    }

    {
        // Then by the signature's type, which picks the RSA hash.
        const ssh_keyalg *sig_alg = pubkey_blob_to_alg(signature);
        if (sig_alg)
            ca_key = ssh_key_new_pub(sig_alg, ptrlen_from_strbuf(ck->signature_key));
        if (!ca_key) {
            BinarySink_put_fmt(error, "Certificate's signing key does not match signature type");
            goto out;
        }
        if ((sig_alg == &ssh_rsa && !opts->allow_rsa_sha1) ||
            (sig_alg == &ssh_rsa_sha256 && !opts->allow_rsa_sha256) ||
            (sig_alg == &ssh_rsa_sha512 && !opts->allow_rsa_sha512)) {
            BinarySink_put_fmt(error,
                               "Certificate signature uses '%s' signature type "
                               "(forbidden by user configuration)",
                               sig_alg->ssh_id);
            goto out;
        }
    }

    opensshcert_signature_preimage(ck, BinarySink_UPCAST(preimage));
    if (!ssh_key_verify(ca_key, signature, ptrlen_from_strbuf(preimage))) {
        BinarySink_put_fmt(error, "Certificate's signature is invalid");
        goto out;
    }

    {
        uint32_t expected_type = host ? SSH_CERT_TYPE_HOST : SSH_CERT_TYPE_USER;
        if (ck->type != expected_type) {
            BinarySink_put_fmt(error, "Certificate type is ");
            switch (ck->type) {
            case SSH_CERT_TYPE_HOST:
                BinarySink_put_fmt(error, "host");
                break;
            case SSH_CERT_TYPE_USER:
                BinarySink_put_fmt(error, "user");
                break;
            default:
                BinarySink_put_fmt(error, "unknown value %" PRIu32, ck->type);
                break;
            }
            BinarySink_put_fmt(error, "; expected %s", host ? "host" : "user");
            goto out;
        }
    }

    if (ck->valid_after > time) {
        BinarySink_put_fmt(error, "Certificate is not valid until ");
        opensshcert_time_to_iso8601(error, ck->valid_after);
        goto out;
    }
    if (ck->valid_before <= time) {
        BinarySink_put_fmt(error, "Certificate expired at ");
        opensshcert_time_to_iso8601(error, ck->valid_before);
        goto out;
    }

    if (ck->principals->len) {
        bool found = false;
        BinarySource_BARE_INIT_PL(src, ptrlen_from_strbuf(ck->principals));
        while (get_avail(src)) {
            ptrlen valid = get_string(src);
            if (get_err(src)) {
                BinarySink_put_fmt(error, "Certificate's valid principals list is incorrectly formatted");
                goto out;
            }
            if (ptrlen_eq_ptrlen(valid, principal)) {
                found = true;
                break;
            }
        }
        if (!found) {
            const char *word = host ? "hostname" : "username";
            BinarySink_put_fmt(error, "Certificate's %s list [", word);
            BinarySource_BARE_INIT_PL(src, ptrlen_from_strbuf(ck->principals));
            const char *sep = "";
            while (get_avail(src)) {
                ptrlen valid = get_string(src);
                BinarySink_put_fmt(error, "%s\"", sep);
                BinarySink_put_c_string_literal(error, valid);
                BinarySink_put_fmt(error, "\"");
                sep = ", ";
            }
            BinarySink_put_fmt(error, "] does not contain expected %s \"", word);
            BinarySink_put_c_string_literal(error, principal);
            BinarySink_put_fmt(error, "\"");
            goto out;
        }
    }

    if (ck->critical_options->len) {
        BinarySource_BARE_INIT_PL(src, ptrlen_from_strbuf(ck->critical_options));
        ptrlen option = get_string(src);
        get_string(src);
        if (get_err(src)) {
            BinarySink_put_fmt(error, "Certificate's critical options list is incorrectly formatted");
        } else {
            BinarySink_put_fmt(error, "Certificate specifies an unsupported critical option \"");
            BinarySink_put_c_string_literal(error, option);
            BinarySink_put_fmt(error, "\"");
        }
        goto out;
    }

    result = true;

out:
    if (ca_key)
        ssh_key_free(ca_key);
    strbuf_free(preimage);
    return result;
}

// ===========================================================================
// Class operations.

extern const ssh_keyalg *const opensshcert_all_keyalgs[];
extern const size_t opensshcert_n_keyalgs;

static int opensshcert_pubkey_bits(const ssh_keyalg *self, ptrlen blob)
{
    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, blob);
    get_string(src);
    get_string(src);
    strbuf *basepub = get_base_public_blob(src, cert_extra(self));
    int bits = ssh_key_public_bits(self->base_alg, ptrlen_from_strbuf(basepub));
    strbuf_free(basepub);
    return bits;
}

static unsigned opensshcert_supported_flags(const ssh_keyalg *self)
{
    return ssh_keyalg_supported_flags(self->base_alg);
}

static const char *opensshcert_alternate_ssh_id(const ssh_keyalg *self, unsigned flags)
{
    const char *base_id = ssh_keyalg_alternate_ssh_id(self->base_alg, flags);
    for (size_t i = 0; i < opensshcert_n_keyalgs; i++) {
        const ssh_keyalg *alg = opensshcert_all_keyalgs[i];
        if (!strcmp(base_id, alg->base_alg->ssh_id))
            return alg->ssh_id;
    }
    return self->ssh_id;
}

static char *opensshcert_alg_desc(const ssh_keyalg *self)
{
    char *base_desc = ssh_keyalg_desc(self->base_alg);
    char *our_desc = dupcat(base_desc, " cert");
    sfree(base_desc);
    return our_desc;
}

static bool opensshcert_variable_size(const ssh_keyalg *self)
{
    return ssh_keyalg_variable_size(self->base_alg);
}

static const ssh_keyalg *opensshcert_related_alg(const ssh_keyalg *self, const ssh_keyalg *base)
{
    for (size_t i = 0; i < opensshcert_n_keyalgs; i++)
        if (opensshcert_all_keyalgs[i]->base_alg == base)
            return opensshcert_all_keyalgs[i];
    return self;
}

#define CERT_RECORD(id, cache, base, extra)                                                        \
    {                                                                                              \
        opensshcert_new_pub, opensshcert_new_priv, opensshcert_new_priv_openssh,                   \
            opensshcert_freekey, opensshcert_invalid, opensshcert_sign, opensshcert_verify,        \
            opensshcert_public_blob, opensshcert_private_blob, opensshcert_openssh_blob,           \
            opensshcert_has_private, opensshcert_cache_str, opensshcert_components,                \
            opensshcert_base_key, opensshcert_ca_public_blob, opensshcert_check_cert,              \
            opensshcert_cert_id_string, opensshcert_cert_info, opensshcert_pubkey_bits,            \
            opensshcert_supported_flags, opensshcert_alternate_ssh_id, opensshcert_alg_desc,       \
            opensshcert_variable_size, opensshcert_related_alg, id, cache, &extra, true, &base,    \
    }

const ssh_keyalg opensshcert_ssh_dsa =
    CERT_RECORD("ssh-dss-cert-v01@openssh.com", "opensshcert-ssh-dss", ssh_dsa, opensshcert_ssh_dsa_extra);
const ssh_keyalg opensshcert_ssh_rsa =
    CERT_RECORD("ssh-rsa-cert-v01@openssh.com", "opensshcert-ssh-rsa", ssh_rsa, opensshcert_ssh_rsa_extra);
const ssh_keyalg opensshcert_ssh_rsa_sha256 = CERT_RECORD(
    "rsa-sha2-256-cert-v01@openssh.com", "opensshcert-ssh-rsa", ssh_rsa_sha256, opensshcert_ssh_rsa_sha256_extra);
const ssh_keyalg opensshcert_ssh_rsa_sha512 = CERT_RECORD(
    "rsa-sha2-512-cert-v01@openssh.com", "opensshcert-ssh-rsa", ssh_rsa_sha512, opensshcert_ssh_rsa_sha512_extra);
const ssh_keyalg opensshcert_ssh_ecdsa_ed25519 =
    CERT_RECORD("ssh-ed25519-cert-v01@openssh.com", "opensshcert-ssh-ed25519", ssh_ecdsa_ed25519,
                opensshcert_ssh_ecdsa_ed25519_extra);
const ssh_keyalg opensshcert_ssh_ecdsa_nistp256 =
    CERT_RECORD("ecdsa-sha2-nistp256-cert-v01@openssh.com", "opensshcert-ecdsa-sha2-nistp256",
                ssh_ecdsa_nistp256, opensshcert_ssh_ecdsa_nistp256_extra);
const ssh_keyalg opensshcert_ssh_ecdsa_nistp384 =
    CERT_RECORD("ecdsa-sha2-nistp384-cert-v01@openssh.com", "opensshcert-ecdsa-sha2-nistp384",
                ssh_ecdsa_nistp384, opensshcert_ssh_ecdsa_nistp384_extra);
const ssh_keyalg opensshcert_ssh_ecdsa_nistp521 =
    CERT_RECORD("ecdsa-sha2-nistp521-cert-v01@openssh.com", "opensshcert-ecdsa-sha2-nistp521",
                ssh_ecdsa_nistp521, opensshcert_ssh_ecdsa_nistp521_extra);

const ssh_keyalg *const opensshcert_all_keyalgs[] = {
    &opensshcert_ssh_dsa,           &opensshcert_ssh_rsa,           &opensshcert_ssh_rsa_sha256,
    &opensshcert_ssh_rsa_sha512,    &opensshcert_ssh_ecdsa_ed25519, &opensshcert_ssh_ecdsa_nistp256,
    &opensshcert_ssh_ecdsa_nistp384, &opensshcert_ssh_ecdsa_nistp521,
};
const size_t opensshcert_n_keyalgs = lenof(opensshcert_all_keyalgs);
