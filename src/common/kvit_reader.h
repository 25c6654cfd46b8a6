#pragma once

// Tokens of KVIT text, exposed for the reader's own tests.

#include "adt/adt_strings.h"

#include <agg_math_stroke.h>

#include <cstddef>

enum class KvitToken {
    End,
    ObjectStart,
    ObjectEnd,
    ListStart,
    ListEnd,
    Comma,
    True,
    False,
    Number,
    String,
    Word,
    Key,
    Error,
};

struct TokenValue {
    double number = 0;
    adt::StringView text;
};

// Skips white space and comments, reads one token and removes it from `rest`.
KvitToken nextToken(adt::StringView& rest, TokenValue& value);
bool parseNumber(adt::StringView& rest, double& value);
bool parseUintArray(adt::StringView& rest, unsigned* out, size_t count);
bool parseKvitLineJoin(KvitToken kind, const adt::StringView& text, agg::line_join_e& join);
