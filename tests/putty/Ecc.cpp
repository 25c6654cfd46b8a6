// Curve arithmetic and point encodings, checked against OpenSSL's curves.
#include "BignumTestUtil.h"
#include "CryptoTestUtil.h"

#include "putty/ecc.h"

#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include <gtest/gtest.h>

using namespace bntest;
using cryptotest::Bytes;
using cryptotest::unhex;

namespace {

struct WFree {
    void operator()(WeierstrassPoint *p) const { ecc_weierstrass_point_free(p); }
};
typedef std::unique_ptr<WeierstrassPoint, WFree> WPt;
struct EFree {
    void operator()(EdwardsPoint *p) const { ecc_edwards_point_free(p); }
};
typedef std::unique_ptr<EdwardsPoint, EFree> EPt;

std::pair<std::string, std::string> affine(WeierstrassPoint *P)
{
    mp_int *x, *y;
    ecc_weierstrass_get_affine(P, &x, &y);
    auto r = std::make_pair(hexOf(x), hexOf(y));
    mp_free(x);
    mp_free(y);
    return r;
}

Bytes encodeW(WeierstrassPoint *P, const ec_curve *curve)
{
    strbuf *sb = strbuf_new();
    put_wpoint(sb, P, curve, true);
    Bytes b(sb->u, sb->u + sb->len);
    strbuf_free(sb);
    return b;
}

Bytes encodeE(EdwardsPoint *P, const ec_curve *curve)
{
    strbuf *sb = strbuf_new();
    put_epoint(sb, P, curve, true);
    Bytes b(sb->u, sb->u + sb->len);
    strbuf_free(sb);
    return b;
}

struct NistCase {
    ec_curve *(*curve)();
    int nid;
};

} // namespace

class NistCurve : public ::testing::TestWithParam<NistCase> {};

TEST_P(NistCurve, MatchesOpensslAndHandlesIdentity)
{
    ec_curve *c = GetParam().curve();
    EC_GROUP *g = EC_GROUP_new_by_curve_name(GetParam().nid);
    BN_CTX *ctx = BN_CTX_new();
    Bn p(BN_new()), a(BN_new()), b(BN_new());
    EC_GROUP_get_curve(g, p.get(), a.get(), b.get(), ctx);
    EXPECT_EQ(hexOf(c->p), bnHex(p.get()));
    EXPECT_EQ(hexOf(c->w.G_order), bnHex(EC_GROUP_get0_order(g)));
    EXPECT_EQ(c->fieldBytes, (size_t)(BN_num_bits(p.get()) + 7) / 8);

    std::mt19937_64 rng(GetParam().nid);
    for (int it = 0; it < 4; it++) {
        Mp k = randomMp(rng, c->w.G_order->nw, mp_get_nbits(c->w.G_order) - 1);
        WPt R(ecc_weierstrass_multiply(c->w.G, k.get()));
        EC_POINT *Q = EC_POINT_new(g);
        EC_POINT_mul(g, Q, toBn(k.get()).get(), nullptr, nullptr, ctx);
        Bn qx(BN_new()), qy(BN_new());
        EC_POINT_get_affine_coordinates(g, Q, qx.get(), qy.get(), ctx);
        auto xy = affine(R.get());
        EXPECT_EQ(xy.first, bnHex(qx.get()));
        EXPECT_EQ(xy.second, bnHex(qy.get()));
        EC_POINT_free(Q);
    }

    // Identity and equal operands in the general addition.
    WPt O(ecc_weierstrass_point_new_identity(c->w.wc));
    WPt sum1(ecc_weierstrass_add_general(O.get(), c->w.G));
    WPt sum2(ecc_weierstrass_add_general(c->w.G, O.get()));
    WPt twoG(ecc_weierstrass_add_general(c->w.G, c->w.G));
    WPt dbl(ecc_weierstrass_double(c->w.G));
    EXPECT_EQ(affine(sum1.get()), affine(c->w.G));
    EXPECT_EQ(affine(sum2.get()), affine(c->w.G));
    EXPECT_EQ(affine(twoG.get()), affine(dbl.get()));

    Mp om1(mp_copy(c->w.G_order));
    mp_sub_integer_into(om1.get(), om1.get(), 1);
    WPt minusG(ecc_weierstrass_multiply(c->w.G, om1.get()));
    auto mg = affine(minusG.get());
    auto gg = affine(c->w.G);
    EXPECT_EQ(mg.first, gg.first);
    Mp gy(mp_from_hex(gg.second.c_str())), py(mp_sub(c->p, gy.get()));
    EXPECT_EQ(mg.second, hexOf(py.get()));
    WPt zero(ecc_weierstrass_add_general(c->w.G, minusG.get()));
    EXPECT_TRUE(ecc_weierstrass_is_identity(zero.get()));
    EXPECT_TRUE(mp_eq_integer(zero->X, 0) && mp_eq_integer(zero->Y, 0));
    // Taking affine coordinates normalises in place; the identity must stay
    // the identity (it has no affine form to move to).
    affine(zero.get());
    EXPECT_TRUE(ecc_weierstrass_is_identity(zero.get()));
    EXPECT_EQ(encodeW(zero.get(), c), Bytes{0});

    Mp one(mp_from_integer(1));
    WPt same(ecc_weierstrass_multiply(c->w.G, one.get()));
    EXPECT_EQ(affine(same.get()), affine(c->w.G));

    EC_GROUP_free(g);
    BN_CTX_free(ctx);
}

TEST_P(NistCurve, Encodings)
{
    ec_curve *c = GetParam().curve();
    Bytes enc = encodeW(c->w.G, c);
    ASSERT_EQ(enc.size(), 1 + 2 * c->fieldBytes);
    EXPECT_EQ(enc[0], 4);

    Bytes empty, zero = {0, 1, 2, 3}, five = {5};
    for (const Bytes &b : {empty, zero}) {
        WPt P(ecdsa_decode(cryptotest::pl(b), c));
        ASSERT_TRUE(P);
        EXPECT_TRUE(ecc_weierstrass_is_identity(P.get()));
    }
    EXPECT_FALSE(ecdsa_decode(cryptotest::pl(five), c));

    Bytes odd(enc.begin(), enc.end() - 1);
    EXPECT_FALSE(ecdsa_decode(cryptotest::pl(odd), c));

    Bytes off = enc;
    off.back() ^= 1;
    EXPECT_FALSE(ecdsa_decode(cryptotest::pl(off), c));

    // Oversized coordinates are refused before any arithmetic.
    Bytes wide = {4};
    wide.insert(wide.end(), 2 * c->fieldBytes + 2, 0);
    EXPECT_FALSE(ecdsa_decode(cryptotest::pl(wide), c));

    Bytes compressed(enc.begin(), enc.begin() + 1 + c->fieldBytes);
    compressed[0] = 2 | (enc.back() & 1);
    WPt P(ecdsa_decode(cryptotest::pl(compressed), c));
    ASSERT_TRUE(P);
    EXPECT_EQ(affine(P.get()), affine(c->w.G));
    compressed[0] ^= 1;
    WPt N(ecdsa_decode(cryptotest::pl(compressed), c));
    ASSERT_TRUE(N);
    EXPECT_NE(affine(N.get()).second, affine(c->w.G).second);
}

INSTANTIATE_TEST_SUITE_P(Curves, NistCurve,
                         ::testing::Values(NistCase{ec_p256, NID_X9_62_prime256v1},
                                           NistCase{ec_p384, NID_secp384r1},
                                           NistCase{ec_p521, NID_secp521r1}));

TEST(EdwardsCurve, RoundTripAndMultiples)
{
    for (ec_curve *c : {ec_ed25519(), ec_ed448()}) {
        std::mt19937_64 rng(c->fieldBits);
        for (int it = 0; it < 3; it++) {
            Mp k = randomMp(rng, c->e.G_order->nw, mp_get_nbits(c->e.G_order) - 1);
            EPt P(ecc_edwards_multiply(c->e.G, k.get()));
            Bytes enc = encodeE(P.get(), c);
            ASSERT_EQ(enc.size(), c->fieldBytes);
            EPt Q(eddsa_decode(cryptotest::pl(enc), c));
            ASSERT_TRUE(Q);
            EXPECT_TRUE(ecc_edwards_eq(P.get(), Q.get()));

            // k G + G = (k + 1) G
            Mp k1(mp_copy(k.get()));
            mp_add_integer_into(k1.get(), k1.get(), 1);
            EPt R(ecc_edwards_multiply(c->e.G, k1.get()));
            EPt S(ecc_edwards_add(P.get(), c->e.G));
            EXPECT_TRUE(ecc_edwards_eq(R.get(), S.get()));
        }

        // y = p is not a field element.
        Bytes bad(c->fieldBytes, 0);
        for (size_t i = 0; i < c->fieldBytes; i++)
            bad[i] = mp_get_byte(c->p, i);
        EXPECT_FALSE(eddsa_decode(cryptotest::pl(bad), c));

        // Order L times G is the neutral point (0, 1).
        Mp om1(mp_copy(c->e.G_order));
        mp_sub_integer_into(om1.get(), om1.get(), 1);
        EPt M(ecc_edwards_multiply(c->e.G, om1.get()));
        EPt Z(ecc_edwards_add(M.get(), c->e.G));
        mp_int *x, *y;
        ecc_edwards_get_affine(Z.get(), &x, &y);
        EXPECT_TRUE(mp_eq_integer(x, 0));
        EXPECT_TRUE(mp_eq_integer(y, 1));
        mp_free(x);
        mp_free(y);
    }
}
