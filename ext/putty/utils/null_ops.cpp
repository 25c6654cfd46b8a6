// Do-nothing operations for record slots an algorithm does not need.
#include "putty/ssh.h"

void nullcipher_next_message(cipher_object *) {}

void nullmac_next_message(ssh2_mac *) {}
