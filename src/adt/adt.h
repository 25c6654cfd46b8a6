#pragma once
// The base library's common types in one include.

#include "adt/adt_array.h"
#include "adt/adt_assert.h"
#include "adt/adt_callstack.h"
#include "adt/adt_clock.h"
#include "adt/adt_exception.h"
#include "adt/adt_hash.h"
#include "adt/adt_hashtab.h"
#include "adt/adt_list.h"
#include "adt/adt_log.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "adt/adt_unicode.h"
#include "adt/adt_vector.h"
