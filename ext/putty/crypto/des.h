// The DES core shared by the single- and triple-DES modes.
#pragma once

#include "putty/ssh.h"

struct des_lr {
    uint32_t L, R;
};

struct des_key_schedule {
    uint32_t keys7531[16], keys6420[16];
};

void des_key_setup(uint64_t key, des_key_schedule *sched);
des_lr des_IP(des_lr lr);
des_lr des_FP(des_lr lr);
des_lr des_inner_cipher(des_lr lr, const des_key_schedule *sched, size_t start, size_t step);
des_lr des_full_cipher(des_lr lr, const des_key_schedule *sched, size_t start, size_t step);

static inline des_lr des_load_lr(const void *vp)
{
    const uint8_t *p = (const uint8_t *)vp;
    des_lr lr = {GET_32BIT_MSB_FIRST(p), GET_32BIT_MSB_FIRST(p + 4)};
    return lr;
}
static inline void des_store_lr(void *vp, des_lr lr)
{
    uint8_t *p = (uint8_t *)vp;
    PUT_32BIT_MSB_FIRST(p, lr.L);
    PUT_32BIT_MSB_FIRST(p + 4, lr.R);
}
static inline des_lr des_xor_lr(des_lr a, des_lr b)
{
    a.L ^= b.L;
    a.R ^= b.R;
    return a;
}
static inline des_lr des_swap_lr(des_lr in)
{
    des_lr out = {in.R, in.L};
    return out;
}
