// Private-key files in the PPK text format (versions 1 to 3), the lookup of
// key algorithms by name, and key fingerprints.
#pragma once

#include "putty/keyalg.h"
#include "putty/misc.h"

struct ssh2_loaded_key {
    ssh_key *key;
    char *comment;
};

// ppk_load_s returns the address of this object, never a new record, when an
// encrypted file fails its MAC: compare the result with it before using it.
extern ssh2_loaded_key ssh2_wrong_passphrase;
#define SSH2_WRONG_PASSPHRASE (&ssh2_wrong_passphrase)

// Whether the file is encrypted; the comment is handed over (or null) when
// comment is not null.
bool ppk_encrypted_s(BinarySource *src, char **comment);

// The key of a file, or null with a message in *errorstr, or
// SSH2_WRONG_PASSPHRASE. A null passphrase is the empty one.
ssh2_loaded_key *ppk_load_s(BinarySource *src, const char *passphrase, const char **errorstr);

// Frees a loaded key, its key and its comment.
void ssh2_loaded_key_free(ssh2_loaded_key *lk);

// Called once for every version-1 file read.
void old_keyfile_warning(void);

const ssh_keyalg *find_pubkey_alg(const char *name);
const ssh_keyalg *find_pubkey_alg_len(ptrlen name);
ptrlen pubkey_blob_to_alg_name(ptrlen blob);
const ssh_keyalg *pubkey_blob_to_alg(ptrlen blob);

// ---- Fingerprints.

enum FingerprintType {
    SSH_FPTYPE_MD5 = 0,
    SSH_FPTYPE_SHA256 = 1,
    SSH_FPTYPE_MD5_CERT = 2,
    SSH_FPTYPE_SHA256_CERT = 3,
};

char *ssh2_fingerprint_blob(ptrlen blob, FingerprintType fptype);
char *ssh2_fingerprint(ssh_key *key, FingerprintType fptype);
