// Multi-precision integers and modular arithmetic, checked against fixed
// edge cases and against OpenSSL's BIGNUM over random operands.
#include "BignumTestUtil.h"
#include "CryptoTestUtil.h"

#include "putty/montgomery.h"

#include <gtest/gtest.h>

#include <vector>

using namespace bntest;
using cryptotest::Bytes;
using cryptotest::unhex;

namespace {

Mp hexMp(const char *h) { return Mp(mp_from_hex(h)); }

std::string ssh2Encoding(mp_int *x)
{
    strbuf *sb = strbuf_new();
    put_mp_ssh2(sb, x);
    std::string s = cryptotest::hex(sb->u, sb->len);
    strbuf_free(sb);
    return s;
}

// Plain schoolbook product, the reference for the Karatsuba path.
Mp schoolbook(mp_int *a, mp_int *b)
{
    mp_int *r = mp_make_sized(a->nw + b->nw);
    for (size_t i = 0; i < a->nw; i++) {
        unsigned __int128 carry = 0;
        for (size_t j = 0; j < b->nw; j++) {
            unsigned __int128 t = (unsigned __int128)a->w[i] * b->w[j] + r->w[i + j] + carry;
            r->w[i + j] = (uint64_t)t;
            carry = t >> 64;
        }
        r->w[i + b->nw] = (uint64_t)carry;
    }
    return Mp(r);
}

} // namespace

TEST(MpInt, ConversionsAndBitLength)
{
    Bytes none, zero = {0}, nine = unhex("010203040506070809");
    Mp a(mp_from_bytes_be(cryptotest::pl(none)));
    Mp b(mp_from_bytes_be(cryptotest::pl(zero)));
    Mp c(mp_from_bytes_be(cryptotest::pl(nine)));
    Mp d(mp_from_bytes_le(cryptotest::pl(nine)));
    EXPECT_EQ(a->nw, 1u);
    EXPECT_TRUE(mp_eq_integer(a.get(), 0));
    EXPECT_EQ(b->nw, 1u);
    EXPECT_EQ(c->nw, 2u);
    EXPECT_EQ(hexOf(c.get()), "10203040506070809");
    EXPECT_EQ(hexOf(d.get()), "90807060504030201");

    Mp bigzero(mp_make_sized(5));
    EXPECT_EQ(hexOf(bigzero.get()), "0");
    Mp small(mp_make_sized(2));
    small->w[0] = 0x1000;
    EXPECT_EQ(hexOf(small.get()), "1000");
    EXPECT_EQ(hexOf(hexMp("ABCdef").get()), "abcdef");

    EXPECT_EQ(mp_get_nbits(bigzero.get()), 0u);
    EXPECT_EQ(mp_get_nbits(hexMp("1").get()), 1u);
    EXPECT_EQ(mp_get_nbits(hexMp("10000000000000000").get()), 65u);
    EXPECT_EQ(mp_get_nbits(small.get()), 13u);
    EXPECT_EQ(mp_get_byte(c.get(), 8), 0x01);
    EXPECT_EQ(mp_get_byte(c.get(), 100), 0);
    EXPECT_EQ(mp_get_bit(c.get(), 64), 1u);
    EXPECT_EQ(mp_get_bit(c.get(), 1000), 0u);
}

TEST(MpInt, Ssh2WireForm)
{
    EXPECT_EQ(ssh2Encoding(hexMp("80").get()), "000000020080");
    EXPECT_EQ(ssh2Encoding(hexMp("7f").get()), "000000017f");
    Mp zero(mp_make_sized(3));
    EXPECT_EQ(ssh2Encoding(zero.get()), "00000000");

    struct Case {
        const char *wire;
        const char *value;
        int err;
    } cases[] = {
        {"00000000", "0", 0},      {"000000020080", "80", 0}, {"0000000180", "0", 2},
        {"0000000100", "0", 2},    {"00000002007f", "0", 2},  {"0000000301", "0", 1},
    };
    for (auto &cs : cases) {
        Bytes wire = unhex(cs.wire);
        BinarySource src[1];
        BinarySource_BARE_INIT(src, wire.data(), wire.size());
        Mp v(get_mp_ssh2(src));
        EXPECT_EQ(hexOf(v.get()), cs.value) << cs.wire;
        EXPECT_EQ((int)get_err(src), cs.err) << cs.wire;
        // A failed source keeps its error and yields zero.
        Mp again(get_mp_ssh2(src));
        EXPECT_TRUE(mp_eq_integer(again.get(), 0));
        EXPECT_EQ((int)get_err(src), cs.err ? cs.err : 1) << cs.wire;
    }
}

TEST(MpInt, AdditionSubtractionShiftsSelection)
{
    Mp one = hexMp("1"), two = hexMp("2");
    Mp diff(mp_sub(one.get(), two.get()));
    EXPECT_EQ(hexOf(diff.get()), "ffffffffffffffff");

    Mp ones = hexMp("ffffffffffffffff");
    Mp sum(mp_add(ones.get(), ones.get()));
    EXPECT_EQ(sum->nw, 2u);
    EXPECT_EQ(hexOf(sum.get()), "1fffffffffffffffe");

    Mp x = hexMp("123456789abcdef0fedcba9876543210");
    Mp shifted(mp_rshift_safe(x.get(), 128));
    EXPECT_TRUE(mp_eq_integer(shifted.get(), 0));
    Mp shifted2(mp_rshift_safe(x.get(), 1000));
    EXPECT_TRUE(mp_eq_integer(shifted2.get(), 0));
    Mp same(mp_rshift_safe(x.get(), 0));
    EXPECT_TRUE(mp_cmp_eq(same.get(), x.get()));
    for (size_t bits : {1, 4, 63, 64, 65, 100}) {
        Mp a(mp_rshift_safe(x.get(), bits)), b(mp_rshift_fixed(x.get(), bits));
        EXPECT_TRUE(mp_cmp_eq(a.get(), b.get())) << bits;
    }

    Mp r(mp_make_sized(2));
    mp_select_into(r.get(), one.get(), two.get(), 2);
    EXPECT_TRUE(mp_eq_integer(r.get(), 1));
    mp_select_into(r.get(), one.get(), two.get(), 3);
    EXPECT_TRUE(mp_eq_integer(r.get(), 2));

    Mp mn(mp_min(x.get(), one.get())), mx(mp_max(x.get(), one.get()));
    EXPECT_TRUE(mp_eq_integer(mn.get(), 1));
    EXPECT_TRUE(mp_cmp_eq(mx.get(), x.get()));
    EXPECT_EQ(mp_cmp_hs(x.get(), one.get()), 1u);
    EXPECT_EQ(mp_cmp_hs(one.get(), x.get()), 0u);
    EXPECT_EQ(mp_hs_integer(one.get(), 1), 1u);
    EXPECT_EQ(mp_hs_integer(one.get(), 2), 0u);
}

TEST(MpInt, KaratsubaEqualsSchoolbook)
{
    std::mt19937_64 rng(1);
    for (size_t an : {24, 25, 31, 48, 64, 70}) {
        for (size_t bn : {1, 17, 24, 40, 70}) {
            Mp a = randomMp(rng, an, 64 * an), b = randomMp(rng, bn, 64 * bn);
            Mp prod(mp_mul(a.get(), b.get()));
            Mp ref = schoolbook(a.get(), b.get());
            EXPECT_TRUE(mp_cmp_eq(prod.get(), ref.get())) << an << "x" << bn;

            // Only the low words, when the destination is short.
            Mp low(mp_make_sized(an));
            mp_mul_into(low.get(), a.get(), b.get());
            Mp reflow(mp_copy(ref.get()));
            mp_reduce_mod_2to(reflow.get(), 64 * an);
            EXPECT_TRUE(mp_cmp_eq(low.get(), reflow.get())) << an << "x" << bn;
        }
    }
}

TEST(MpInt, DivisionAndInversesMatchOpenssl)
{
    std::mt19937_64 rng(2);
    BN_CTX *ctx = BN_CTX_new();
    for (int it = 0; it < 300; it++) {
        size_t an = 1 + rng() % 20, bn = 1 + rng() % 20;
        Mp a = randomMp(rng, an, rng() % (64 * an + 1));
        Mp b = randomMp(rng, bn, 1 + rng() % (64 * bn));
        b->w[0] |= 1;
        Bn A = toBn(a.get()), B = toBn(b.get());

        Mp q(mp_make_sized(an)), r(mp_make_sized(bn));
        mp_divmod_into(a.get(), b.get(), q.get(), r.get());
        Bn Q(BN_new()), R(BN_new());
        BN_div(Q.get(), R.get(), A.get(), B.get(), ctx);
        ASSERT_EQ(hexOf(q.get()), bnHex(Q.get()));
        ASSERT_EQ(hexOf(r.get()), bnHex(R.get()));

        Mp inv(mp_invert(a.get(), b.get()));
        Bn I(BN_mod_inverse(nullptr, A.get(), B.get(), ctx));
        if (I) {
            ASSERT_EQ(hexOf(inv.get()), bnHex(I.get()));
        }

        Mp a1(mp_copy(a.get()));
        a1->w[0] |= 1;
        size_t p = 1 + rng() % (64 * an + 70);
        Mp i2(mp_invert_mod_2to(a1.get(), p));
        Mp check(mp_mul(i2.get(), a1.get()));
        mp_reduce_mod_2to(check.get(), p);
        ASSERT_TRUE(mp_eq_integer(check.get(), 1));
    }
    BN_CTX_free(ctx);
}

TEST(MpInt, ModularEdgeCases)
{
    Mp n = hexMp("123456789abcdef123456789"), one = hexMp("1");
    Mp m1(mp_mod(n.get(), one.get()));
    EXPECT_TRUE(mp_eq_integer(m1.get(), 0));

    // Top word all ones, remainder d - 1.
    Mp d = hexMp("ffffffffffffffff0000000000000003");
    Mp qv = hexMp("abcdef");
    Mp dq(mp_mul(d.get(), qv.get()));
    Mp dm1(mp_copy(d.get()));
    mp_sub_integer_into(dm1.get(), dm1.get(), 1);
    Mp numer(mp_add(dq.get(), dm1.get()));
    Mp q(mp_make_sized(4)), r(mp_make_sized(2));
    mp_divmod_into(numer.get(), d.get(), q.get(), r.get());
    EXPECT_TRUE(mp_cmp_eq(q.get(), qv.get()));
    EXPECT_TRUE(mp_cmp_eq(r.get(), dm1.get()));
    mp_divmod_into(numer.get(), d.get(), nullptr, nullptr);

    Mp small = hexMp("1234");
    Mp nine(mp_make_sized(9));
    nine->w[8] = 5;
    Mp q2(mp_make_sized(1)), r2(mp_make_sized(9));
    mp_divmod_into(small.get(), nine.get(), q2.get(), r2.get());
    EXPECT_TRUE(mp_eq_integer(q2.get(), 0));
    EXPECT_TRUE(mp_eq_integer(r2.get(), 0x1234));

    Mp m = hexMp("fffffffffffffffffffffffffffffff1");
    Mp mm1(mp_copy(m.get()));
    mp_sub_integer_into(mm1.get(), mm1.get(), 1);
    Mp s(mp_modadd(mm1.get(), mm1.get(), m.get()));
    Mp mm2(mp_copy(m.get()));
    mp_sub_integer_into(mm2.get(), mm2.get(), 2);
    EXPECT_TRUE(mp_cmp_eq(s.get(), mm2.get()));

    struct {
        uint64_t x, m, want;
    } inverses[] = {{3, 7, 5}, {0, 7, 1}, {7, 7, 1}, {6, 9, 2}, {10, 7, 5}};
    for (auto &c : inverses) {
        Mp x(mp_from_integer(c.x)), mod(mp_from_integer(c.m));
        Mp inv(mp_invert(x.get(), mod.get()));
        EXPECT_TRUE(mp_eq_integer(inv.get(), c.want)) << c.x << " mod " << c.m;
    }

    Mp seven(mp_from_integer(7)), three(mp_from_integer(3));
    Mp i1(mp_invert_mod_2to(seven.get(), 1));
    EXPECT_TRUE(mp_eq_integer(i1.get(), 1));
    Mp i64(mp_invert_mod_2to(three.get(), 64));
    EXPECT_TRUE(mp_eq_integer(i64.get(), 0xaaaaaaaaaaaaaaabULL));
}

TEST(Montgomery, ArithmeticAndExponentiation)
{
    struct {
        uint64_t base, exp, mod, want;
    } pows[] = {{2, 10, 1001, 23}, {12345, 0, 1001, 1}, {12345, 77, 1, 0}};
    for (auto &c : pows) {
        Mp b(mp_from_integer(c.base)), e(mp_from_integer(c.exp)), m(mp_from_integer(c.mod));
        Mp r(mp_modpow(b.get(), e.get(), m.get()));
        EXPECT_TRUE(mp_eq_integer(r.get(), c.want)) << c.base << "^" << c.exp << " mod " << c.mod;
    }
    // High zero words in the exponent change nothing.
    Mp b(mp_from_integer(2)), m(mp_from_integer(1001)), e(mp_make_sized(4));
    e->w[0] = 10;
    Mp r(mp_modpow(b.get(), e.get(), m.get()));
    EXPECT_TRUE(mp_eq_integer(r.get(), 23));

    Mp mod = hexMp("f123456789abcdef0123456789abcdef1");
    monty_context *mc = monty_new(mod.get());
    Mp big = hexMp("123456789abcdef0123456789abcdef0123456789abcdef");
    Mp imp(monty_import(mc, big.get())), back(monty_export(mc, imp.get()));
    Mp reduced(mp_mod(big.get(), mod.get()));
    EXPECT_TRUE(mp_cmp_eq(back.get(), reduced.get()));

    Mp oneone(monty_mul(mc, monty_identity(mc), monty_identity(mc)));
    EXPECT_TRUE(mp_cmp_eq(oneone.get(), monty_identity(mc)));

    Mp mm1(mp_copy(mod.get()));
    mp_sub_integer_into(mm1.get(), mm1.get(), 1);
    Mp sum(monty_add(mc, mm1.get(), mm1.get()));
    Mp mm2(mp_copy(mod.get()));
    mp_sub_integer_into(mm2.get(), mm2.get(), 2);
    EXPECT_TRUE(mp_cmp_eq(sum.get(), mm2.get()));
    Mp zero(mp_make_sized(mc->rw)), onev(mp_from_integer(1));
    Mp neg(monty_sub(mc, zero.get(), onev.get()));
    EXPECT_TRUE(mp_cmp_eq(neg.get(), mm1.get()));
    Mp self(monty_sub(mc, mm1.get(), mm1.get()));
    EXPECT_TRUE(mp_eq_integer(self.get(), 0));

    Mp x = hexMp("1234567"), xm(monty_import(mc, x.get()));
    Mp xinv(monty_invert(mc, xm.get())), prod(monty_mul(mc, xm.get(), xinv.get()));
    EXPECT_TRUE(mp_cmp_eq(prod.get(), monty_identity(mc)));
    monty_free(mc);

    std::mt19937_64 rng(3);
    BN_CTX *ctx = BN_CTX_new();
    for (int it = 0; it < 30; it++) {
        size_t nw = 1 + rng() % 18;
        Mp mo = randomMp(rng, nw, 64 * nw), ba = randomMp(rng, nw + 1, 64 * nw + 20);
        Mp ex = randomMp(rng, 1 + rng() % 4, 200);
        mo->w[0] |= 1;
        Mp got(mp_modpow(ba.get(), ex.get(), mo.get()));
        Bn R(BN_new());
        BN_mod_exp(R.get(), toBn(ba.get()).get(), toBn(ex.get()).get(), toBn(mo.get()).get(), ctx);
        ASSERT_EQ(hexOf(got.get()), bnHex(R.get()));
    }
    BN_CTX_free(ctx);
}

TEST(Montgomery, PublicExponentAndPrimeInversionAgree)
{
    // The variable-time forms for public exponents give the same values as
    // the constant-time ones.
    Mp p = hexMp("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff");
    monty_context *mc = monty_new(p.get());
    std::mt19937_64 rng(4);
    for (size_t ebits : {1, 17, 33, 200, 256}) {
        Mp x = randomMp(rng, 4, 255), e = randomMp(rng, 4, ebits);
        Mp xm(monty_import(mc, x.get()));
        Mp a(monty_pow(mc, xm.get(), e.get())), b(monty_pow_public(mc, xm.get(), e.get()));
        EXPECT_TRUE(mp_cmp_eq(a.get(), b.get())) << ebits;
        Mp inv(monty_invert_prime(mc, xm.get())), ref(monty_invert(mc, xm.get()));
        EXPECT_TRUE(mp_cmp_eq(inv.get(), ref.get()));
    }
    monty_free(mc);
}

TEST(Montgomery, FourWordFieldOperations)
{
    // The 256-bit fields have their own code paths; compare them with the
    // general modular operations, edge values included.
    Mp p = hexMp("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff");
    monty_context *mc = monty_new(p.get());
    Mp pm1(mp_copy(p.get()));
    mp_sub_integer_into(pm1.get(), pm1.get(), 1);
    std::vector<Mp> values;
    values.emplace_back(mp_make_sized(4));
    values.emplace_back(mp_make_sized(4));
    values.back()->w[0] = 1;
    values.emplace_back(mp_copy(pm1.get()));
    std::mt19937_64 rng(5);
    for (int i = 0; i < 8; i++) {
        Mp r = randomMp(rng, 4, 256);
        values.emplace_back(mp_mod(r.get(), p.get()));
    }
    for (auto &a : values) {
        for (auto &b : values) {
            Mp sum(monty_add(mc, a.get(), b.get())), want(mp_modadd(a.get(), b.get(), p.get()));
            EXPECT_TRUE(mp_cmp_eq(sum.get(), want.get()));
            Mp diff(monty_sub(mc, a.get(), b.get()));
            Mp back(mp_modadd(diff.get(), b.get(), p.get()));
            EXPECT_TRUE(mp_cmp_eq(back.get(), a.get()));
            EXPECT_FALSE(mp_cmp_hs(diff.get(), p.get()));
            Mp prod(monty_mul(mc, a.get(), b.get()));
            Mp prod_plain(monty_mul(mc, prod.get(), mc->r_powers[1]));
            Mp ref(mp_modmul(a.get(), b.get(), p.get()));
            EXPECT_TRUE(mp_cmp_eq(prod_plain.get(), ref.get()));
        }
    }
    monty_free(mc);
}

TEST(Montgomery, ProductsOfRsaSizes)
{
    // 16 and 32 words (RSA-1024 primes and RSA-2048 moduli) have their own
    // product code.
    std::mt19937_64 rng(6);
    for (size_t nw : {16, 32}) {
        for (int it = 0; it < 6; it++) {
            Mp m = randomMp(rng, nw, 64 * nw);
            m->w[0] |= 1;
            if (it == 0)
                for (size_t i = 0; i < nw; i++)
                    m->w[i] = ~(BignumInt)0;
            monty_context *mc = monty_new(m.get());
            Mp a0 = randomMp(rng, nw, 64 * nw), b0 = randomMp(rng, nw, 64 * nw);
            Mp a(mp_mod(a0.get(), m.get())), b(mp_mod(b0.get(), m.get()));
            if (it == 1)
                mp_sub_integer_into(a.get(), m.get(), 1);
            Mp prod(monty_mul(mc, a.get(), b.get()));
            Mp plain(monty_mul(mc, prod.get(), mc->r_powers[1]));
            Mp ref(mp_modmul(a.get(), b.get(), m.get()));
            EXPECT_TRUE(mp_cmp_eq(plain.get(), ref.get())) << nw;
            monty_free(mc);
        }
    }
}

TEST(Montgomery, ExponentiationAtRsaSizesMatchesOpenssl)
{
    // Full-width exponents at the sizes with their own product code: every
    // window of the table lookup and every row of the product is exercised.
    std::mt19937_64 rng(7);
    BN_CTX *ctx = BN_CTX_new();
    for (size_t nw : {16, 32}) {
        for (int it = 0; it < 2; it++) {
            Mp mo = randomMp(rng, nw, 64 * nw), ba = randomMp(rng, 2 * nw, 128 * nw);
            Mp ex = randomMp(rng, nw, 64 * nw);
            mo->w[0] |= 1;
            mo->w[nw - 1] |= (BignumInt)1 << 63;
            Mp got(mp_modpow(ba.get(), ex.get(), mo.get()));
            Bn R(BN_new());
            BN_mod_exp(R.get(), toBn(ba.get()).get(), toBn(ex.get()).get(), toBn(mo.get()).get(), ctx);
            ASSERT_EQ(hexOf(got.get()), bnHex(R.get())) << nw;
        }
    }
    BN_CTX_free(ctx);
}

TEST(Montgomery, SquareRoots)
{
    Mp p(mp_from_integer(13)), z(mp_from_integer(2));
    modsqrt_context *sc = modsqrt_new(p.get(), z.get());
    EXPECT_EQ(sc->e, 2u);
    struct {
        uint64_t x;
        unsigned ok;
        uint64_t root;
    } cases[] = {{10, 1, 7}, {4, 1, 11}, {0, 1, 0}, {5, 0, 0}};
    for (auto &c : cases) {
        Mp x(mp_from_integer(c.x)), xm(monty_import(sc->mc, x.get()));
        unsigned ok = 2;
        Mp rm(monty_modsqrt(sc, xm.get(), &ok));
        EXPECT_EQ(ok, c.ok) << c.x;
        if (c.ok) {
            Mp r(monty_export(sc->mc, rm.get()));
            EXPECT_TRUE(mp_eq_integer(r.get(), c.root)) << c.x;
        }
    }
    modsqrt_free(sc);

    // p = 3 mod 4: the root is x^((p+1)/4).
    Mp p2 = hexMp("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff");
    Mp nonsq(mp_from_integer(3));
    sc = modsqrt_new(p2.get(), nonsq.get());
    EXPECT_EQ(sc->e, 1u);
    Mp x = hexMp("123456789"), x2(mp_modmul(x.get(), x.get(), p2.get()));
    Mp x2m(monty_import(sc->mc, x2.get()));
    unsigned ok;
    Mp rm(monty_modsqrt(sc, x2m.get(), &ok));
    Mp r(monty_export(sc->mc, rm.get()));
    EXPECT_EQ(ok, 1u);
    Mp p1(mp_copy(p2.get()));
    mp_add_integer_into(p1.get(), p1.get(), 1);
    Mp e(mp_rshift_fixed(p1.get(), 2));
    Mp want(mp_modpow(x2.get(), e.get(), p2.get()));
    EXPECT_TRUE(mp_cmp_eq(r.get(), want.get()));
    modsqrt_free(sc);
}
