#include "common/putty_sha.h"

#include "putty/marshal.h"

ssh_hash* putty_hash_init(int type)
{
    const ssh_hashalg* alg;
    switch (type) {
    case PUTTY_HASH_SHA1:
        alg = &ssh_sha1;
        break;
    case PUTTY_HASH_SHA256:
        alg = &ssh_sha256;
        break;
    case PUTTY_HASH_SHA512:
        alg = &ssh_sha512;
        break;
    default:
        return nullptr;
    }
    return ssh_hash_new(alg);
}

void putty_hash_update(ssh_hash* h, const void* data, unsigned length)
{
    if (length)
        put_data(h, data, length);
}

void putty_hash_reset(ssh_hash* h)
{
    ssh_hash_reset(h);
}

void putty_hash_final(ssh_hash** h, unsigned char* digest)
{
    ssh_hash* taken = *h;
    *h = nullptr;
    if (taken)
        ssh_hash_final(taken, digest);
}

void putty_hash_free(ssh_hash** h)
{
    ssh_hash* taken = *h;
    *h = nullptr;
    if (taken)
        ssh_hash_free(taken);
}
