// Montgomery arithmetic, constant-time exponentiation and square roots.
#include "putty/montgomery.h"

#include <cassert>
#include <cstring>

#include "putty/misc.h"

#include "mpint_i.h"

static size_t monty_scratch_size(monty_context *mc)
{
    return 3 * mc->rw + mc->product_nw + mp_mul_scratchspace(mc->product_nw, mc->rw, mc->rw);
}

monty_context *monty_new(mp_int *modulus)
{
    monty_context *mc = (monty_context *)safemalloc(1, sizeof(monty_context), 0);

    mc->rw = modulus->nw;
    mc->r_bits = mc->rw * BIGNUM_INT_BITS;
    mc->product_nw = mc->rw * 2 + 1;
    mc->modulus = mp_copy(modulus);

    // An even modulus stops here, inside the inversion's assertion.
    mc->neg_inverse_mod_r = mp_invert_mod_2to(mc->modulus, mc->r_bits);
    mp_neg_into(mc->neg_inverse_mod_r, mc->neg_inverse_mod_r);

    mp_int *r = mp_make_sized(mc->rw + 1);
    r->w[mc->rw] = 1;
    mc->r_powers[0] = mp_mod(r, mc->modulus);
    mp_free(r);

    for (size_t j = 1; j < 3; j++)
        mc->r_powers[j] = mp_modmul(mc->r_powers[0], mc->r_powers[j - 1], mc->modulus);

    mc->scratch = mp_make_sized(monty_scratch_size(mc));
    return mc;
}

void monty_free(monty_context *mc)
{
    mp_free(mc->modulus);
    mp_free(mc->neg_inverse_mod_r);
    for (size_t j = 0; j < 3; j++)
        mp_free(mc->r_powers[j]);
    mp_free(mc->scratch);
    smemclr(mc, sizeof(*mc));
    safefree(mc);
}

mp_int *monty_modulus(monty_context *mc)
{
    return mc->modulus;
}

mp_int *monty_identity(monty_context *mc)
{
    return mc->r_powers[0];
}

// x * R^-1 mod m for x < m*R, as a view into the pool.
static mp_int monty_reduce_internal(monty_context *mc, mp_int *x, mp_int scratch)
{
    mp_int x_lo = mp_make_alias(x, 0, mc->rw);

    mp_int k = mp_alloc_from_scratch(&scratch, mc->rw);
    mp_mul_internal(&k, &x_lo, mc->neg_inverse_mod_r, scratch);

    mp_int mk = mp_alloc_from_scratch(&scratch, mc->product_nw);
    mp_mul_internal(&mk, mc->modulus, &k, scratch);
    mp_add_into(&mk, x, &mk);

    mp_int toret = mp_make_alias(&mk, mc->rw, mk.nw - mc->rw);
    mp_cond_sub_into(&toret, &toret, mc->modulus, mp_cmp_hs(&toret, mc->modulus));
    return mp_make_alias(&toret, 0, mc->rw);
}

// Montgomery product of full-width operands, word by word: multiply and
// reduce interleaved (CIOS), into a work area t of rw + 2 words.
template <size_t FIXED>
static inline void monty_mul_words(size_t rw_runtime, const BignumInt *x, const BignumInt *y, const BignumInt *n,
                                   BignumInt ninv, BignumInt *t, BignumInt *out)
{
    const size_t rw = FIXED ? FIXED : rw_runtime;
    for (size_t j = 0; j < rw + 2; j++)
        t[j] = 0;

#pragma GCC unroll 10
    for (size_t i = 0; i < rw; i++) {
        BignumInt xi = x[i], c = 0;
#pragma GCC unroll 10
        for (size_t j = 0; j < rw; j++) {
            unsigned __int128 s = (unsigned __int128)xi * y[j] + t[j] + c;
            t[j] = (BignumInt)s;
            c = (BignumInt)(s >> 64);
        }
        unsigned __int128 s = (unsigned __int128)t[rw] + c;
        t[rw] = (BignumInt)s;
        t[rw + 1] = (BignumInt)(s >> 64);

        BignumInt m = t[0] * ninv;
        s = (unsigned __int128)m * n[0] + t[0];
        c = (BignumInt)(s >> 64);
#pragma GCC unroll 10
        for (size_t j = 1; j < rw; j++) {
            s = (unsigned __int128)m * n[j] + t[j] + c;
            t[j - 1] = (BignumInt)s;
            c = (BignumInt)(s >> 64);
        }
        s = (unsigned __int128)t[rw] + c;
        t[rw - 1] = (BignumInt)s;
        t[rw] = t[rw + 1] + (BignumInt)(s >> 64);
    }

    // t < 2m: subtract m, and keep t instead when that borrows past the top.
    BignumInt borrow = 0;
    for (size_t j = 0; j < rw; j++) {
        unsigned __int128 d = (unsigned __int128)t[j] - n[j] - borrow;
        borrow = (BignumInt)(d >> 64) & 1;
        out[j] = (BignumInt)d;
    }
    BignumInt keep_t = 0 - (BignumInt)((borrow > t[rw]) & 1);
    for (size_t j = 0; j < rw; j++)
        out[j] ^= (out[j] ^ t[j]) & keep_t;
}


// Wipes a small stack area at the end of each product without a call.
// Plain stores through a volatile pointer: they cannot be dropped, and a
// compiler does not turn them into a slow string instruction.
template <size_t N> static inline void wipe_words(BignumInt (&p)[N])
{
    volatile BignumInt *clear = p;
    for (size_t i = 0; i < N; i++)
        clear[i] = 0;
}

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>

// Four-word Montgomery product with MULX and the two carry chains of ADCX
// and ADOX, for the 256-bit curve fields. The six accumulator words live in
// registers and rotate by one per row; the final subtraction is chosen with
// CMOV. Nothing in it branches.
#define MONTY4_ROW(X, A, B, C, D, E, F)                                                            \
    "mov 0(%[f]), %%rdx\n\t"                                                                       \
    "mov " X "(%%rdx), %%rdx\n\t"                                                                  \
    "xor %%eax, %%eax\n\t"                                                                         \
    "mulx 0(%%rsi), %%r8, %%r9\n\t"                                                                \
    "adcx %%r8, " A "\n\t"                                                                         \
    "adox %%r9, " B "\n\t"                                                                         \
    "mulx 8(%%rsi), %%r8, %%r9\n\t"                                                                \
    "adcx %%r8, " B "\n\t"                                                                         \
    "adox %%r9, " C "\n\t"                                                                         \
    "mulx 16(%%rsi), %%r8, %%r9\n\t"                                                               \
    "adcx %%r8, " C "\n\t"                                                                         \
    "adox %%r9, " D "\n\t"                                                                         \
    "mulx 24(%%rsi), %%r8, %%r9\n\t"                                                               \
    "adcx %%r8, " D "\n\t"                                                                         \
    "adox %%r9, " E "\n\t"                                                                         \
    "adcx %%rax, " E "\n\t"                                                                        \
    "adox %%rax, " F "\n\t"                                                                        \
    "adcx %%rax, " F "\n\t"                                                                        \
    "mov " A ", %%rdx\n\t"                                                                         \
    "imul 32(%[f]), %%rdx\n\t"                                                                     \
    "xor %%eax, %%eax\n\t"                                                                         \
    "mulx 0(%%rdi), %%r8, %%r9\n\t"                                                                \
    "adcx %%r8, " A "\n\t"                                                                         \
    "adox %%r9, " B "\n\t"                                                                         \
    "mulx 8(%%rdi), %%r8, %%r9\n\t"                                                                \
    "adcx %%r8, " B "\n\t"                                                                         \
    "adox %%r9, " C "\n\t"                                                                         \
    "mulx 16(%%rdi), %%r8, %%r9\n\t"                                                               \
    "adcx %%r8, " C "\n\t"                                                                         \
    "adox %%r9, " D "\n\t"                                                                         \
    "mulx 24(%%rdi), %%r8, %%r9\n\t"                                                               \
    "adcx %%r8, " D "\n\t"                                                                         \
    "adox %%r9, " E "\n\t"                                                                         \
    "adcx %%rax, " E "\n\t"                                                                        \
    "adox %%rax, " F "\n\t"                                                                        \
    "adcx %%rax, " F "\n\t"

// The operand addresses sit in one frame, so the code needs a single base
// register whatever the build's register pressure.
struct Monty4Frame {
    const BignumInt *x, *y, *n;
    BignumInt *out;
    BignumInt ninv;
};
static_assert(offsetof(Monty4Frame, y) == 8 && offsetof(Monty4Frame, n) == 16 &&
                  offsetof(Monty4Frame, out) == 24 && offsetof(Monty4Frame, ninv) == 32,
              "the assembly addresses the frame by these offsets");

static void monty_mul4_adx(const BignumInt *x, const BignumInt *y, const BignumInt *n, BignumInt ninv,
                           BignumInt *out)
{
    Monty4Frame frame = {x, y, n, out, ninv};
    Monty4Frame *f = &frame;
    __asm__ volatile("mov 8(%[f]), %%rsi\n\t"
                     "mov 16(%[f]), %%rdi\n\t"
                     "xor %%r10d, %%r10d\n\t"
                     "xor %%r11d, %%r11d\n\t"
                     "xor %%r12d, %%r12d\n\t"
                     "xor %%r13d, %%r13d\n\t"
                     "xor %%r14d, %%r14d\n\t"
                     "xor %%r15d, %%r15d\n\t" MONTY4_ROW("0", "%%r10", "%%r11", "%%r12", "%%r13", "%%r14", "%%r15")
                         MONTY4_ROW("8", "%%r11", "%%r12", "%%r13", "%%r14", "%%r15", "%%r10")
                             MONTY4_ROW("16", "%%r12", "%%r13", "%%r14", "%%r15", "%%r10", "%%r11")
                                 MONTY4_ROW("24", "%%r13", "%%r14", "%%r15", "%%r10", "%%r11", "%%r12")
                     // t0..t4 are now r14, r15, r10, r11, r12 (below 2m); subtract m
                     // and keep t where that borrows.
                     "mov %%r14, %%r8\n\t"
                     "sub 0(%%rdi), %%r8\n\t"
                     "mov %%r15, %%r9\n\t"
                     "sbb 8(%%rdi), %%r9\n\t"
                     "mov %%r10, %%rdx\n\t"
                     "sbb 16(%%rdi), %%rdx\n\t"
                     "mov %%r11, %%r13\n\t"
                     "sbb 24(%%rdi), %%r13\n\t"
                     "sbb $0, %%r12\n\t"
                     "cmovc %%r14, %%r8\n\t"
                     "cmovc %%r15, %%r9\n\t"
                     "cmovc %%r10, %%rdx\n\t"
                     "cmovc %%r11, %%r13\n\t"
                     "mov 24(%[f]), %%rsi\n\t"
                     "mov %%r8, 0(%%rsi)\n\t"
                     "mov %%r9, 8(%%rsi)\n\t"
                     "mov %%rdx, 16(%%rsi)\n\t"
                     "mov %%r13, 24(%%rsi)\n\t"
                     "xor %%r8d, %%r8d\n\t"
                     "xor %%r9d, %%r9d\n\t"
                     "xor %%r10d, %%r10d\n\t"
                     "xor %%r11d, %%r11d\n\t"
                     "xor %%r12d, %%r12d\n\t"
                     "xor %%r13d, %%r13d\n\t"
                     "xor %%r14d, %%r14d\n\t"
                     "xor %%r15d, %%r15d\n\t"
                     "xor %%edx, %%edx\n\t"
                     :
                     : [f] "r"(f)
                     : "rax", "rdx", "rsi", "rdi", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15", "cc",
                       "memory");
}

// Four-word modular addition and subtraction of reduced values, with the
// carry chains and the masked correction in registers.
struct Monty4AddFrame {
    const BignumInt *x, *y, *n;
    BignumInt *r;
};

static void monty_add4_asm(BignumInt *r, const BignumInt *x, const BignumInt *y, const BignumInt *n)
{
    Monty4AddFrame frame = {x, y, n, r};
    Monty4AddFrame *f = &frame;
    __asm__ volatile("mov 0(%[f]), %%rsi\n\t"
                     "mov 8(%[f]), %%rdi\n\t"
                     "mov 0(%%rsi), %%r8\n\t"
                     "mov 8(%%rsi), %%r9\n\t"
                     "mov 16(%%rsi), %%r10\n\t"
                     "mov 24(%%rsi), %%r11\n\t"
                     "add 0(%%rdi), %%r8\n\t"
                     "adc 8(%%rdi), %%r9\n\t"
                     "adc 16(%%rdi), %%r10\n\t"
                     "adc 24(%%rdi), %%r11\n\t"
                     "sbb %%rax, %%rax\n\t"
                     "mov 16(%[f]), %%rdi\n\t"
                     "mov %%r8, %%r12\n\t"
                     "sub 0(%%rdi), %%r12\n\t"
                     "mov %%r9, %%r13\n\t"
                     "sbb 8(%%rdi), %%r13\n\t"
                     "mov %%r10, %%r14\n\t"
                     "sbb 16(%%rdi), %%r14\n\t"
                     "mov %%r11, %%r15\n\t"
                     "sbb 24(%%rdi), %%r15\n\t"
                     // Borrows out exactly when there was no carry and the
                     // subtraction borrowed: then the sum stays.
                     "sbb $0, %%rax\n\t"
                     "cmovc %%r8, %%r12\n\t"
                     "cmovc %%r9, %%r13\n\t"
                     "cmovc %%r10, %%r14\n\t"
                     "cmovc %%r11, %%r15\n\t"
                     "mov 24(%[f]), %%rdi\n\t"
                     "mov %%r12, 0(%%rdi)\n\t"
                     "mov %%r13, 8(%%rdi)\n\t"
                     "mov %%r14, 16(%%rdi)\n\t"
                     "mov %%r15, 24(%%rdi)\n\t"
                     :
                     : [f] "r"(f)
                     : "rax", "rsi", "rdi", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15", "cc", "memory");
}

static void monty_sub4_asm(BignumInt *r, const BignumInt *x, const BignumInt *y, const BignumInt *n)
{
    Monty4AddFrame frame = {x, y, n, r};
    Monty4AddFrame *f = &frame;
    __asm__ volatile("mov 0(%[f]), %%rsi\n\t"
                     "mov 8(%[f]), %%rdi\n\t"
                     "mov 0(%%rsi), %%r8\n\t"
                     "mov 8(%%rsi), %%r9\n\t"
                     "mov 16(%%rsi), %%r10\n\t"
                     "mov 24(%%rsi), %%r11\n\t"
                     "sub 0(%%rdi), %%r8\n\t"
                     "sbb 8(%%rdi), %%r9\n\t"
                     "sbb 16(%%rdi), %%r10\n\t"
                     "sbb 24(%%rdi), %%r11\n\t"
                     "sbb %%rax, %%rax\n\t"
                     "mov 16(%[f]), %%rdi\n\t"
                     "mov 0(%%rdi), %%r12\n\t"
                     "mov 8(%%rdi), %%r13\n\t"
                     "mov 16(%%rdi), %%r14\n\t"
                     "mov 24(%%rdi), %%r15\n\t"
                     "and %%rax, %%r12\n\t"
                     "and %%rax, %%r13\n\t"
                     "and %%rax, %%r14\n\t"
                     "and %%rax, %%r15\n\t"
                     "add %%r12, %%r8\n\t"
                     "adc %%r13, %%r9\n\t"
                     "adc %%r14, %%r10\n\t"
                     "adc %%r15, %%r11\n\t"
                     "mov 24(%[f]), %%rdi\n\t"
                     "mov %%r8, 0(%%rdi)\n\t"
                     "mov %%r9, 8(%%rdi)\n\t"
                     "mov %%r10, 16(%%rdi)\n\t"
                     "mov %%r11, 24(%%rdi)\n\t"
                     :
                     : [f] "r"(f)
                     : "rax", "rsi", "rdi", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15", "cc", "memory");
}

// Montgomery rows for the RSA sizes (16 and 32 words) with the same two
// carry chains, the work area in memory: one multiply-accumulate pass and
// one reduce-and-shift pass per word of x. Each step is four instructions:
// the low half lands in r10, which takes the work word (CF chain) and the
// previous step's high half (OF chain); the high halves alternate between
// r9 and r11 so that no register copy is needed.
#define MONTY_STR2(a) #a
#define MONTY_STR(a) MONTY_STR2(a)
#define MONTY_STEP(SRC, J, DST, HI, PREV)                                                          \
    "mulx (" MONTY_STR(J) ")*8(%[" SRC "]), %%r10, " HI "\n\t"                                     \
    "adcx (" MONTY_STR(J) ")*8(%[t]), %%r10\n\t"                                                   \
    "adox " PREV ", %%r10\n\t"                                                                     \
    "mov %%r10, (" DST ")*8(%[t])\n\t"
// Odd steps leave the high half in r11, even ones in r9.
#define MONTY_MUL_PAIR(J)                                                                          \
    MONTY_STEP("y", J, MONTY_STR(J), "%%r11", "%%r9")                                              \
    MONTY_STEP("y", J + 1, MONTY_STR(J + 1), "%%r9", "%%r11")
#define MONTY_MUL_LAST(J) MONTY_STEP("y", J, MONTY_STR(J), "%%r11", "%%r9")
// Reduction steps from 2 on start even, so their pairs are the other way
// round; the result goes one word down.
#define MONTY_RED_PAIR(J)                                                                          \
    MONTY_STEP("n", J, MONTY_STR(J) "-1", "%%r9", "%%r11")                                         \
    MONTY_STEP("n", J + 1, MONTY_STR(J + 1) "-1", "%%r11", "%%r9")
#define MONTY_REP7(PAIR, B) PAIR(B) PAIR(B + 2) PAIR(B + 4) PAIR(B + 6) PAIR(B + 8) PAIR(B + 10) PAIR(B + 12)
// Multiplication steps 1 to N - 1, reduction steps 2 to N - 1.
#define MONTY_MUL_STEPS16 MONTY_REP7(MONTY_MUL_PAIR, 1) MONTY_MUL_LAST(15)
#define MONTY_RED_STEPS16 MONTY_REP7(MONTY_RED_PAIR, 2)
#define MONTY_MUL_STEPS32                                                                          \
    MONTY_REP7(MONTY_MUL_PAIR, 1) MONTY_MUL_PAIR(15) MONTY_REP7(MONTY_MUL_PAIR, 17) MONTY_MUL_LAST(31)
#define MONTY_RED_STEPS32 MONTY_REP7(MONTY_RED_PAIR, 2) MONTY_RED_PAIR(16) MONTY_REP7(MONTY_RED_PAIR, 18)

// One row: t = (t + xi y + m n) / 2^64 with m chosen to make the division
// exact. t has N + 2 words with t[N + 1] = 0 between rows; its lowest word
// stays in a register (t0), so the next row and the next m wait for no
// store. xi is in rdx for the multiplication, m for the reduction.
#define MONTY_ROW(N, MULSTEPS, REDSTEPS)                                                           \
    "mov %[xi], %%rdx\n\t"                                                                         \
    "xor %%eax, %%eax\n\t"                                                                         \
    "mulx 0(%[y]), %%r10, %%r9\n\t"                                                                \
    "adcx %[t0], %%r10\n\t"                                                                        \
    "mov %%r10, %[t0]\n\t" MULSTEPS "mov (" MONTY_STR(N) ")*8(%[t]), %%r10\n\t"                    \
    "adcx %%rax, %%r10\n\t"                                                                        \
    "adox %%r11, %%r10\n\t"                                                                        \
    "mov %%r10, (" MONTY_STR(N) ")*8(%[t])\n\t"                                                    \
    "mov %%rax, %%r10\n\t"                                                                         \
    "adcx %%rax, %%r10\n\t"                                                                        \
    "adox %%rax, %%r10\n\t"                                                                        \
    "mov %%r10, (" MONTY_STR(N) "+1)*8(%[t])\n\t"                                                  \
    "mov %[t0], %%rdx\n\t"                                                                         \
    "imul %[ninv], %%rdx\n\t"                                                                      \
    "xor %%eax, %%eax\n\t"                                                                         \
    "mulx 0(%[n]), %%r10, %%r9\n\t"                                                                \
    "adcx %[t0], %%r10\n\t"                                                                        \
    "mulx 8(%[n]), %%r10, %%r11\n\t"                                                               \
    "adcx 8(%[t]), %%r10\n\t"                                                                      \
    "adox %%r9, %%r10\n\t"                                                                         \
    "mov %%r10, %[t0]\n\t" REDSTEPS "mov (" MONTY_STR(N) ")*8(%[t]), %%r10\n\t"                    \
    "adcx %%rax, %%r10\n\t"                                                                        \
    "adox %%r11, %%r10\n\t"                                                                        \
    "mov %%r10, (" MONTY_STR(N) "-1)*8(%[t])\n\t"                                                  \
    "mov (" MONTY_STR(N) "+1)*8(%[t]), %%r10\n\t"                                                  \
    "adcx %%rax, %%r10\n\t"                                                                        \
    "adox %%rax, %%r10\n\t"                                                                        \
    "mov %%r10, (" MONTY_STR(N) ")*8(%[t])\n\t"                                                    \
    "mov %%rax, (" MONTY_STR(N) "+1)*8(%[t])\n\t"

static void monty_rows16_adx(BignumInt *t, const BignumInt *x, const BignumInt *y, const BignumInt *n,
                             BignumInt ninv)
{
    BignumInt t0 = t[0];
    for (size_t i = 0; i < 16; i++) {
        __asm__ volatile(MONTY_ROW(16, MONTY_MUL_STEPS16, MONTY_RED_STEPS16)
                         : [t0] "+r"(t0)
                         : [t] "r"(t), [y] "r"(y), [n] "r"(n), [xi] "r"(x[i]), [ninv] "r"(ninv)
                         : "rax", "rdx", "r9", "r10", "r11", "cc", "memory");
    }
    t[0] = t0;
    t0 = 0;
    __asm__ volatile("" : "+r"(t0));
}

static void monty_rows32_adx(BignumInt *t, const BignumInt *x, const BignumInt *y, const BignumInt *n,
                             BignumInt ninv)
{
    BignumInt t0 = t[0];
    for (size_t i = 0; i < 32; i++) {
        __asm__ volatile(MONTY_ROW(32, MONTY_MUL_STEPS32, MONTY_RED_STEPS32)
                         : [t0] "+r"(t0)
                         : [t] "r"(t), [y] "r"(y), [n] "r"(n), [xi] "r"(x[i]), [ninv] "r"(ninv)
                         : "rax", "rdx", "r9", "r10", "r11", "cc", "memory");
    }
    t[0] = t0;
    t0 = 0;
    __asm__ volatile("" : "+r"(t0));
}

// The rows above, then the final masked subtraction.
template <size_t N>
static void monty_mul_rows_adx(monty_context *mc, BignumInt *out, const BignumInt *x, const BignumInt *y)
{
    BignumInt t[N + 2];
    for (size_t j = 0; j < N + 2; j++)
        t[j] = 0;
    const BignumInt *n = mc->modulus->w;
    if (N == 16)
        monty_rows16_adx(t, x, y, n, mc->neg_inverse_mod_r->w[0]);
    else
        monty_rows32_adx(t, x, y, n, mc->neg_inverse_mod_r->w[0]);
    BignumInt borrow = 0;
    for (size_t j = 0; j < N; j++) {
        unsigned __int128 d = (unsigned __int128)t[j] - n[j] - borrow;
        borrow = (BignumInt)(d >> 64) & 1;
        out[j] = (BignumInt)d;
    }
    BignumInt keep_t = 0 - (BignumInt)((borrow > t[N]) & 1);
    for (size_t j = 0; j < N; j++)
        out[j] ^= (out[j] ^ t[j]) & keep_t;
    volatile BignumInt *clear = t;
    for (size_t j = 0; j < N + 2; j++)
        clear[j] = 0;
}

static bool cpu_has_mulx_adx(void)
{
    static int known = -1;
    if (known < 0) {
        unsigned a, b, c, d;
        known = __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & (1u << 8)) && (b & (1u << 19));
    }
    return known;
}
#define HAVE_MONTY4_ADX 1
#endif

template <size_t N>
static inline void monty_mul_fixed(monty_context *mc, BignumInt *out, const BignumInt *x, const BignumInt *y)
{
    BignumInt t[N + 2];
    monty_mul_words<N>(N, x, y, mc->modulus->w, mc->neg_inverse_mod_r->w[0], t, out);
    wipe_words(t);
}

__attribute__((noinline)) static void monty_mul_into_general(monty_context *mc, mp_int *r, mp_int *x, mp_int *y)
{
    assert(x->nw <= mc->rw);
    assert(y->nw <= mc->rw);
    const size_t rw = mc->rw;

    if (x->nw == rw && y->nw == rw && r->nw == rw) {
        // The product goes straight to r: x and y are not read after the
        // final step, so r may be either of them.
        switch (rw) {
        case 4:
#ifdef HAVE_MONTY4_ADX
            if (cpu_has_mulx_adx())
                return monty_mul4_adx(x->w, y->w, mc->modulus->w, mc->neg_inverse_mod_r->w[0], r->w);
#endif
            return monty_mul_fixed<4>(mc, r->w, x->w, y->w);
        case 6:
            return monty_mul_fixed<6>(mc, r->w, x->w, y->w);
        case 7:
            return monty_mul_fixed<7>(mc, r->w, x->w, y->w);
        case 9:
            return monty_mul_fixed<9>(mc, r->w, x->w, y->w);
        case 16:
#ifdef HAVE_MONTY4_ADX
            if (cpu_has_mulx_adx())
                return monty_mul_rows_adx<16>(mc, r->w, x->w, y->w);
#endif
            return monty_mul_fixed<16>(mc, r->w, x->w, y->w);
        case 32:
#ifdef HAVE_MONTY4_ADX
            if (cpu_has_mulx_adx())
                return monty_mul_rows_adx<32>(mc, r->w, x->w, y->w);
#endif
            return monty_mul_fixed<32>(mc, r->w, x->w, y->w);
        default:
            break;
        }
    }

    // Operands of any width up to rw: zero-extend them into the scratch.
    BignumInt *t = mc->scratch->w;
    BignumInt *xw = t + rw + 2, *yw = xw + rw, *out = yw + rw;
    for (size_t j = 0; j < rw; j++) {
        xw[j] = mp_word(x, j);
        yw[j] = mp_word(y, j);
    }
    monty_mul_words<0>(rw, xw, yw, mc->modulus->w, mc->neg_inverse_mod_r->w[0], t, out);
    mp_int res = mp_make_alias(mc->scratch, 3 * rw + 2, rw);
    mp_copy_into(r, &res);
    smemclr(t, (4 * rw + 2) * sizeof(BignumInt));
}

// The four-word product of the curve fields is the hot one: it goes
// straight to the register code, without the general path's frame.
void monty_mul_into(monty_context *mc, mp_int *r, mp_int *x, mp_int *y)
{
#ifdef HAVE_MONTY4_ADX
    if (mc->rw == 4 && x->nw == 4 && y->nw == 4 && r->nw == 4 && cpu_has_mulx_adx())
        return monty_mul4_adx(x->w, y->w, mc->modulus->w, mc->neg_inverse_mod_r->w[0], r->w);
#endif
    monty_mul_into_general(mc, r, x, y);
}

mp_int *monty_mul(monty_context *mc, mp_int *x, mp_int *y)
{
    mp_int *toret = mp_make_sized(mc->rw);
    monty_mul_into(mc, toret, x, y);
    return toret;
}

void monty_export_into(monty_context *mc, mp_int *r, mp_int *x)
{
    assert(x->nw <= 2 * mc->rw);
    mp_int reduced = monty_reduce_internal(mc, x, *mc->scratch);
    mp_copy_into(r, &reduced);
    mp_clear(mc->scratch);
}

mp_int *monty_export(monty_context *mc, mp_int *x)
{
    mp_int *toret = mp_make_sized(mc->rw);
    monty_export_into(mc, toret, x);
    return toret;
}

void monty_import_into(monty_context *mc, mp_int *r, mp_int *x)
{
    mp_int *imported = monty_import(mc, x);
    mp_copy_into(r, imported);
    mp_free(imported);
}

mp_int *monty_import(monty_context *mc, mp_int *x)
{
    return mp_modmul(x, mc->r_powers[0], mc->modulus);
}

// Full-width operands: one pass for the sum, one for the trial
// subtraction, then a masked choice. Sizes of the curve fields get their own
// unrolled copies.
template <size_t FIXED>
static inline void monty_add_words(size_t rw_runtime, BignumInt *r, const BignumInt *x, const BignumInt *y,
                                   const BignumInt *n)
{
    const size_t rw = FIXED ? FIXED : rw_runtime;
    BignumInt sum[FIXED ? FIXED : 16], carry = 0, borrow = 0;
#pragma GCC unroll 16
    for (size_t j = 0; j < rw; j++) {
        unsigned __int128 t = (unsigned __int128)x[j] + y[j] + carry;
        sum[j] = (BignumInt)t;
        carry = (BignumInt)(t >> 64);
    }
#pragma GCC unroll 16
    for (size_t j = 0; j < rw; j++) {
        unsigned __int128 d = (unsigned __int128)sum[j] - n[j] - borrow;
        r[j] = (BignumInt)d;
        borrow = (BignumInt)(d >> 64) & 1;
    }
    // Keep the plain sum when it was below m: no carry out and a borrow.
    BignumInt keep_sum = 0 - (BignumInt)(borrow & (carry ^ 1));
#pragma GCC unroll 16
    for (size_t j = 0; j < rw; j++)
        r[j] ^= (r[j] ^ sum[j]) & keep_sum;
}

template <size_t FIXED>
static inline void monty_sub_words(size_t rw_runtime, BignumInt *r, const BignumInt *x, const BignumInt *y,
                                   const BignumInt *n)
{
    const size_t rw = FIXED ? FIXED : rw_runtime;
    BignumInt borrow = 0, carry = 0;
#pragma GCC unroll 16
    for (size_t j = 0; j < rw; j++) {
        unsigned __int128 d = (unsigned __int128)x[j] - y[j] - borrow;
        r[j] = (BignumInt)d;
        borrow = (BignumInt)(d >> 64) & 1;
    }
    BignumInt mask = 0 - borrow;
#pragma GCC unroll 16
    for (size_t j = 0; j < rw; j++) {
        unsigned __int128 t = (unsigned __int128)r[j] + (n[j] & mask) + carry;
        r[j] = (BignumInt)t;
        carry = (BignumInt)(t >> 64);
    }
}

#define MONTY_FAST_WORDS 16

__attribute__((noinline)) static void monty_add_into_general(monty_context *mc, mp_int *r, mp_int *x, mp_int *y)
{
    assert(r->nw == mc->rw);
    const size_t rw = mc->rw;
    if (x->nw == rw && y->nw == rw && rw <= MONTY_FAST_WORDS) {
        const BignumInt *n = mc->modulus->w;
        switch (rw) {
        case 4:
            return monty_add_words<4>(4, r->w, x->w, y->w, n);
        case 6:
            return monty_add_words<6>(6, r->w, x->w, y->w, n);
        case 7:
            return monty_add_words<7>(7, r->w, x->w, y->w, n);
        case 9:
            return monty_add_words<9>(9, r->w, x->w, y->w, n);
        default:
            return monty_add_words<0>(rw, r->w, x->w, y->w, n);
        }
    }
    BignumInt carry = mp_add_into_internal(r, x, y);
    mp_cond_sub_into(r, r, mc->modulus, (unsigned)carry | mp_cmp_hs(r, mc->modulus));
}

__attribute__((noinline)) static void monty_sub_into_general(monty_context *mc, mp_int *r, mp_int *x, mp_int *y)
{
    assert(r->nw == mc->rw);
    const size_t rw = mc->rw;
    if (x->nw == rw && y->nw == rw) {
        const BignumInt *n = mc->modulus->w;
        switch (rw) {
        case 4:
            return monty_sub_words<4>(4, r->w, x->w, y->w, n);
        case 6:
            return monty_sub_words<6>(6, r->w, x->w, y->w, n);
        case 7:
            return monty_sub_words<7>(7, r->w, x->w, y->w, n);
        case 9:
            return monty_sub_words<9>(9, r->w, x->w, y->w, n);
        default:
            return monty_sub_words<0>(rw, r->w, x->w, y->w, n);
        }
    }
    unsigned x_below_y = 1 ^ mp_cmp_hs(x, y);
    mp_sub_into(r, x, y);
    mp_cond_add_into(r, r, mc->modulus, x_below_y);
}

// The four-word case is the hot one of the curve code: kept small, so the
// call costs no more than the arithmetic.
void monty_add_into(monty_context *mc, mp_int *r, mp_int *x, mp_int *y)
{
#ifdef HAVE_MONTY4_ADX
    if (mc->rw == 4 && r->nw == 4 && x->nw == 4 && y->nw == 4)
        return monty_add4_asm(r->w, x->w, y->w, mc->modulus->w);
#endif
    if (mc->rw == 4 && r->nw == 4 && x->nw == 4 && y->nw == 4)
        return monty_add_words<4>(4, r->w, x->w, y->w, mc->modulus->w);
    monty_add_into_general(mc, r, x, y);
}

void monty_sub_into(monty_context *mc, mp_int *r, mp_int *x, mp_int *y)
{
#ifdef HAVE_MONTY4_ADX
    if (mc->rw == 4 && r->nw == 4 && x->nw == 4 && y->nw == 4)
        return monty_sub4_asm(r->w, x->w, y->w, mc->modulus->w);
#endif
    if (mc->rw == 4 && r->nw == 4 && x->nw == 4 && y->nw == 4)
        return monty_sub_words<4>(4, r->w, x->w, y->w, mc->modulus->w);
    monty_sub_into_general(mc, r, x, y);
}

mp_int *monty_add(monty_context *mc, mp_int *x, mp_int *y)
{
    mp_int *toret = mp_make_sized(mc->rw);
    monty_add_into(mc, toret, x, y);
    return toret;
}

mp_int *monty_sub(monty_context *mc, mp_int *x, mp_int *y)
{
    mp_int *toret = mp_make_sized(mc->rw);
    monty_sub_into(mc, toret, x, y);
    return toret;
}

mp_int *monty_invert(monty_context *mc, mp_int *x)
{
    // mp_invert undoes one factor of R; multiplying by R^3 restores two.
    mp_int *tmp = mp_invert(x, mc->modulus);
    mp_int *toret = monty_mul(mc, tmp, mc->r_powers[2]);
    mp_free(tmp);
    return toret;
}

mp_int *monty_invert_prime(monty_context *mc, mp_int *x)
{
    // x^(p-2) = x^-1 for prime p (Fermat); in Montgomery form throughout.
    // The exponent is the public p - 2.
    mp_int *exponent = mp_copy(mc->modulus);
    mp_sub_integer_into(exponent, exponent, 2);
    mp_int *toret = monty_pow_public(mc, x, exponent);
    mp_free(exponent);
    return toret;
}

mp_int *monty_pow_public(monty_context *mc, mp_int *base, mp_int *exponent)
{
    // The exponent is public, so its bits may steer the work: square and
    // multiply for short ones, fixed 4-bit windows read straight from a
    // table for long ones. The base's value steers nothing.
    size_t nbits = mp_get_nbits(exponent);
    mp_int *out = mp_copy(monty_identity(mc));
    if (nbits <= 32) {
        for (size_t i = nbits; i-- > 0;) {
            monty_mul_into(mc, out, out, out);
            if (mp_get_bit(exponent, i))
                monty_mul_into(mc, out, out, base);
        }
        return out;
    }

    enum { WINDOW = 4, TABLESIZE = 1 << WINDOW };
    mp_int *table[TABLESIZE];
    table[0] = mp_copy(monty_identity(mc));
    for (size_t i = 1; i < TABLESIZE; i++)
        table[i] = monty_mul(mc, table[i - 1], base);
    for (size_t w = (nbits + WINDOW - 1) / WINDOW; w-- > 0;) {
        for (unsigned s = 0; s < WINDOW; s++)
            monty_mul_into(mc, out, out, out);
        unsigned digit = 0;
        for (unsigned b = 0; b < WINDOW; b++)
            digit |= mp_get_bit(exponent, w * WINDOW + b) << b;
        if (digit)
            monty_mul_into(mc, out, out, table[digit]);
    }
    for (size_t i = 0; i < TABLESIZE; i++)
        mp_free(table[i]);
    return out;
}

// Every table entry is read for every window: each one is ANDed with a mask
// that is all ones only for the wanted index and ORed into the output, one
// pass over the contiguous table instead of a call per entry.
static void monty_table_lookup(BignumInt *__restrict out, const BignumInt *__restrict table, size_t rw,
                               unsigned tablesize, unsigned window, unsigned windowbits)
{
    BignumInt masks[32];
    assert(tablesize <= 32);
    for (unsigned j = 0; j < tablesize; j++) {
        unsigned not_this_one = ((window ^ j) + tablesize - 1) >> windowbits;
        masks[j] = (BignumInt)not_this_one - 1;
    }
    // Eight words at a time, in four two-word vector accumulators that stay
    // in registers across the whole table.
    typedef BignumInt pair_t __attribute__((vector_size(16), aligned(8)));
    size_t i = 0;
    for (; i + 8 <= rw; i += 8) {
        pair_t a0 = {0, 0}, a1 = {0, 0}, a2 = {0, 0}, a3 = {0, 0};
        for (unsigned j = 0; j < tablesize; j++) {
            const pair_t *entry = (const pair_t *)(table + j * rw + i);
            pair_t m = {masks[j], masks[j]};
            a0 |= entry[0] & m;
            a1 |= entry[1] & m;
            a2 |= entry[2] & m;
            a3 |= entry[3] & m;
        }
        pair_t *dst = (pair_t *)(out + i);
        dst[0] = a0;
        dst[1] = a1;
        dst[2] = a2;
        dst[3] = a3;
    }
    for (; i < rw; i++) {
        BignumInt acc = 0;
        for (unsigned j = 0; j < tablesize; j++)
            acc |= table[j * rw + i] & masks[j];
        out[i] = acc;
    }
    smemclr(masks, sizeof(masks));
}

mp_int *monty_pow(monty_context *mc, mp_int *base, mp_int *exponent)
{
    enum { WINDOW = 5, TABLESIZE = 1 << WINDOW };
    const size_t rw = mc->rw;
    // One block holds the 32 entries, so the lookup walks it in one pass.
    mp_int *table_block = mp_make_sized(TABLESIZE * rw);
    mp_int table[TABLESIZE];
    for (size_t j = 0; j < TABLESIZE; j++)
        table[j] = mp_make_alias(table_block, j * rw, rw);
    mp_copy_into(&table[0], monty_identity(mc));
    for (size_t j = 1; j < TABLESIZE; j++)
        monty_mul_into(mc, &table[j], &table[j - 1], base);

    mp_int *out = mp_make_sized(rw);
    mp_copy_into(out, monty_identity(mc));
    mp_int *table_entry = mp_make_sized(rw);

    // The whole allocated width of the exponent is walked, whatever its value.
    size_t i = (exponent->nw * BIGNUM_INT_BITS - 1) / WINDOW * WINDOW;
    bool first = true;
    while (true) {
        unsigned window = 0;
        for (unsigned b = 0; b < WINDOW; b++)
            window |= mp_get_bit(exponent, i + b) << b;

        monty_table_lookup(table_entry->w, table_block->w, rw, TABLESIZE, window, WINDOW);

        if (first) {
            mp_copy_into(out, table_entry);
            first = false;
        } else {
            monty_mul_into(mc, out, out, table_entry);
        }

        if (i == 0)
            break;
        for (unsigned s = 0; s < WINDOW; s++)
            monty_mul_into(mc, out, out, out);
        i -= WINDOW;
    }

    mp_free(table_block);
    mp_free(table_entry);
    mp_clear(mc->scratch);
    return out;
}

mp_int *mp_modpow(mp_int *base, mp_int *exponent, mp_int *modulus)
{
    assert(modulus->nw > 0);
    assert(modulus->w[0] & 1);

    // Work in as few words as the modulus needs (wire integers carry a sign
    // byte that may add a word); the result has the modulus's own size.
    size_t words = (mp_get_nbits(modulus) + BIGNUM_INT_BITS - 1) / BIGNUM_INT_BITS;
    mp_int *fit = mp_make_sized(words ? words : 1);
    mp_copy_into(fit, modulus);

    monty_context *mc = monty_new(fit);
    mp_int *m_base = monty_import(mc, base);
    mp_int *m_out = monty_pow(mc, m_base, exponent);
    mp_int *reduced = monty_export(mc, m_out);
    mp_int *out = mp_make_sized(modulus->nw);
    mp_copy_into(out, reduced);
    mp_free(m_base);
    mp_free(m_out);
    mp_free(reduced);
    mp_free(fit);
    monty_free(mc);
    return out;
}

// ---------------------------------------------------------------------------
// Square roots modulo a prime: Tonelli-Shanks with a step count fixed by p.

modsqrt_context *modsqrt_new(mp_int *p, mp_int *any_nonsquare_mod_p)
{
    modsqrt_context *sc = (modsqrt_context *)safemalloc(1, sizeof(modsqrt_context), 0);
    memset(sc, 0, sizeof(*sc));

    sc->p = mp_copy(p);
    sc->mc = monty_new(sc->p);
    sc->z = monty_import(sc->mc, any_nonsquare_mod_p);

    // p is public, so this loop may depend on it.
    for (sc->e = 1; sc->e < BIGNUM_INT_BITS * p->nw; sc->e++)
        if (mp_get_bit(p, sc->e))
            break;

    sc->k = mp_rshift_fixed(p, sc->e);
    sc->half_km1 = mp_rshift_fixed(sc->k, 1);
    sc->zk = nullptr;
    return sc;
}

void modsqrt_free(modsqrt_context *sc)
{
    monty_free(sc->mc);
    mp_free(sc->p);
    mp_free(sc->z);
    mp_free(sc->k);
    mp_free(sc->half_km1);
    if (sc->zk)
        mp_free(sc->zk);
    smemclr(sc, sizeof(*sc));
    safefree(sc);
}

// z^k, made at the first square root and kept.
static void modsqrt_lazy_setup(modsqrt_context *sc)
{
    if (!sc->zk)
        sc->zk = monty_pow_public(sc->mc, sc->z, sc->k);
}

mp_int *monty_modsqrt(modsqrt_context *sc, mp_int *x, unsigned *success)
{
    // The exponents here come from p alone, so they may steer the work.
    modsqrt_lazy_setup(sc);

    mp_int *scratch_to_free = mp_make_sized(3 * sc->mc->rw);
    mp_int scratch = *scratch_to_free;

    mp_int *toret = monty_pow_public(sc->mc, x, sc->half_km1);
    mp_int xk = mp_alloc_from_scratch(&scratch, sc->mc->rw);
    mp_copy_into(&xk, toret);
    monty_mul_into(sc->mc, toret, toret, x);
    monty_mul_into(sc->mc, &xk, toret, &xk);

    mp_int tmp = mp_alloc_from_scratch(&scratch, sc->mc->rw);
    mp_int power_of_zk = mp_alloc_from_scratch(&scratch, sc->mc->rw);
    mp_copy_into(&power_of_zk, sc->zk);

    for (size_t i = 0; i < sc->e; i++) {
        mp_copy_into(&tmp, &xk);
        for (size_t j = i + 1; j < sc->e; j++)
            monty_mul_into(sc->mc, &tmp, &tmp, &tmp);
        unsigned eq1 = mp_cmp_eq(&tmp, monty_identity(sc->mc));

        if (i == 0) {
            // Zero has a square root although no power of it is 1.
            *success = eq1 | mp_eq_integer(x, 0);
        } else {
            monty_mul_into(sc->mc, &tmp, toret, &power_of_zk);
            mp_select_into(toret, &tmp, toret, eq1);
            monty_mul_into(sc->mc, &power_of_zk, &power_of_zk, &power_of_zk);
            monty_mul_into(sc->mc, &tmp, &xk, &power_of_zk);
            mp_select_into(&xk, &tmp, &xk, eq1);
        }
    }

    mp_free(scratch_to_free);
    return toret;
}
