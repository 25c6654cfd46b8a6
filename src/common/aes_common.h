#pragma once
// Decryption of protected scheme content.

#include "adt/adt_membuf.h"

// Decrypts the content in place with the 32-byte key (AES-256-CBC, fixed IV).
void decryptAES(unsigned char* key, adt::MemoryBuffer& content);
