#pragma once
// The client's signature for the key login: the key file's text signs the server's
// challenge.

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

// True with the SSH signature blob in signature; false with a message in error.
bool createEddsaSign(const adt::LongString& keyText, void* data, unsigned long length, adt::MemoryBuffer& signature,
                     adt::LongString& error);
