#pragma once

// Converts an HVIF icon (Haiku's binary vector icon format) into KVIT text
// with the same styles, paths and shapes.

#include "adt/adt_membuf.h"
#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

// On success `text` receives the KVIT text; on failure it is left untouched.
bool hvif2kvit(adt::InputStream& input, adt::LongString& text);
bool hvif2kvit(const adt::MemoryBuffer& data, adt::LongString& text);
