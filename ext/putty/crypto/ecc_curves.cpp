// The curve records of the signature algorithms and the SSH encodings of
// their points.
#include <cassert>

#include "putty/ecc.h"

static void initialise_wcurve(ec_curve *curve, mp_int *p, mp_int *a, mp_int *b, mp_int *nonsquare,
                              mp_int *G_x, mp_int *G_y, mp_int *G_order)
{
    curve->w.wc = ecc_weierstrass_curve(p, a, b, nonsquare);
    curve->w.G = ecc_weierstrass_point_new(curve->w.wc, G_x, G_y);
    curve->w.wc->base = curve->w.G;
    curve->w.G_order = mp_copy(G_order);
}

static void initialise_ecurve(ec_curve *curve, mp_int *p, mp_int *d, mp_int *a, mp_int *nonsquare,
                              mp_int *G_x, mp_int *G_y, mp_int *G_order, unsigned log2_cofactor)
{
    curve->e.ec = ecc_edwards_curve(p, d, a, nonsquare);
    curve->e.G = ecc_edwards_point_new(curve->e.ec, G_x, G_y);
    curve->e.ec->base = curve->e.G;
    curve->e.G_order = mp_copy(G_order);
    curve->e.log2_cofactor = log2_cofactor;
}

struct CurveHex {
    const char *p, *a, *b, *Gx, *Gy, *order;  // b is d for Edwards curves
    unsigned nonsquare;
};

static void fill_curve(ec_curve *curve, EllipticCurveType type, const char *name, const char *textname,
                       size_t fieldBits, const CurveHex &hex, unsigned log2_cofactor)
{
    mp_int *p = mp_from_hex(hex.p);
    mp_int *a = mp_from_hex(hex.a);
    mp_int *b = mp_from_hex(hex.b);
    mp_int *G_x = mp_from_hex(hex.Gx);
    mp_int *G_y = mp_from_hex(hex.Gy);
    mp_int *G_order = mp_from_hex(hex.order);
    mp_int *nonsquare = mp_from_integer(hex.nonsquare);

    curve->type = type;
    curve->name = name;
    curve->textname = textname;
    curve->fieldBits = fieldBits;
    if (type == EC_WEIERSTRASS) {
        curve->fieldBytes = (fieldBits + 7) / 8;
        initialise_wcurve(curve, p, a, b, nonsquare, G_x, G_y, G_order);
        curve->p = curve->w.wc->p;
    } else {
        curve->fieldBytes = (fieldBits + 8) / 8;
        initialise_ecurve(curve, p, b, a, nonsquare, G_x, G_y, G_order, log2_cofactor);
        curve->p = curve->e.ec->p;
    }

    mp_free(p);
    mp_free(a);
    mp_free(b);
    mp_free(G_x);
    mp_free(G_y);
    mp_free(G_order);
    mp_free(nonsquare);
}

ec_curve *ec_p256(void)
{
    static ec_curve curve;
    static bool initialised = false;
    if (!initialised) {
        static const CurveHex hex = {
            "ffffffff00000001000000000000000000000000ffffffffffffffffffffffff",
            "ffffffff00000001000000000000000000000000fffffffffffffffffffffffc",
            "5ac635d8aa3a93e7b3ebbd55769886bc651d06b0cc53b0f63bce3c3e27d2604b",
            "6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296",
            "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5",
            "ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551",
            3,
        };
        fill_curve(&curve, EC_WEIERSTRASS, "nistp256", "nistp256", 256, hex, 0);
        initialised = true;
    }
    return &curve;
}

ec_curve *ec_p384(void)
{
    static ec_curve curve;
    static bool initialised = false;
    if (!initialised) {
        static const CurveHex hex = {
            "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffff0000000000000000ffffffff",
            "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffff0000000000000000fffffffc",
            "b3312fa7e23ee7e4988e056be3f82d19181d9c6efe8141120314088f5013875ac656398d8a2ed19d2a85c8edd3ec2aef",
            "aa87ca22be8b05378eb1c71ef320ad746e1d3b628ba79b9859f741e082542a385502f25dbf55296c3a545e3872760ab7",
            "3617de4a96262c6f5d9e98bf9292dc29f8f41dbd289a147ce9da3113b5f0b8c00a60b1ce1d7e819d7a431d7c90ea0e5f",
            "ffffffffffffffffffffffffffffffffffffffffffffffffc7634d81f4372ddf581a0db248b0a77aecec196accc52973",
            19,
        };
        fill_curve(&curve, EC_WEIERSTRASS, "nistp384", "nistp384", 384, hex, 0);
        initialised = true;
    }
    return &curve;
}

ec_curve *ec_p521(void)
{
    static ec_curve curve;
    static bool initialised = false;
    if (!initialised) {
        static const CurveHex hex = {
            "01ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
            "ffffffffffffffffffffffffffffffffffffffffff",
            "01ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
            "fffffffffffffffffffffffffffffffffffffffffc",
            "0051953eb9618e1c9a1f929a21a0b68540eea2da725b99b315f3b8b489918ef109e156193951ec7e937b1652c0"
            "bd3bb1bf073573df883d2c34f1ef451fd46b503f00",
            "00c6858e06b70404e9cd9e3ecb662395b4429c648139053fb521f828af606b4d3dbaa14b5e77efe75928fe1dc1"
            "27a2ffa8de3348b3c1856a429bf97e7e31c2e5bd66",
            "011839296a789a3bc0045c8a5fb42c7d1bd998f54449579b446817afbd17273e662c97ee72995ef42640c550b9"
            "013fad0761353c7086a272c24088be94769fd16650",
            "01fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffa51868783bf2f966b7fcc01"
            "48f709a5d03bb5c9b8899c47aebb6fb71e91386409",
            3,
        };
        fill_curve(&curve, EC_WEIERSTRASS, "nistp521", "nistp521", 521, hex, 0);
        initialised = true;
    }
    return &curve;
}

ec_curve *ec_ed25519(void)
{
    static ec_curve curve;
    static bool initialised = false;
    if (!initialised) {
        static const CurveHex hex = {
            "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed",
            "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffec",
            "52036cee2b6ffe738cc740797779e89800700a4d4141d8ab75eb4dca135978a3",
            "216936d3cd6e53fec0a4e231fdd6dc5c692cc7609525a7b2c9562d608f25d51a",
            "6666666666666666666666666666666666666666666666666666666666666658",
            "1000000000000000000000000000000014def9dea2f79cd65812631a5cf5d3ed",
            2,
        };
        fill_curve(&curve, EC_EDWARDS, nullptr, "Ed25519", 255, hex, 3);
        initialised = true;
    }
    return &curve;
}

ec_curve *ec_ed448(void)
{
    static ec_curve curve;
    static bool initialised = false;
    if (!initialised) {
        static const CurveHex hex = {
            "fffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
            "01",
            "fffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffffffffffffffffffffffffffffffffffffffffffffffff6756",
            "4f1970c66bed0ded221d15a622bf36da9e146570470f1767ea6de324a3d3a46412ae1af72ab66511433b80e18b00938e2626a82bc70cc05e",
            "693f46716eb6bc248876203756c9c7624bea73736ca3984087789c1e05a0c2d73ad3ff1ce67c39c4fdbd132c4ed7c8ad9808795bf230fa14",
            "3fffffffffffffffffffffffffffffffffffffffffffffffffffffff7cca23e9c44edb49aed63690216cc2728dc58f552378c292ab5844f3",
            7,
        };
        fill_curve(&curve, EC_EDWARDS, nullptr, "Ed448", 448, hex, 2);
        initialised = true;
    }
    return &curve;
}

// ===========================================================================
// Encodings.

void BinarySink_put_wpoint(BinarySink *bs, WeierstrassPoint *point, const ec_curve *curve, bool bare)
{
    strbuf *sb = nullptr;
    BinarySink *out = bs;
    if (!bare) {
        sb = strbuf_new();
        out = BinarySink_UPCAST(sb);
    }

    if (ecc_weierstrass_is_identity(point)) {
        BinarySink_put_byte(out, 0);
    } else {
        mp_int *x, *y;
        ecc_weierstrass_get_affine(point, &x, &y);
        BinarySink_put_byte(out, 0x04);
        for (size_t i = curve->fieldBytes; i-- > 0;)
            BinarySink_put_byte(out, mp_get_byte(x, i));
        for (size_t i = curve->fieldBytes; i-- > 0;)
            BinarySink_put_byte(out, mp_get_byte(y, i));
        mp_free(x);
        mp_free(y);
    }

    if (sb)
        BinarySink_put_stringsb(bs, sb);
}

WeierstrassPoint *ecdsa_decode(ptrlen encoded, const ec_curve *curve)
{
    assert(curve->type == EC_WEIERSTRASS);
    WeierstrassCurve *wc = curve->w.wc;

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, encoded);
    unsigned char format_type = get_byte(src);

    WeierstrassPoint *P;
    size_t len = get_avail(src);
    mp_int *x, *y;

    switch (format_type) {
    case 0:
        // The identity, whatever follows.
        P = ecc_weierstrass_point_new_identity(wc);
        break;
    case 2:
    case 3:
        // A coordinate wider than the field is malformed, and arithmetic on
        // an arbitrarily long one would only waste time.
        if (len > curve->fieldBytes)
            return nullptr;
        x = mp_from_bytes_be(get_data(src, len));
        P = ecc_weierstrass_point_new_from_x(wc, x, format_type & 1);
        mp_free(x);
        if (!P)
            return nullptr;
        break;
    case 4:
        if ((len & 1) || len / 2 > curve->fieldBytes)
            return nullptr;
        x = mp_from_bytes_be(get_data(src, len / 2));
        y = mp_from_bytes_be(get_data(src, len / 2));
        P = ecc_weierstrass_point_new(wc, x, y);
        mp_free(x);
        mp_free(y);
        break;
    default:
        return nullptr;
    }

    if (!ecc_weierstrass_point_valid(P)) {
        ecc_weierstrass_point_free(P);
        return nullptr;
    }
    return P;
}

void BinarySink_put_epoint(BinarySink *bs, EdwardsPoint *point, const ec_curve *curve, bool bare)
{
    mp_int *x, *y;
    ecc_edwards_get_affine(point, &x, &y);

    assert(curve->fieldBytes >= 2);

    // y, little-endian, with the top bit of the last byte carrying x's low bit.
    if (!bare)
        BinarySink_put_uint32(bs, curve->fieldBytes);
    for (size_t i = 0; i < curve->fieldBytes - 1; i++)
        BinarySink_put_byte(bs, mp_get_byte(y, i));
    BinarySink_put_byte(bs, (mp_get_byte(y, curve->fieldBytes - 1) & 0x7F) | (mp_get_bit(x, 0) << 7));

    mp_free(x);
    mp_free(y);
}

EdwardsPoint *eddsa_decode(ptrlen encoded, const ec_curve *curve)
{
    assert(curve->type == EC_EDWARDS);

    mp_int *y = mp_from_bytes_le(encoded);

    // The sign of x rides in the top bit of the last byte.
    unsigned desired_x_parity = mp_get_bit(y, curve->fieldBytes * 8 - 1);
    if (curve->fieldBytes * 8 - 1 < mp_max_bits(y))
        mp_set_bit(y, curve->fieldBytes * 8 - 1, 0);

    if (mp_cmp_hs(y, curve->p)) {
        mp_free(y);
        return nullptr;
    }

    // Any zero padding beyond the field's size goes before the arithmetic.
    mp_int *y_field = mp_make_sized(curve->p->nw);
    mp_copy_into(y_field, y);
    mp_free(y);

    EdwardsPoint *P = ecc_edwards_point_new_from_y(curve->e.ec, y_field, desired_x_parity);
    mp_free(y_field);
    return P;
}
