// One-shot digests through the hash interface.
#include "putty/ssh.h"

void hash_simple(const ssh_hashalg *alg, ptrlen data, void *output)
{
    ssh_hash *hash = ssh_hash_new(alg);
    put_datapl(hash, data);
    ssh_hash_final(hash, (unsigned char *)output);
}
