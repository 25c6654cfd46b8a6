// The public-key algorithm interface: one constant record per SSH algorithm
// name, a key object whose header points at its record, the table of all
// algorithms and the named components that describe a key.
#pragma once

#include "putty/misc.h"
#include "putty/mpint.h"

struct ssh_keyalg;
struct key_components;

struct ssh_key {
    const ssh_keyalg *vt;
};

// The key structure enclosing an ssh_key header.
#define container_of(ptr, type, member) ((type *)((char *)(ptr) - offsetof(type, member)))

// Which RSA signature types a certificate check accepts from the authority.
struct authority_options {
    bool allow_rsa_sha1, allow_rsa_sha256, allow_rsa_sha512;
};

struct ssh_keyalg {
    // Constructors: null on any parse or consistency failure.
    ssh_key *(*new_pub)(const ssh_keyalg *self, ptrlen pub);
    ssh_key *(*new_priv)(const ssh_keyalg *self, ptrlen pub, ptrlen priv);
    ssh_key *(*new_priv_openssh)(const ssh_keyalg *self, BinarySource *);

    // Key operations.
    void (*freekey)(ssh_key *key);
    char *(*invalid)(ssh_key *key, unsigned flags);
    void (*sign)(ssh_key *key, ptrlen data, unsigned flags, BinarySink *);
    bool (*verify)(ssh_key *key, ptrlen sig, ptrlen data);
    void (*public_blob)(ssh_key *key, BinarySink *);
    void (*private_blob)(ssh_key *key, BinarySink *);
    void (*openssh_blob)(ssh_key *key, BinarySink *);
    bool (*has_private)(ssh_key *key);
    char *(*cache_str)(ssh_key *key);
    key_components *(*components)(ssh_key *key);
    ssh_key *(*base_key)(ssh_key *key);

    // Certificate operations.
    void (*ca_public_blob)(ssh_key *key, BinarySink *);
    bool (*check_cert)(ssh_key *key, bool host, ptrlen principal, uint64_t time,
                       const authority_options *opts, BinarySink *error);
    void (*cert_id_string)(ssh_key *key, BinarySink *);
    seat_dialog_text *(*cert_info)(ssh_key *key);

    // Class operations.
    int (*pubkey_bits)(const ssh_keyalg *self, ptrlen blob);
    unsigned (*supported_flags)(const ssh_keyalg *self);
    const char *(*alternate_ssh_id)(const ssh_keyalg *self, unsigned flags);
    char *(*alg_desc)(const ssh_keyalg *self);
    bool (*variable_size)(const ssh_keyalg *self);
    const ssh_keyalg *(*related_alg)(const ssh_keyalg *self, const ssh_keyalg *base);

    const char *ssh_id;
    const char *cache_id;
    const void *extra;
    bool is_certificate;
    const ssh_keyalg *base_alg;
};

// Signature flags.
#define SSH_AGENT_RSA_SHA2_256 2
#define SSH_AGENT_RSA_SHA2_512 4
#define RSA_SHA2_256_FLAG SSH_AGENT_RSA_SHA2_256
#define RSA_SHA2_512_FLAG SSH_AGENT_RSA_SHA2_512

static inline ssh_key *ssh_key_new_pub(const ssh_keyalg *self, ptrlen pub) { return self->new_pub(self, pub); }
static inline ssh_key *ssh_key_new_priv(const ssh_keyalg *self, ptrlen pub, ptrlen priv)
{
    return self->new_priv(self, pub, priv);
}
static inline ssh_key *ssh_key_new_priv_openssh(const ssh_keyalg *self, BinarySource *src)
{
    return self->new_priv_openssh(self, src);
}
static inline void ssh_key_free(ssh_key *key) { key->vt->freekey(key); }
static inline char *ssh_key_invalid(ssh_key *key, unsigned flags) { return key->vt->invalid(key, flags); }
static inline void ssh_key_sign(ssh_key *key, ptrlen data, unsigned flags, BinarySink *bs)
{
    key->vt->sign(key, data, flags, bs);
}
static inline bool ssh_key_verify(ssh_key *key, ptrlen sig, ptrlen data) { return key->vt->verify(key, sig, data); }
static inline void ssh_key_public_blob(ssh_key *key, BinarySink *bs) { key->vt->public_blob(key, bs); }
static inline void ssh_key_private_blob(ssh_key *key, BinarySink *bs) { key->vt->private_blob(key, bs); }
static inline void ssh_key_openssh_blob(ssh_key *key, BinarySink *bs) { key->vt->openssh_blob(key, bs); }
static inline bool ssh_key_has_private(ssh_key *key) { return key->vt->has_private(key); }
static inline char *ssh_key_cache_str(ssh_key *key) { return key->vt->cache_str(key); }
static inline key_components *ssh_key_components(ssh_key *key) { return key->vt->components(key); }
static inline ssh_key *ssh_key_base_key(ssh_key *key) { return key->vt->base_key(key); }
static inline void ssh_key_ca_public_blob(ssh_key *key, BinarySink *bs) { key->vt->ca_public_blob(key, bs); }
static inline bool ssh_key_check_cert(ssh_key *key, bool host, ptrlen principal, uint64_t time,
                                      const authority_options *opts, BinarySink *error)
{
    return key->vt->check_cert(key, host, principal, time, opts, error);
}
static inline void ssh_key_cert_id_string(ssh_key *key, BinarySink *bs) { key->vt->cert_id_string(key, bs); }
static inline seat_dialog_text *ssh_key_cert_info(ssh_key *key) { return key->vt->cert_info(key); }
static inline int ssh_key_public_bits(const ssh_keyalg *self, ptrlen blob) { return self->pubkey_bits(self, blob); }
static inline const ssh_keyalg *ssh_key_alg(ssh_key *key) { return key->vt; }
static inline const char *ssh_key_ssh_id(ssh_key *key) { return key->vt->ssh_id; }
static inline const char *ssh_key_cache_id(ssh_key *key) { return key->vt->cache_id; }
static inline unsigned ssh_keyalg_supported_flags(const ssh_keyalg *self) { return self->supported_flags(self); }
static inline const char *ssh_keyalg_alternate_ssh_id(const ssh_keyalg *self, unsigned flags)
{
    return self->alternate_ssh_id(self, flags);
}
static inline char *ssh_keyalg_desc(const ssh_keyalg *self) { return self->alg_desc(self); }
static inline bool ssh_keyalg_variable_size(const ssh_keyalg *self) { return self->variable_size(self); }
static inline const ssh_keyalg *ssh_keyalg_related_alg(const ssh_keyalg *self, const ssh_keyalg *base)
{
    return self->related_alg(self, base);
}

// Shared defaults for the plain algorithms.
ssh_key *nullkey_base_key(ssh_key *key);
unsigned nullkey_supported_flags(const ssh_keyalg *self);
const char *nullkey_alternate_ssh_id(const ssh_keyalg *self, unsigned flags);
bool nullkey_variable_size_no(const ssh_keyalg *self);
bool nullkey_variable_size_yes(const ssh_keyalg *self);

// ---- The algorithm records.

extern const ssh_keyalg ssh_rsa;
extern const ssh_keyalg ssh_rsa_sha256;
extern const ssh_keyalg ssh_rsa_sha512;
extern const ssh_keyalg ssh_dsa;
extern const ssh_keyalg ssh_ecdsa_nistp256;
extern const ssh_keyalg ssh_ecdsa_nistp384;
extern const ssh_keyalg ssh_ecdsa_nistp521;
extern const ssh_keyalg ssh_ecdsa_ed25519;
extern const ssh_keyalg ssh_ecdsa_ed448;
extern const ssh_keyalg opensshcert_ssh_dsa;
extern const ssh_keyalg opensshcert_ssh_rsa;
extern const ssh_keyalg opensshcert_ssh_rsa_sha256;
extern const ssh_keyalg opensshcert_ssh_rsa_sha512;
extern const ssh_keyalg opensshcert_ssh_ecdsa_ed25519;
extern const ssh_keyalg opensshcert_ssh_ecdsa_nistp256;
extern const ssh_keyalg opensshcert_ssh_ecdsa_nistp384;
extern const ssh_keyalg opensshcert_ssh_ecdsa_nistp521;

extern const ssh_keyalg *const all_keyalgs[];
extern const size_t n_keyalgs;

// ---- Named key components.

enum key_component_type {
    KCT_TEXT = 0,
    KCT_BINARY = 1,
    KCT_MPINT = 2,
};

struct key_component {
    char *name;
    key_component_type kind;
    union {
        strbuf *str;  // text and binary
        mp_int *mp;
    };
};

struct key_components {
    size_t ncomponents, capacity;
    key_component *components;
};

key_components *key_components_new(void);
void key_components_add_text(key_components *kc, const char *name, const char *value);
void key_components_add_text_pl(key_components *kc, const char *name, ptrlen value);
void key_components_add_binary(key_components *kc, const char *name, ptrlen value);
void key_components_add_mp(key_components *kc, const char *name, mp_int *value);
void key_components_add_uint(key_components *kc, const char *name, uint64_t value);
void key_components_add_copy(key_components *kc, const char *name, const key_component *value);
void key_components_free(key_components *kc);

// ---- Deterministic nonces for DSA and ECDSA signatures.

mp_int *rfc6979(const ssh_hashalg *hashalg, mp_int *modulus, mp_int *private_key, ptrlen message);
