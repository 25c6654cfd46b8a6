// Constant-time multi-precision integers: representation, conversions,
// addition, shifts and multiplication.
//
// Timing rule for the whole file: loops run over word counts, choices on
// values are made with masks. The only branches and indexes that depend on
// anything but sizes are on counts the caller declares public.
#include "putty/mpint.h"

#include <cassert>
#include <climits>
#include <cstring>

#include "putty/misc.h"

#include "mpint_i.h"

mp_int *mp_make_sized(size_t nw)
{
    assert(nw);
    mp_int *x = (mp_int *)safemalloc(nw, sizeof(BignumInt), sizeof(mp_int));
    x->nw = nw;
    x->w = (BignumInt *)(x + 1);
    memset(x->w, 0, nw * sizeof(BignumInt));
    return x;
}

mp_int *mp_new(size_t maxbits)
{
    size_t words = (maxbits + BIGNUM_INT_BITS - 1) / BIGNUM_INT_BITS;
    return mp_make_sized(words);
}

mp_int *mp_from_integer(uint64_t n)
{
    mp_int *x = mp_make_sized(1);
    x->w[0] = n;
    return x;
}

size_t mp_max_bits(mp_int *x)
{
    return x->nw * BIGNUM_INT_BITS;
}

void mp_free(mp_int *x)
{
    mp_clear(x);
    smemclr(x, sizeof(*x));
    safefree(x);
}

void mp_clear(mp_int *x)
{
    smemclr(x->w, x->nw * sizeof(BignumInt));
}

void mp_copy_into(mp_int *dest, mp_int *src)
{
    size_t copy = src->nw < dest->nw ? src->nw : dest->nw;
    if (copy)
        memmove(dest->w, src->w, copy * sizeof(BignumInt));
    if (dest->nw > copy)
        smemclr(dest->w + copy, (dest->nw - copy) * sizeof(BignumInt));
}

mp_int *mp_copy(mp_int *x)
{
    mp_int *r = mp_make_sized(x->nw);
    mp_copy_into(r, x);
    return r;
}

mp_int mp_make_alias(mp_int *in, size_t offset, size_t len)
{
    if (offset > in->nw)
        offset = in->nw;
    if (len > in->nw - offset)
        len = in->nw - offset;
    mp_int out;
    out.nw = len;
    out.w = in->w + offset;
    return out;
}

mp_int mp_alloc_from_scratch(mp_int *pool, size_t len)
{
    assert(len <= pool->nw);
    mp_int out = mp_make_alias(pool, 0, len);
    *pool = mp_make_alias(pool, len, pool->nw - len);
    return out;
}

// ---------------------------------------------------------------------------
// Conversions.

mp_int *mp_from_bytes_le(ptrlen bytes)
{
    const unsigned char *p = (const unsigned char *)bytes.ptr;
    size_t nw = (bytes.len + 7) / 8;
    mp_int *x = mp_make_sized(nw ? nw : 1);
    for (size_t i = 0; i < bytes.len; i++)
        x->w[i / 8] |= (BignumInt)p[i] << (8 * (i % 8));
    return x;
}

mp_int *mp_from_bytes_be(ptrlen bytes)
{
    const unsigned char *p = (const unsigned char *)bytes.ptr;
    size_t nw = (bytes.len + 7) / 8;
    mp_int *x = mp_make_sized(nw ? nw : 1);
    for (size_t i = 0; i < bytes.len; i++)
        x->w[i / 8] |= (BignumInt)p[bytes.len - 1 - i] << (8 * (i % 8));
    return x;
}

mp_int *mp_from_hex_pl(ptrlen hex)
{
    assert(hex.len <= (~(size_t)0) / 4);
    size_t bits = hex.len * 4;
    size_t nw = (bits + BIGNUM_INT_BITS - 1) / BIGNUM_INT_BITS;
    mp_int *x = mp_make_sized(nw ? nw : 1);
    const char *s = (const char *)hex.ptr;
    for (size_t nibble = 0; nibble < hex.len; nibble++) {
        BignumInt c = (unsigned char)s[hex.len - 1 - nibble];

        BignumInt lower = c - 'a', upper = 'f' - c;
        BignumInt lmask = 0 - (1 ^ ((lower | upper) >> (BIGNUM_INT_BITS - 1)));
        BignumInt lower2 = c - 'A', upper2 = 'F' - c;
        BignumInt umask = 0 - (1 ^ ((lower2 | upper2) >> (BIGNUM_INT_BITS - 1)));

        BignumInt digit = c - '0';
        digit ^= (digit ^ (c - ('a' - 10))) & lmask;
        digit ^= (digit ^ (c - ('A' - 10))) & umask;
        digit &= 0xF;

        x->w[nibble / 16] |= digit << (4 * (nibble % 16));
    }
    return x;
}

mp_int *mp_from_hex(const char *hex)
{
    ptrlen pl;
    pl.ptr = hex;
    pl.len = strlen(hex);
    return mp_from_hex_pl(pl);
}

// Moves the digits (and the terminator) down over up to maxtrim leading '0'
// characters, without a branch on how many there are.
static void trim_leading_zeroes(char *buf, size_t bufsize, size_t maxtrim)
{
    size_t trim = maxtrim;
    for (size_t pos = trim; pos-- > 0;) {
        uint8_t diff = buf[pos] ^ '0';
        size_t mask = 0 - (size_t)normalise_to_1(diff);
        trim ^= (trim ^ pos) & mask;
    }

    for (size_t step = 1; step < bufsize; step <<= 1) {
        size_t step_bit = 0;
        for (size_t s = step; s > 1; s >>= 1)
            step_bit++;
        BignumInt swap = 0 - (BignumInt)((trim >> step_bit) & 1);
        uint8_t mask8 = (uint8_t)swap;
        for (size_t i = 0; i + step < bufsize; i++) {
            uint8_t diff = (buf[i] ^ buf[i + step]) & mask8;
            buf[i] ^= diff;
            buf[i + step] ^= diff;
        }
    }
}

char *mp_get_hex(mp_int *x)
{
    size_t nibbles = x->nw * 16;
    size_t bufsize = nibbles + 1;
    char *out = (char *)safemalloc(bufsize, 1, 0);
    out[nibbles] = '\0';
    for (size_t nibble = 0; nibble < nibbles; nibble++) {
        size_t word_idx = nibble / 16, nibble_within_word = nibble % 16;
        uint8_t digitval = 0xF & (x->w[word_idx] >> (nibble_within_word * 4));
        uint8_t mask = 0 - ((digitval + 6) >> 4);
        char digit = (char)(digitval + '0' + (mask & ('a' - '0' - 10)));
        out[nibbles - 1 - nibble] = digit;
    }
    trim_leading_zeroes(out, bufsize, nibbles - 1);
    return out;
}

uint8_t mp_get_byte(mp_int *x, size_t byte)
{
    return 0xFF & (mp_word(x, byte / 8) >> (8 * (byte % 8)));
}

unsigned mp_get_bit(mp_int *x, size_t bit)
{
    return 1 & (mp_word(x, bit / BIGNUM_INT_BITS) >> (bit % BIGNUM_INT_BITS));
}

void mp_set_bit(mp_int *x, size_t bit, unsigned val)
{
    size_t word = bit / BIGNUM_INT_BITS;
    assert(word < x->nw);
    unsigned shift = bit % BIGNUM_INT_BITS;
    x->w[word] &= ~((BignumInt)1 << shift);
    x->w[word] |= (BignumInt)(val & 1) << shift;
}

// Index and value of the highest non-zero word, found with masked updates
// over every word. The starting values are what an all-zero integer gets.
void mp_find_highest_nonzero_word_pair(mp_int *x, size_t *index_out, BignumInt *hi_out,
                                       BignumInt *lo_out, size_t init_index, BignumInt init_hi)
{
    size_t index = init_index;
    BignumInt hi = init_hi, lo = 0;
    for (size_t i = 0; i < x->nw; i++) {
        BignumInt cur = x->w[i];
        BignumInt mask = 0 - normalise_to_1(cur);
        index ^= (index ^ i) & (size_t)mask;
        hi ^= (hi ^ cur) & mask;
        lo ^= (lo ^ mp_word(x, i - 1)) & mask;
    }
    *index_out = index;
    *hi_out = hi;
    if (lo_out)
        *lo_out = lo;
}

size_t mp_get_nbits(mp_int *x)
{
    size_t index;
    BignumInt hi;
    mp_find_highest_nonzero_word_pair(x, &index, &hi, nullptr, (size_t)-1, ~(BignumInt)0);

    size_t bitpos = 0;
    for (unsigned shift = BIGNUM_INT_BITS / 2; shift; shift >>= 1) {
        BignumInt upper = hi >> shift;
        BignumInt mask = 0 - normalise_to_1(upper);
        hi ^= (hi ^ upper) & mask;
        bitpos += shift & (size_t)mask;
    }
    return index * BIGNUM_INT_BITS + bitpos + 1;
}

// ---------------------------------------------------------------------------
// SSH-2 wire form. The encoded length is public by nature, so these may
// branch on it.

void BinarySink_put_mp_ssh2(BinarySink *bs, mp_int *x)
{
    size_t bytes = (mp_get_nbits(x) + 8) / 8;
    if (mp_eq_integer(x, 0))
        bytes = 0;
    BinarySink_put_uint32(bs, bytes);
    for (size_t i = bytes; i-- > 0;)
        BinarySink_put_byte(bs, mp_get_byte(x, i));
}

mp_int *BinarySource_get_mp_ssh2(BinarySource *src)
{
    ptrlen bytes = BinarySource_get_string(src);
    if (src->err)
        return mp_from_integer(0);
    if (bytes.len == 0)
        return mp_from_integer(0);

    const unsigned char *p = (const unsigned char *)bytes.ptr;
    if ((p[0] & 0x80) || (p[0] == 0 && (bytes.len == 1 || !(p[1] & 0x80)))) {
        src->err = BSE_INVALID;
        return mp_from_integer(0);
    }
    return mp_from_bytes_be(bytes);
}

// ---------------------------------------------------------------------------
// Addition, subtraction, comparison.

static BignumInt mp_add_masked_into(BignumInt *w_out, size_t rw, mp_int *a, mp_int *b,
                                    BignumInt b_and, BignumInt b_xor, BignumInt carry)
{
    for (size_t i = 0; i < rw; i++) {
        BignumInt aword = mp_word(a, i), bword = mp_word(b, i);
        bword = (bword & b_and) ^ b_xor;
        unsigned __int128 t = (unsigned __int128)aword + bword + carry;
        if (w_out)
            w_out[i] = (BignumInt)t;
        carry = (BignumInt)(t >> 64);
    }
    return carry;
}

static void mp_add_masked_integer_into(BignumInt *w_out, size_t rw, mp_int *a, uint64_t b,
                                       BignumInt b_and, BignumInt b_xor, BignumInt carry)
{
    for (size_t i = 0; i < rw; i++) {
        BignumInt aword = mp_word(a, i);
        BignumInt bword = i == 0 ? b : 0;
        bword = (bword & b_and) ^ b_xor;
        unsigned __int128 t = (unsigned __int128)aword + bword + carry;
        w_out[i] = (BignumInt)t;
        carry = (BignumInt)(t >> 64);
    }
}

BignumInt mp_add_into_internal(mp_int *r, mp_int *a, mp_int *b)
{
    return mp_add_masked_into(r->w, r->nw, a, b, ~(BignumInt)0, 0, 0);
}

void mp_add_into(mp_int *r, mp_int *a, mp_int *b)
{
    mp_add_masked_into(r->w, r->nw, a, b, ~(BignumInt)0, 0, 0);
}

void mp_sub_into(mp_int *r, mp_int *a, mp_int *b)
{
    mp_add_masked_into(r->w, r->nw, a, b, ~(BignumInt)0, ~(BignumInt)0, 1);
}

void mp_cond_add_into(mp_int *r, mp_int *a, mp_int *b, unsigned yes)
{
    BignumInt mask = 0 - (BignumInt)(yes & 1);
    mp_add_masked_into(r->w, r->nw, a, b, mask, 0, 0);
}

void mp_cond_sub_into(mp_int *r, mp_int *a, mp_int *b, unsigned yes)
{
    BignumInt mask = 0 - (BignumInt)(yes & 1);
    mp_add_masked_into(r->w, r->nw, a, b, mask, mask, 1 & mask);
}

void mp_add_integer_into(mp_int *r, mp_int *a, uint64_t n)
{
    mp_add_masked_integer_into(r->w, r->nw, a, n, ~(BignumInt)0, 0, 0);
}

void mp_sub_integer_into(mp_int *r, mp_int *a, uint64_t n)
{
    mp_add_masked_integer_into(r->w, r->nw, a, n, ~(BignumInt)0, ~(BignumInt)0, 1);
}

void mp_neg_into(mp_int *r, mp_int *a)
{
    mp_int zero;
    zero.nw = 0;
    zero.w = nullptr;
    mp_sub_into(r, &zero, a);
}

mp_int *mp_add(mp_int *a, mp_int *b)
{
    mp_int *r = mp_make_sized((a->nw > b->nw ? a->nw : b->nw) + 1);
    mp_add_into(r, a, b);
    return r;
}

mp_int *mp_sub(mp_int *a, mp_int *b)
{
    mp_int *r = mp_make_sized(a->nw > b->nw ? a->nw : b->nw);
    mp_sub_into(r, a, b);
    return r;
}

unsigned mp_cmp_hs(mp_int *a, mp_int *b)
{
    size_t rw = a->nw > b->nw ? a->nw : b->nw;
    return (unsigned)mp_add_masked_into(nullptr, rw, a, b, ~(BignumInt)0, ~(BignumInt)0, 1);
}

unsigned mp_hs_integer(mp_int *x, uint64_t n)
{
    size_t rw = x->nw > 1 ? x->nw : 1;
    BignumInt carry = 1;
    for (size_t i = 0; i < rw; i++) {
        BignumInt nword = i == 0 ? n : 0;
        unsigned __int128 t = (unsigned __int128)mp_word(x, i) + (BignumInt)~nword + carry;
        carry = (BignumInt)(t >> 64);
    }
    return (unsigned)carry;
}

unsigned mp_cmp_eq(mp_int *a, mp_int *b)
{
    BignumInt diff = 0;
    size_t rw = a->nw > b->nw ? a->nw : b->nw;
    for (size_t i = 0; i < rw; i++)
        diff |= mp_word(a, i) ^ mp_word(b, i);
    return 1 ^ (unsigned)normalise_to_1(diff);
}

unsigned mp_eq_integer(mp_int *x, uint64_t n)
{
    BignumInt diff = 0;
    size_t rw = x->nw > 1 ? x->nw : 1;
    for (size_t i = 0; i < rw; i++)
        diff |= mp_word(x, i) ^ (i == 0 ? n : 0);
    return 1 ^ (unsigned)normalise_to_1(diff);
}

// ---------------------------------------------------------------------------
// Selection.

void mp_select_into(mp_int *dest, mp_int *src0, mp_int *src1, unsigned choose_src1)
{
    BignumInt mask = 0 - (BignumInt)(choose_src1 & 1);
    if (src0->nw == dest->nw && src1->nw == dest->nw) {
        // Table lookups run through here: no bounds tests in the loop.
        const BignumInt *a = src0->w, *b = src1->w;
        BignumInt *d = dest->w;
        for (size_t i = 0; i < dest->nw; i++)
            d[i] = a[i] ^ ((a[i] ^ b[i]) & mask);
        return;
    }
    for (size_t i = 0; i < dest->nw; i++) {
        BignumInt w0 = mp_word(src0, i), w1 = mp_word(src1, i);
        dest->w[i] = w0 ^ ((w0 ^ w1) & mask);
    }
}

void mp_cond_swap(mp_int *x0, mp_int *x1, unsigned swap)
{
    assert(x0->nw == x1->nw);
    BignumInt mask = 0 - (BignumInt)(swap & 1);
    for (size_t i = 0; i < x0->nw; i++) {
        BignumInt diff = (x0->w[i] ^ x1->w[i]) & mask;
        x0->w[i] ^= diff;
        x1->w[i] ^= diff;
    }
}

void mp_cond_clear(mp_int *x, unsigned clear)
{
    BignumInt mask = ~(0 - (BignumInt)(clear & 1));
    for (size_t i = 0; i < x->nw; i++)
        x->w[i] &= mask;
}

mp_int *mp_min(mp_int *x, mp_int *y)
{
    mp_int *r = mp_make_sized(x->nw < y->nw ? x->nw : y->nw);
    mp_select_into(r, x, y, mp_cmp_hs(x, y));
    return r;
}

mp_int *mp_max(mp_int *x, mp_int *y)
{
    mp_int *r = mp_make_sized(x->nw > y->nw ? x->nw : y->nw);
    mp_select_into(r, y, x, mp_cmp_hs(x, y));
    return r;
}

// ---------------------------------------------------------------------------
// Shifts.

void mp_lshift_fixed_into(mp_int *r, mp_int *a, size_t bits)
{
    size_t words = bits / BIGNUM_INT_BITS;
    unsigned bitoff = bits % BIGNUM_INT_BITS;
    for (size_t i = r->nw; i-- > 0;) {
        // Indices below zero wrap to huge values, which mp_word reads as 0.
        if (bitoff == 0) {
            r->w[i] = mp_word(a, i - words);
        } else {
            r->w[i] = mp_word(a, i - words) << bitoff;
            r->w[i] |= mp_word(a, i - words - 1) >> (BIGNUM_INT_BITS - bitoff);
        }
    }
}

void mp_rshift_fixed_into(mp_int *r, mp_int *a, size_t bits)
{
    size_t words = bits / BIGNUM_INT_BITS;
    unsigned bitoff = bits % BIGNUM_INT_BITS;
    for (size_t i = 0; i < r->nw; i++) {
        if (bitoff == 0) {
            r->w[i] = mp_word(a, i + words);
        } else {
            r->w[i] = mp_word(a, i + words) >> bitoff;
            r->w[i] |= mp_word(a, i + words + 1) << (BIGNUM_INT_BITS - bitoff);
        }
    }
}

mp_int *mp_rshift_fixed(mp_int *x, size_t bits)
{
    size_t words = bits / BIGNUM_INT_BITS;
    size_t nw = x->nw - (words < x->nw ? words : x->nw);
    mp_int *r = mp_make_sized(nw ? nw : 1);
    mp_rshift_fixed_into(r, x, bits);
    return r;
}

static void mp_rshift_safe_in_place(mp_int *r, size_t bits)
{
    size_t wordshift = bits / BIGNUM_INT_BITS;
    size_t bitshift = bits % BIGNUM_INT_BITS;

    // Clear everything if the word shift exceeds the size; the sign of
    // nw - wordshift says so without a comparison branch.
    unsigned clear = (unsigned)((r->nw - wordshift) >> (sizeof(size_t) * CHAR_BIT - 1));
    mp_cond_clear(r, clear);

    for (unsigned bit = 0; r->nw >> bit; bit++) {
        size_t word_offset = (size_t)1 << bit;
        BignumInt mask = 0 - (BignumInt)((wordshift >> bit) & 1);
        for (size_t i = 0; i < r->nw; i++) {
            BignumInt w = mp_word(r, i + word_offset);
            r->w[i] ^= (r->w[i] ^ w) & mask;
        }
    }

    for (unsigned bit = 0; bit < 6; bit++) {
        unsigned shift = 1u << bit;
        BignumInt mask = 0 - (BignumInt)((bitshift >> bit) & 1);
        for (size_t i = 0; i < r->nw; i++) {
            BignumInt w = (r->w[i] >> shift) | (mp_word(r, i + 1) << (BIGNUM_INT_BITS - shift));
            r->w[i] ^= (r->w[i] ^ w) & mask;
        }
    }
}

mp_int *mp_rshift_safe(mp_int *x, size_t bits)
{
    mp_int *r = mp_copy(x);
    mp_rshift_safe_in_place(r, bits);
    return r;
}

void mp_reduce_mod_2to(mp_int *x, size_t p)
{
    size_t word = p / BIGNUM_INT_BITS;
    size_t mask = ((size_t)1 << (p % BIGNUM_INT_BITS)) - 1;
    for (; word < x->nw; word++) {
        x->w[word] &= mask;
        mask = 0;
    }
}

// ---------------------------------------------------------------------------
// Multiplication.

// r += a * b, schoolbook, truncated to r. r must start out cleared for the
// row carries to land in untouched words.
static void mp_mul_add_simple(mp_int *r, mp_int *a, mp_int *b)
{
    BignumInt *aend = a->w + a->nw, *bend = b->w + b->nw, *rend = r->w + r->nw;
    BignumInt *ap, *rp;
    for (ap = a->w, rp = r->w; ap < aend && rp < rend; ap++, rp++) {
        BignumInt adata = *ap, carry = 0;
        BignumInt *bp, *rq;
        for (bp = b->w, rq = rp; bp < bend && rq < rend; bp++, rq++) {
            unsigned __int128 t = (unsigned __int128)adata * *bp + *rq + carry;
            *rq = (BignumInt)t;
            carry = (BignumInt)(t >> 64);
        }
        for (; rq < rend; rq++) {
            unsigned __int128 t = (unsigned __int128)*rq + carry;
            *rq = (BignumInt)t;
            carry = (BignumInt)(t >> 64);
        }
    }
}

#define KARATSUBA_THRESHOLD 24

size_t mp_mul_scratchspace_unary(size_t n)
{
    return 6 * n;
}

size_t mp_mul_scratchspace(size_t rw, size_t aw, size_t bw)
{
    size_t inlen = aw > bw ? aw : bw;
    if (inlen > rw)
        inlen = rw;
    return mp_mul_scratchspace_unary(inlen);
}

void mp_mul_internal(mp_int *r, mp_int *a, mp_int *b, mp_int scratch)
{
    size_t inlen = a->nw > b->nw ? a->nw : b->nw;
    if (inlen > r->nw)
        inlen = r->nw;
    assert(scratch.nw >= mp_mul_scratchspace_unary(inlen));

    mp_clear(r);

    if (inlen < KARATSUBA_THRESHOLD || a->nw == 0 || b->nw == 0) {
        mp_mul_add_simple(r, a, b);
        return;
    }

    size_t toplen = inlen / 2, botlen = inlen - toplen;
    mp_int a0 = mp_make_alias(a, 0, botlen);
    mp_int a1 = mp_make_alias(a, botlen, toplen);
    mp_int b0 = mp_make_alias(b, 0, botlen);
    mp_int b1 = mp_make_alias(b, botlen, toplen);
    mp_int r0 = mp_make_alias(r, 0, botlen * 2);
    mp_int r1 = mp_make_alias(r, botlen, r->nw);
    mp_int r2 = mp_make_alias(r, botlen * 2, r->nw);

    mp_mul_internal(&r0, &a0, &b0, scratch);
    mp_mul_internal(&r2, &a1, &b1, scratch);

    if (r->nw < inlen * 2) {
        // Only the low half of the product is wanted: the cross terms are
        // cheaper as two truncated products than through the Karatsuba sum.
        mp_int s = mp_alloc_from_scratch(&scratch, r1.nw < inlen ? r1.nw : inlen);
        mp_mul_internal(&s, &a0, &b1, scratch);
        mp_add_into(&r1, &r1, &s);
        mp_mul_internal(&s, &a1, &b0, scratch);
        mp_add_into(&r1, &r1, &s);
        return;
    }

    mp_int asum = mp_alloc_from_scratch(&scratch, botlen + 1);
    mp_int bsum = mp_alloc_from_scratch(&scratch, botlen + 1);
    mp_int product = mp_alloc_from_scratch(&scratch, botlen * 2 + 1);
    mp_add_into(&asum, &a0, &a1);
    mp_add_into(&bsum, &b0, &b1);
    mp_mul_internal(&product, &asum, &bsum, scratch);
    mp_sub_into(&product, &product, &r0);
    mp_sub_into(&product, &product, &r2);
    mp_add_into(&r1, &r1, &product);
}

void mp_mul_into(mp_int *r, mp_int *a, mp_int *b)
{
    mp_int *scratch = mp_make_sized(mp_mul_scratchspace(r->nw, a->nw, b->nw));
    mp_mul_internal(r, a, b, *scratch);
    mp_free(scratch);
}

mp_int *mp_mul(mp_int *x, mp_int *y)
{
    mp_int *r = mp_make_sized(x->nw + y->nw);
    mp_mul_into(r, x, y);
    return r;
}
