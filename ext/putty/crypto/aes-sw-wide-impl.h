// Body of the wide bit-sliced AES, included once per vector width inside
// that width's target region and namespace. The includer defines V (the
// vector type), NBLOCKS (blocks per call, eight per 128-bit lane), and the
// helpers SPLAT64, SHUFFLE, SRLI, SLLI, BCAST128, LOAD_LANES, STORE_LANES,
// and WIDE_TARGET, the target attribute every function here carries.

static AES_INLINE WIDE_TARGET V byte_table(const uint8_t *t16) { return BCAST128(t16); }

static AES_INLINE WIDE_TARGET void swapmove(V &lo, V &hi, int n, long long mask)
{
    V m = SPLAT64(mask);
    V u = (SRLI(lo, n) ^ hi) & m;
    hi ^= u;
    lo ^= SLLI(u, n);
}

// Register k holds block k of every 128-bit lane; an 8x8 bit transpose in
// every byte position turns them into the eight slices, and back.
static AES_INLINE WIDE_TARGET void transpose(V *x)
{
    swapmove(x[0], x[1], 1, 0x5555555555555555LL);
    swapmove(x[2], x[3], 1, 0x5555555555555555LL);
    swapmove(x[4], x[5], 1, 0x5555555555555555LL);
    swapmove(x[6], x[7], 1, 0x5555555555555555LL);
    swapmove(x[0], x[2], 2, 0x3333333333333333LL);
    swapmove(x[1], x[3], 2, 0x3333333333333333LL);
    swapmove(x[4], x[6], 2, 0x3333333333333333LL);
    swapmove(x[5], x[7], 2, 0x3333333333333333LL);
    swapmove(x[0], x[4], 4, 0x0F0F0F0F0F0F0F0FLL);
    swapmove(x[1], x[5], 4, 0x0F0F0F0F0F0F0F0FLL);
    swapmove(x[2], x[6], 4, 0x0F0F0F0F0F0F0F0FLL);
    swapmove(x[3], x[7], 4, 0x0F0F0F0F0F0F0F0FLL);
}

static AES_INLINE WIDE_TARGET void add_key(V *x, const uint8_t (*rk)[16])
{
    for (int j = 0; j < 8; j++)
        x[j] ^= byte_table(rk[j]);
}

static AES_INLINE WIDE_TARGET void mix(V *x, V rot1, V rot2)
{
    V r1[8], t[8], xt[8];
    for (int j = 0; j < 8; j++) {
        r1[j] = SHUFFLE(x[j], rot1);
        t[j] = x[j] ^ r1[j];
    }
    xtime(xt, t);
    for (int j = 0; j < 8; j++)
        x[j] = xt[j] ^ r1[j] ^ SHUFFLE(t[j], rot2);
}

static AES_INLINE WIDE_TARGET void inv_mix(V *x, V rot1, V rot2)
{
    V u[8], u2[8], u4[8];
    for (int j = 0; j < 8; j++)
        u[j] = x[j] ^ SHUFFLE(x[j], rot2);
    xtime(u2, u);
    xtime(u4, u2);
    for (int j = 0; j < 8; j++)
        x[j] ^= u4[j];
    mix(x, rot1, rot2);
}

static WIDE_TARGET void encrypt(uint8_t *out, const uint8_t *in, const uint8_t (*rk)[8][16], unsigned rounds)
{
    const V sr = byte_table(tables.shift_rows), rot1 = byte_table(tables.rot1), rot2 = byte_table(tables.rot2);
    V x[8];
    for (int k = 0; k < 8; k++)
        x[k] = LOAD_LANES(in, k);
    transpose(x);
    add_key(x, rk[0]);
    for (unsigned n = 1; n < rounds; n++) {
        sub_bytes_nc(x);
        for (int j = 0; j < 8; j++)
            x[j] = SHUFFLE(x[j], sr);
        mix(x, rot1, rot2);
        add_key(x, rk[n]);
    }
    sub_bytes_nc(x);
    for (int j = 0; j < 8; j++)
        x[j] = SHUFFLE(x[j], sr);
    add_key(x, rk[rounds]);
    transpose(x);
    for (int k = 0; k < 8; k++)
        STORE_LANES(out, k, x[k]);
    for (int j = 0; j < 8; j++)
        x[j] = SPLAT64(0);
    smemclr(x, sizeof(x));
}

static WIDE_TARGET void decrypt(uint8_t *out, const uint8_t *in, const uint8_t (*rk)[8][16], unsigned rounds)
{
    const V isr = byte_table(tables.inv_shift_rows), rot1 = byte_table(tables.rot1),
            rot2 = byte_table(tables.rot2);
    V x[8];
    for (int k = 0; k < 8; k++)
        x[k] = LOAD_LANES(in, k);
    transpose(x);
    add_key(x, rk[rounds]);
    for (unsigned n = rounds - 1; n > 0; n--) {
        for (int j = 0; j < 8; j++)
            x[j] = SHUFFLE(x[j], isr);
        inv_sub_bytes_nc(x);
        add_key(x, rk[n]);
        inv_mix(x, rot1, rot2);
    }
    for (int j = 0; j < 8; j++)
        x[j] = SHUFFLE(x[j], isr);
    inv_sub_bytes_nc(x);
    add_key(x, rk[0]);
    transpose(x);
    for (int k = 0; k < 8; k++)
        STORE_LANES(out, k, x[k]);
    for (int j = 0; j < 8; j++)
        x[j] = SPLAT64(0);
    smemclr(x, sizeof(x));
}
