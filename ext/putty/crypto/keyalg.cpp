// The table of key algorithms, the shared default operations and the named
// key components.
#include "putty/keyalg.h"
#include "putty/ppk.h"

#include <cassert>

const ssh_keyalg *const all_keyalgs[] = {
    &ssh_rsa,
    &ssh_rsa_sha256,
    &ssh_rsa_sha512,
    &ssh_dsa,
    &ssh_ecdsa_nistp256,
    &ssh_ecdsa_nistp384,
    &ssh_ecdsa_nistp521,
    &ssh_ecdsa_ed25519,
    &ssh_ecdsa_ed448,
    &opensshcert_ssh_dsa,
    &opensshcert_ssh_rsa,
    &opensshcert_ssh_rsa_sha256,
    &opensshcert_ssh_rsa_sha512,
    &opensshcert_ssh_ecdsa_ed25519,
    &opensshcert_ssh_ecdsa_nistp256,
    &opensshcert_ssh_ecdsa_nistp384,
    &opensshcert_ssh_ecdsa_nistp521,
};
const size_t n_keyalgs = lenof(all_keyalgs);

const ssh_keyalg *find_pubkey_alg_len(ptrlen name)
{
    for (size_t i = 0; i < n_keyalgs; i++)
        if (ptrlen_eq_string(name, all_keyalgs[i]->ssh_id))
            return all_keyalgs[i];
    return nullptr;
}

const ssh_keyalg *find_pubkey_alg(const char *name)
{
    return find_pubkey_alg_len(ptrlen_from_asciz(name));
}

ptrlen pubkey_blob_to_alg_name(ptrlen blob)
{
    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, blob);
    return get_string(src);
}

const ssh_keyalg *pubkey_blob_to_alg(ptrlen blob)
{
    return find_pubkey_alg_len(pubkey_blob_to_alg_name(blob));
}

ssh_key *nullkey_base_key(ssh_key *key)
{
    return key;
}

unsigned nullkey_supported_flags(const ssh_keyalg *)
{
    return 0;
}

const char *nullkey_alternate_ssh_id(const ssh_keyalg *self, unsigned)
{
    return self->ssh_id;
}

bool nullkey_variable_size_no(const ssh_keyalg *)
{
    return false;
}

bool nullkey_variable_size_yes(const ssh_keyalg *)
{
    return true;
}

key_components *key_components_new(void)
{
    key_components *kc = snew(key_components);
    kc->ncomponents = 0;
    kc->capacity = 0;
    kc->components = nullptr;
    return kc;
}

static key_component *key_components_add(key_components *kc, const char *name, key_component_type kind)
{
    sgrowarray(kc->components, kc->capacity, kc->ncomponents);
    key_component *comp = &kc->components[kc->ncomponents++];
    comp->name = dupstr(name);
    comp->kind = kind;
    return comp;
}

void key_components_add_text_pl(key_components *kc, const char *name, ptrlen value)
{
    key_components_add(kc, name, KCT_TEXT)->str = strbuf_dup_nm(value);
}

void key_components_add_text(key_components *kc, const char *name, const char *value)
{
    key_components_add_text_pl(kc, name, ptrlen_from_asciz(value));
}

void key_components_add_binary(key_components *kc, const char *name, ptrlen value)
{
    key_components_add(kc, name, KCT_BINARY)->str = strbuf_dup_nm(value);
}

void key_components_add_mp(key_components *kc, const char *name, mp_int *value)
{
    key_components_add(kc, name, KCT_MPINT)->mp = mp_copy(value);
}

void key_components_add_uint(key_components *kc, const char *name, uint64_t value)
{
    key_components_add(kc, name, KCT_MPINT)->mp = mp_from_integer(value);
}

void key_components_add_copy(key_components *kc, const char *name, const key_component *value)
{
    switch (value->kind) {
    case KCT_TEXT:
    case KCT_BINARY:
        key_components_add(kc, name, value->kind)->str = strbuf_dup_nm(ptrlen_from_strbuf(value->str));
        break;
    case KCT_MPINT:
        key_components_add(kc, name, KCT_MPINT)->mp = mp_copy(value->mp);
        break;
    }
}

void key_components_free(key_components *kc)
{
    for (size_t i = 0; i < kc->ncomponents; i++) {
        key_component *comp = &kc->components[i];
        sfree(comp->name);
        switch (comp->kind) {
        case KCT_MPINT:
            mp_free(comp->mp);
            break;
        case KCT_TEXT:
        case KCT_BINARY:
            strbuf_free(comp->str);
            break;
        default:
            assert(false && "bad key component type");
        }
    }
    sfree(kc->components);
    sfree(kc);
}
