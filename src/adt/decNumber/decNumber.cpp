#include "adt/decNumber/decNumber.h"

#include <stdlib.h>
#include <string.h>

const uint8_t d2utable[50] = {0,  1,  1,  1,  2,  2,  2,  3,  3,  3,  4,  4,  4,  5,  5,  5,  6,
                              6,  6,  7,  7,  7,  8,  8,  8,  9,  9,  9,  10, 10, 10, 11, 11, 11,
                              12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15, 16, 16, 16, 17};

namespace {

// Coefficients are worked on in limbs of nine decimal digits (base 10^9):
// products of two limbs fit in 64 bits, and 36-digit operands with their
// padding stay in the inline storage, so the usual sizes never allocate.
constexpr uint32_t kBase = 1000000000u;
constexpr uint32_t kPow10[10] = {1,      10,      100,      1000,      10000,
                                 100000, 1000000, 10000000, 100000000, 1000000000};
constexpr int kInline = 12;

// Residue of discarded digits, relative to half a unit of the last kept digit.
enum Residue { kExact = 0, kBelowHalf = 1, kHalf = 2, kAboveHalf = 3 };

int digitsOfLimb(uint32_t v)
{
    if (v < 100000)
        return v < 100 ? (v < 10 ? 1 : 2) : (v < 1000 ? 3 : (v < 10000 ? 4 : 5));
    return v < 10000000 ? (v < 1000000 ? 6 : 7) : (v < 100000000 ? 8 : (v < 1000000000 ? 9 : 10));
}

// Division of a limb by a power of ten, with constant divisors so that the
// compiler turns each into a reciprocal multiplication.
inline uint32_t divPow(uint32_t v, int k)
{
    switch (k) {
    case 0: return v;
    case 1: return v / 10u;
    case 2: return v / 100u;
    case 3: return v / 1000u;
    case 4: return v / 10000u;
    case 5: return v / 100000u;
    case 6: return v / 1000000u;
    case 7: return v / 10000000u;
    case 8: return v / 100000000u;
    default: return v / 1000000000u;
    }
}

class Big {
public:
    Big() = default;
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
    ~Big()
    {
        if (d_ != inline_)
            free(d_);
    }

    bool failed() const { return failed_; }
    int size() const { return n_; }
    bool isZero() const { return n_ == 0; }
    uint32_t limb(int i) const { return i < n_ ? d_[i] : 0; }

    bool reserve(int cap)
    {
        if (cap <= cap_)
            return true;
        auto* p = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * static_cast<size_t>(cap)));
        if (!p) {
            failed_ = true;
            return false;
        }
        if (n_)
            memcpy(p, d_, sizeof(uint32_t) * static_cast<size_t>(n_));
        if (d_ != inline_)
            free(d_);
        d_ = p;
        cap_ = cap;
        return true;
    }

    void setZero() { n_ = 0; }

    bool setSmall(uint64_t v)
    {
        n_ = 0;
        if (!reserve(3))
            return false;
        while (v) {
            d_[n_++] = static_cast<uint32_t>(v % kBase);
            v /= kBase;
        }
        return true;
    }

    bool copyFrom(const Big& o)
    {
        if (!reserve(o.n_))
            return false;
        n_ = o.n_;
        if (n_)
            memcpy(d_, o.d_, sizeof(uint32_t) * static_cast<size_t>(n_));
        return true;
    }

    bool fromUnits(const decNumberUnit* lsu, int32_t digits)
    {
        int units = static_cast<int>(D2U(digits));
        int limbs = (units + 2) / 3;
        n_ = 0;
        if (!reserve(limbs))
            return false;
        int full = units / 3;
        for (int i = 0; i < full; ++i) {
            const decNumberUnit* u = lsu + 3 * i;
            d_[i] = u[0] + u[1] * 1000u + u[2] * 1000000u;
        }
        if (full < limbs) {
            const decNumberUnit* u = lsu + 3 * full;
            int rest = units - 3 * full;
            d_[full] = u[0] + (rest > 1 ? u[1] * 1000u : 0u);
        }
        n_ = limbs;
        trim();
        return true;
    }

    // Digits from text (points are skipped), most significant first.
    bool fromDigits(const char* begin, const char* end, int64_t count)
    {
        n_ = 0;
        if (count == 0)
            return true;
        int64_t limbs = (count + 8) / 9;
        if (limbs > 0x3fffffff || !reserve(static_cast<int>(limbs)))
            return false;
        int k = 0;
        uint32_t v = 0, scale = 1;
        for (const char* q = end; q-- > begin;) {
            if (*q == '.')
                continue;
            v += static_cast<uint32_t>(*q - '0') * scale;
            scale *= 10;
            if (scale == kBase) {
                d_[k++] = v;
                v = 0;
                scale = 1;
            }
        }
        if (scale != 1)
            d_[k++] = v;
        n_ = k;
        trim();
        return true;
    }

    // Writes the coefficient as units; returns the digit count (1 for zero).
    int32_t toUnits(decNumberUnit* lsu) const
    {
        int32_t digits = digitCount();
        if (digits == 0) {
            lsu[0] = 0;
            return 1;
        }
        int units = static_cast<int>(D2U(digits));
        int u = 0;
        for (int i = 0; u < units; ++i) {
            uint32_t v = d_[i];
            uint32_t hi = v / 1000000u;
            uint32_t lo = v - hi * 1000000u;
            uint32_t mid = lo / 1000u;
            lsu[u++] = static_cast<decNumberUnit>(lo - mid * 1000u);
            if (u < units)
                lsu[u++] = static_cast<decNumberUnit>(mid);
            if (u < units)
                lsu[u++] = static_cast<decNumberUnit>(hi);
        }
        return digits;
    }

    int32_t digitCount() const { return n_ ? 9 * (n_ - 1) + digitsOfLimb(d_[n_ - 1]) : 0; }

    int digitAt(int64_t pos) const
    {
        int64_t li = pos / 9;
        if (li >= n_)
            return 0;
        return static_cast<int>(divPow(d_[li], static_cast<int>(pos % 9)) % 10u);
    }

    // True when any digit below pos is not zero.
    bool nonZeroBelow(int64_t pos) const
    {
        int64_t li = pos / 9;
        int64_t top = li < n_ ? li : n_;
        for (int64_t i = 0; i < top; ++i)
            if (d_[i])
                return true;
        if (li < n_ && (d_[li] % kPow10[pos % 9]) != 0)
            return true;
        return false;
    }

    int lowestDigit() const { return n_ ? static_cast<int>(d_[0] % 10u) : 0; }

    bool mulSmall(uint32_t m, uint32_t add = 0)
    {
        if (!reserve(n_ + 1))
            return false;
        uint64_t carry = add;
        for (int i = 0; i < n_; ++i) {
            uint64_t t = static_cast<uint64_t>(d_[i]) * m + carry;
            d_[i] = static_cast<uint32_t>(t % kBase);
            carry = t / kBase;
        }
        if (carry)
            d_[n_++] = static_cast<uint32_t>(carry);
        return true;
    }

    bool addSmall(uint32_t v)
    {
        if (!reserve(n_ + 1))
            return false;
        uint64_t carry = v;
        for (int i = 0; i < n_ && carry; ++i) {
            uint64_t t = d_[i] + carry;
            d_[i] = static_cast<uint32_t>(t % kBase);
            carry = t / kBase;
        }
        if (carry)
            d_[n_++] = static_cast<uint32_t>(carry);
        return true;
    }

    // Multiplies by 10^k.
    bool shiftLeft(int64_t k)
    {
        if (n_ == 0 || k == 0)
            return true;
        int64_t limbs = k / 9;
        if (limbs > 0x3fffffff - n_ - 2) {
            failed_ = true;
            return false;
        }
        if (!mulSmall(kPow10[k % 9]))
            return false;
        if (limbs) {
            if (!reserve(n_ + static_cast<int>(limbs)))
                return false;
            memmove(d_ + limbs, d_, sizeof(uint32_t) * static_cast<size_t>(n_));
            memset(d_, 0, sizeof(uint32_t) * static_cast<size_t>(limbs));
            n_ += static_cast<int>(limbs);
        }
        return true;
    }

    // Divides by 10^k, truncating; `residue` takes in what was discarded
    // before (below these digits) and gives out what is discarded now.
    void shiftRight(int64_t k, int& residue)
    {
        if (k <= 0)
            return;
        int first = digitAt(k - 1);
        bool rest = residue != kExact || nonZeroBelow(k - 1);
        if (first > 5 || (first == 5 && rest))
            residue = kAboveHalf;
        else if (first == 5)
            residue = kHalf;
        else if (first || rest)
            residue = kBelowHalf;
        else
            residue = kExact;
        int64_t limbs = k / 9;
        if (limbs >= n_) {
            n_ = 0;
            return;
        }
        int r = static_cast<int>(k % 9);
        int nn = n_ - static_cast<int>(limbs);
        if (r == 0) {
            memmove(d_, d_ + limbs, sizeof(uint32_t) * static_cast<size_t>(nn));
        } else {
            uint32_t mul = kPow10[9 - r];
            for (int i = 0; i < nn; ++i) {
                uint32_t lo = divPow(d_[i + limbs], r);
                uint32_t hi = (i + 1 < nn) ? (d_[i + limbs + 1] % kPow10[r]) * mul : 0;
                d_[i] = lo + hi;
            }
        }
        n_ = nn;
        trim();
    }

    // Removes trailing zero digits, at most `limit`; returns how many.
    int64_t stripZeros(int64_t limit)
    {
        if (n_ == 0 || limit <= 0)
            return 0;
        int64_t zeroLimbs = 0;
        while (zeroLimbs < n_ && d_[zeroLimbs] == 0)
            ++zeroLimbs;
        int64_t z = zeroLimbs * 9;
        if (zeroLimbs < n_)
            for (uint32_t v = d_[zeroLimbs]; v % 10u == 0; v /= 10u)
                ++z;
        if (z > limit)
            z = limit;
        int residue = kExact;
        shiftRight(z, residue);
        return z;
    }

    static int compare(const Big& a, const Big& b)
    {
        if (a.n_ != b.n_)
            return a.n_ < b.n_ ? -1 : 1;
        for (int i = a.n_ - 1; i >= 0; --i)
            if (a.d_[i] != b.d_[i])
                return a.d_[i] < b.d_[i] ? -1 : 1;
        return 0;
    }

    // this += o
    bool add(const Big& o)
    {
        int n = n_ > o.n_ ? n_ : o.n_;
        if (!reserve(n + 1))
            return false;
        for (int i = n_; i < n; ++i)
            d_[i] = 0;
        uint32_t carry = 0;
        for (int i = 0; i < n; ++i) {
            uint32_t t = d_[i] + o.limb(i) + carry;
            carry = t >= kBase;
            d_[i] = carry ? t - kBase : t;
        }
        n_ = n;
        if (carry)
            d_[n_++] = 1;
        return true;
    }

    // this -= o, requires this >= o
    void sub(const Big& o)
    {
        int32_t borrow = 0;
        for (int i = 0; i < n_; ++i) {
            int64_t t = static_cast<int64_t>(d_[i]) - o.limb(i) - borrow;
            borrow = t < 0;
            d_[i] = static_cast<uint32_t>(borrow ? t + kBase : t);
        }
        trim();
    }

    // this = o - this, requires o >= this
    bool subFrom(const Big& o)
    {
        if (!reserve(o.n_))
            return false;
        for (int i = n_; i < o.n_; ++i)
            d_[i] = 0;
        int32_t borrow = 0;
        for (int i = 0; i < o.n_; ++i) {
            int64_t t = static_cast<int64_t>(o.d_[i]) - d_[i] - borrow;
            borrow = t < 0;
            d_[i] = static_cast<uint32_t>(borrow ? t + kBase : t);
        }
        n_ = o.n_;
        trim();
        return true;
    }

    bool mul(const Big& a, const Big& b)
    {
        n_ = 0;
        if (a.n_ == 0 || b.n_ == 0)
            return true;
        int n = a.n_ + b.n_;
        if (!reserve(n))
            return false;
        memset(d_, 0, sizeof(uint32_t) * static_cast<size_t>(n));
        for (int i = 0; i < a.n_; ++i) {
            uint64_t carry = 0;
            uint64_t ai = a.d_[i];
            for (int j = 0; j < b.n_; ++j) {
                uint64_t t = ai * b.d_[j] + d_[i + j] + carry;
                d_[i + j] = static_cast<uint32_t>(t % kBase);
                carry = t / kBase;
            }
            int k = i + b.n_;
            while (carry) {
                uint64_t t = d_[k] + carry;
                d_[k] = static_cast<uint32_t>(t % kBase);
                carry = t / kBase;
                ++k;
            }
        }
        n_ = n;
        trim();
        return true;
    }

    // q = u / v; this = remainder (kept scaled by the normalising factor);
    // returns the residue of the quotient (how the remainder compares with
    // half the divisor). v must not be zero.
    static bool divide(const Big& u, const Big& v, Big& q, Big& rem, int& residue)
    {
        residue = kExact;
        q.n_ = 0;
        if (compare(u, v) < 0) {
            if (!rem.copyFrom(u))
                return false;
            return halfResidue(rem, v, residue);
        }
        if (v.n_ == 1) {
            uint64_t r = 0;
            uint32_t dv = v.d_[0];
            if (!q.reserve(u.n_))
                return false;
            for (int i = u.n_ - 1; i >= 0; --i) {
                uint64_t cur = r * kBase + u.d_[i];
                q.d_[i] = static_cast<uint32_t>(cur / dv);
                r = cur % dv;
            }
            q.n_ = u.n_;
            q.trim();
            if (!rem.setSmall(r))
                return false;
            return halfResidue(rem, v, residue);
        }
        // Long division on normalised operands, one base-10^9 digit at a time.
        uint32_t f = kBase / (v.d_[v.n_ - 1] + 1u);
        Big vn;
        if (!vn.copyFrom(v) || !vn.mulSmall(f))
            return false;
        if (!rem.copyFrom(u) || !rem.mulSmall(f) || !rem.reserve(u.n_ + 2))
            return false;
        int n = vn.n_;
        // rem gets one extra top limb (zero when the multiplication did not carry)
        while (rem.n_ < u.n_ + 1)
            rem.d_[rem.n_++] = 0;
        int m = rem.n_ - n - 1;
        if (!q.reserve(m + 1))
            return false;
        uint32_t* U = rem.d_;
        const uint32_t* V = vn.d_;
        uint64_t vtop = V[n - 1], vnext = V[n - 2];
        for (int j = m; j >= 0; --j) {
            uint64_t num = static_cast<uint64_t>(U[j + n]) * kBase + U[j + n - 1];
            uint64_t qhat = num / vtop;
            uint64_t rhat = num % vtop;
            while (qhat >= kBase || qhat * vnext > rhat * kBase + U[j + n - 2]) {
                --qhat;
                rhat += vtop;
                if (rhat >= kBase)
                    break;
            }
            int64_t borrow = 0;
            uint64_t carry = 0;
            for (int i = 0; i < n; ++i) {
                uint64_t p = qhat * V[i] + carry;
                carry = p / kBase;
                int64_t t = static_cast<int64_t>(U[i + j]) - static_cast<int64_t>(p % kBase) - borrow;
                borrow = t < 0;
                U[i + j] = static_cast<uint32_t>(borrow ? t + kBase : t);
            }
            int64_t t = static_cast<int64_t>(U[j + n]) - static_cast<int64_t>(carry) - borrow;
            if (t < 0) {
                --qhat;
                uint32_t c = 0;
                for (int i = 0; i < n; ++i) {
                    uint32_t s = U[i + j] + V[i] + c;
                    c = s >= kBase;
                    U[i + j] = c ? s - kBase : s;
                }
            }
            U[j + n] = 0;
            q.d_[j] = static_cast<uint32_t>(qhat);
        }
        q.n_ = m + 1;
        q.trim();
        rem.trim();
        return halfResidue(rem, vn, residue);
    }

private:
    static bool halfResidue(const Big& rem, const Big& v, int& residue)
    {
        if (rem.isZero()) {
            residue = kExact;
            return true;
        }
        Big twice;
        if (!twice.copyFrom(rem) || !twice.mulSmall(2))
            return false;
        int c = compare(twice, v);
        residue = c < 0 ? kBelowHalf : (c == 0 ? kHalf : kAboveHalf);
        return true;
    }

    void trim()
    {
        while (n_ > 0 && d_[n_ - 1] == 0)
            --n_;
    }

    uint32_t inline_[kInline];
    uint32_t* d_ = inline_;
    int n_ = 0;
    int cap_ = kInline;
    bool failed_ = false;
};

bool isSpecial(const decNumber* dn)
{
    return (dn->bits & DECSPECIAL) != 0;
}

bool isNaNish(const decNumber* dn)
{
    return (dn->bits & (DECNAN | DECSNAN)) != 0;
}

bool isZeroNum(const decNumber* dn)
{
    return !isSpecial(dn) && dn->digits == 1 && dn->lsu[0] == 0;
}

void setQNaN(decNumber* res)
{
    res->bits = DECNAN;
    res->digits = 1;
    res->exponent = 0;
    res->lsu[0] = 0;
}

void setInfinity(decNumber* res, uint8_t sign)
{
    res->bits = static_cast<uint8_t>(sign | DECINF);
    res->digits = 1;
    res->exponent = 0;
    res->lsu[0] = 0;
}

void setZeroNum(decNumber* res, uint8_t sign, int32_t exponent)
{
    res->bits = sign;
    res->digits = 1;
    res->exponent = exponent;
    res->lsu[0] = 0;
}

void setSmallInt(decNumber* res, int v)
{
    res->bits = v < 0 ? DECNEG : 0;
    res->digits = 1;
    res->exponent = 0;
    res->lsu[0] = static_cast<decNumberUnit>(v < 0 ? -v : v);
}

// Invalid results are a positive quiet NaN without payload.
void invalid(decNumber* res, uint32_t& status, uint32_t cond = DEC_Invalid_operation)
{
    setQNaN(res);
    status |= cond;
}

void storeBig(decNumber* res, const Big& c, int64_t exponent, uint8_t bits)
{
    res->digits = c.toUnits(res->lsu);
    res->exponent = static_cast<int32_t>(exponent);
    res->bits = bits;
}

// Propagates a NaN operand (the first signalling one, else the first quiet
// one) as a quiet NaN whose payload fits the precision.
decNumber* propagateNaN(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set,
                        uint32_t& status)
{
    const decNumber* pick;
    if (lhs->bits & DECSNAN)
        pick = lhs;
    else if (rhs && (rhs->bits & DECSNAN))
        pick = rhs;
    else if (lhs->bits & DECNAN)
        pick = lhs;
    else
        pick = rhs;
    if (pick->bits & DECSNAN)
        status |= DEC_Invalid_operation;
    uint8_t sign = pick->bits & DECNEG;
    int32_t maxPayload = set->digits - (set->clamp ? 1 : 0);
    if (pick->digits > maxPayload) {
        Big c;
        if (!c.fromUnits(pick->lsu, pick->digits)) {
            invalid(res, status, DEC_Insufficient_storage);
            return res;
        }
        // Keep the least significant digits: drop the top ones.
        Big top;
        if (!top.copyFrom(c)) {
            invalid(res, status, DEC_Insufficient_storage);
            return res;
        }
        int residue = kExact;
        top.shiftRight(maxPayload, residue);
        if (!top.shiftLeft(maxPayload)) {
            invalid(res, status, DEC_Insufficient_storage);
            return res;
        }
        c.sub(top);
        storeBig(res, c, 0, static_cast<uint8_t>(sign | DECNAN));
        return res;
    }
    if (res != pick) {
        int units = static_cast<int>(D2U(pick->digits));
        memmove(res->lsu, pick->lsu, sizeof(decNumberUnit) * static_cast<size_t>(units));
        res->digits = pick->digits;
    }
    res->exponent = 0;
    res->bits = static_cast<uint8_t>(sign | DECNAN);
    return res;
}

bool roundUp(int mode, int residue, int lastDigit, bool negative, bool& badMode)
{
    if (residue == kExact)
        return false;
    switch (mode) {
    case DEC_ROUND_CEILING: return !negative;
    case DEC_ROUND_UP: return true;
    case DEC_ROUND_HALF_UP: return residue >= kHalf;
    case DEC_ROUND_HALF_EVEN: return residue == kAboveHalf || (residue == kHalf && (lastDigit & 1));
    case DEC_ROUND_HALF_DOWN: return residue == kAboveHalf;
    case DEC_ROUND_DOWN: return false;
    case DEC_ROUND_FLOOR: return negative;
    case DEC_ROUND_05UP: return lastDigit == 0 || lastDigit == 5;
    default: badMode = true; return false;
    }
}

// Sets the overflow result: infinity or the largest finite number, by the
// rounding mode and the sign.
void overflow(decNumber* res, decContext* set, uint8_t sign, uint32_t& status)
{
    status |= DEC_Overflow | DEC_Inexact | DEC_Rounded;
    bool toInfinity;
    switch (set->round) {
    case DEC_ROUND_DOWN:
    case DEC_ROUND_05UP: toInfinity = false; break;
    case DEC_ROUND_CEILING: toInfinity = !sign; break;
    case DEC_ROUND_FLOOR: toInfinity = sign != 0; break;
    default: toInfinity = true; break;
    }
    if (toInfinity) {
        setInfinity(res, sign);
        return;
    }
    int32_t units = static_cast<int32_t>(D2U(set->digits));
    for (int32_t i = 0; i < units; ++i)
        res->lsu[i] = 999;
    int32_t topDigits = set->digits - (units - 1) * 3;
    res->lsu[units - 1] = static_cast<decNumberUnit>(kPow10[topDigits] - 1);
    res->digits = set->digits;
    res->exponent = set->emax - set->digits + 1;
    res->bits = sign;
}

// Zero results: the exponent is kept within the limits.
void finishZero(decNumber* res, uint8_t sign, int64_t exponent, decContext* set, uint32_t& status)
{
    int64_t etiny = static_cast<int64_t>(set->emin) - set->digits + 1;
    int64_t top = set->clamp ? static_cast<int64_t>(set->emax) - set->digits + 1 : set->emax;
    if (exponent < etiny) {
        exponent = etiny;
        status |= DEC_Clamped;
    } else if (exponent > top) {
        exponent = top;
        status |= DEC_Clamped;
    }
    setZeroNum(res, sign, static_cast<int32_t>(exponent));
}

// Rounds the exact value c * 10^exponent (plus what `residue` says was
// discarded below it) to the context and applies the exponent limits.
void finish(decNumber* res, Big& c, int64_t exponent, uint8_t sign, int residue, decContext* set,
            uint32_t& status)
{
    if (c.failed()) {
        invalid(res, status, DEC_Insufficient_storage);
        return;
    }
    if (c.isZero() && residue == kExact) {
        finishZero(res, sign, exponent, set, status);
        return;
    }
    int64_t p = set->digits;
    int64_t digits = c.digitCount();
    int64_t etiny = static_cast<int64_t>(set->emin) - p + 1;
    int64_t adjusted = exponent + digits - 1;
    bool subnormal = adjusted < set->emin;
    int64_t drop = digits > p ? digits - p : 0;
    if (subnormal && etiny - exponent > drop)
        drop = etiny - exponent;
    if (drop > 0 || residue != kExact) {
        status |= DEC_Rounded;
        c.shiftRight(drop, residue);
        exponent += drop;
        if (residue != kExact) {
            status |= DEC_Inexact;
            bool badMode = false;
            if (roundUp(set->round, residue, c.lowestDigit(), sign != 0, badMode)) {
                if (!c.addSmall(1)) {
                    invalid(res, status, DEC_Insufficient_storage);
                    return;
                }
                if (c.digitCount() > p) {
                    int r = kExact;
                    c.shiftRight(1, r);
                    ++exponent;
                }
            }
            if (badMode) {
                invalid(res, status, DEC_Invalid_context);
                return;
            }
        }
    }
    if (subnormal) {
        status |= DEC_Subnormal;
        if (status & DEC_Inexact)
            status |= DEC_Underflow;
        if (c.isZero()) {
            status |= DEC_Clamped;
            setZeroNum(res, sign, static_cast<int32_t>(exponent));
            return;
        }
    }
    if (c.isZero()) {
        // rounded away to nothing outside the subnormal range: cannot happen
        // with a non-zero exact value, but keep the limits anyway
        finishZero(res, sign, exponent, set, status);
        return;
    }
    digits = c.digitCount();
    if (exponent + digits - 1 > set->emax) {
        overflow(res, set, sign, status);
        return;
    }
    if (set->clamp) {
        int64_t top = static_cast<int64_t>(set->emax) - p + 1;
        if (exponent > top) {
            if (!c.shiftLeft(exponent - top)) {
                invalid(res, status, DEC_Insufficient_storage);
                return;
            }
            exponent = top;
            status |= DEC_Clamped;
        }
    }
    storeBig(res, c, exponent, sign);
}

decNumber* done(decNumber* res, decContext* set, uint32_t status)
{
    if (status)
        decContextSetStatus(set, status);
    return res;
}

bool load(Big& c, const decNumber* dn)
{
    return c.fromUnits(dn->lsu, dn->digits);
}

// Adds lhs and rhs (rhs negated when `negate` is set).
decNumber* addOp(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set, uint8_t negate)
{
    uint32_t status = 0;
    uint8_t sa = lhs->bits & DECNEG;
    uint8_t sb = static_cast<uint8_t>((rhs->bits ^ negate) & DECNEG);
    if (isSpecial(lhs) || isSpecial(rhs)) {
        if (isNaNish(lhs) || isNaNish(rhs)) {
            propagateNaN(res, lhs, rhs, set, status);
        } else if ((lhs->bits & DECINF) && (rhs->bits & DECINF)) {
            if (sa != sb)
                invalid(res, status);
            else
                setInfinity(res, sa);
        } else if (lhs->bits & DECINF) {
            setInfinity(res, sa);
        } else {
            setInfinity(res, sb);
        }
        return done(res, set, status);
    }
    const decNumber* a = lhs;
    const decNumber* b = rhs;
    if (a->exponent < b->exponent) {
        const decNumber* t = a;
        a = b;
        b = t;
        uint8_t ts = sa;
        sa = sb;
        sb = ts;
    }
    // now a has the larger exponent
    Big ca, cb;
    if (!load(ca, a) || !load(cb, b)) {
        invalid(res, status, DEC_Insufficient_storage);
        return done(res, set, status);
    }
    int64_t p = set->digits;
    int64_t da = a->digits, db = b->digits;
    int64_t k = static_cast<int64_t>(a->exponent) - b->exponent;
    int64_t eb = b->exponent;
    if (ca.isZero()) {
        if (cb.isZero()) {
            uint8_t sign = sa == sb ? sa : (set->round == DEC_ROUND_FLOOR ? DECNEG : 0);
            finishZero(res, sign, eb, set, status);
        } else {
            finish(res, cb, eb, sb, kExact, set, status);
        }
        return done(res, set, status);
    }
    int64_t room = (p > da ? p - da : 0);
    if (cb.isZero()) {
        if (k > room + 1)
            k = room + 1;
        if (!ca.shiftLeft(k))
            invalid(res, status, DEC_Insufficient_storage);
        else
            finish(res, ca, a->exponent - k, sa, kExact, set, status);
        return done(res, set, status);
    }
    // An addend entirely below the rounding digit only acts as a sticky
    // digit: replace it by 1 just below a short padding of the other.
    int64_t need = db + 1 > p + db + 2 - da ? db + 1 : p + db + 2 - da;
    if (k >= need && k > room + 3) {
        k = room + 3;
        cb.setSmall(1);
    }
    if (!ca.shiftLeft(k)) {
        invalid(res, status, DEC_Insufficient_storage);
        return done(res, set, status);
    }
    int64_t exponent = a->exponent - k;
    uint8_t sign = sa;
    if (sa == sb) {
        if (!ca.add(cb)) {
            invalid(res, status, DEC_Insufficient_storage);
            return done(res, set, status);
        }
    } else {
        int cmp = Big::compare(ca, cb);
        if (cmp == 0) {
            finishZero(res, set->round == DEC_ROUND_FLOOR ? DECNEG : 0, exponent, set, status);
            return done(res, set, status);
        }
        if (cmp > 0) {
            ca.sub(cb);
        } else {
            if (!ca.subFrom(cb)) {
                invalid(res, status, DEC_Insufficient_storage);
                return done(res, set, status);
            }
            sign = sb;
        }
    }
    finish(res, ca, exponent, sign, kExact, set, status);
    return done(res, set, status);
}

// Integer value of an operand for rescale: false when it is special, not
// an integer, or beyond any exponent.
bool integerValue(const decNumber* dn, int64_t& out)
{
    if (isSpecial(dn))
        return false;
    Big c;
    if (!load(c, dn))
        return false;
    int64_t e = dn->exponent;
    if (e < 0) {
        if (-e >= dn->digits) {
            if (!c.isZero())
                return false;
            out = 0;
            return true;
        }
        int residue = kExact;
        c.shiftRight(-e, residue);
        if (residue != kExact)
            return false;
        e = 0;
    }
    if (c.isZero()) {
        out = 0;
        return true;
    }
    if (c.digitCount() + e > 10)
        return false;
    int64_t v = 0;
    for (int i = c.size() - 1; i >= 0; --i)
        v = v * kBase + c.limb(i);
    for (int64_t i = 0; i < e; ++i)
        v *= 10;
    if (v > 1999999999)
        return false;
    out = (dn->bits & DECNEG) ? -v : v;
    return true;
}

decNumber* quantizeTo(decNumber* res, const decNumber* lhs, int64_t reqexp, decContext* set, uint32_t& outStatus)
{
    // Conditions of a failed rescale are only "Invalid operation".
    uint32_t status = 0;
    struct Merge {
        uint32_t& out;
        uint32_t& st;
        ~Merge() { out |= (st & DEC_NaNs) ? (st & DEC_NaNs) : st; }
    } merge{outStatus, status};
    int64_t p = set->digits;
    if (reqexp < static_cast<int64_t>(set->emin) - p + 1 || reqexp > set->emax) {
        invalid(res, status);
        return res;
    }
    uint8_t sign = lhs->bits & DECNEG;
    Big c;
    if (!load(c, lhs)) {
        invalid(res, status, DEC_Insufficient_storage);
        return res;
    }
    int64_t e = lhs->exponent;
    if (c.isZero()) {
        finishZero(res, sign, reqexp, set, status);
        return res;
    }
    if (reqexp < e) {
        if (lhs->digits + (e - reqexp) > p) {
            invalid(res, status);
            return res;
        }
        if (!c.shiftLeft(e - reqexp)) {
            invalid(res, status, DEC_Insufficient_storage);
            return res;
        }
    } else if (reqexp > e) {
        int residue = kExact;
        c.shiftRight(reqexp - e, residue);
        status |= DEC_Rounded;
        if (residue != kExact) {
            status |= DEC_Inexact;
            bool badMode = false;
            if (roundUp(set->round, residue, c.lowestDigit(), sign != 0, badMode) && !c.addSmall(1)) {
                invalid(res, status, DEC_Insufficient_storage);
                return res;
            }
            if (badMode) {
                invalid(res, status, DEC_Invalid_context);
                return res;
            }
        }
    }
    if (c.digitCount() > p) {
        invalid(res, status);
        return res;
    }
    int64_t digits = c.isZero() ? 1 : c.digitCount();
    if (reqexp + digits - 1 > set->emax) {
        invalid(res, status);
        return res;
    }
    if (c.isZero()) {
        finishZero(res, sign, reqexp, set, status);
        return res;
    }
    if (reqexp + digits - 1 < set->emin)
        status |= DEC_Subnormal;
    if (set->clamp && reqexp > static_cast<int64_t>(set->emax) - p + 1) {
        int64_t top = static_cast<int64_t>(set->emax) - p + 1;
        if (!c.shiftLeft(reqexp - top)) {
            invalid(res, status, DEC_Insufficient_storage);
            return res;
        }
        reqexp = top;
        status |= DEC_Clamped;
    }
    storeBig(res, c, reqexp, sign);
    return res;
}

// Writes the coefficient digits of a finite number, most significant first.
char* writeDigits(const decNumber* dn, char* out)
{
    int units = static_cast<int>(D2U(dn->digits));
    int topDigits = dn->digits - (units - 1) * 3;
    for (int u = units - 1; u >= 0; --u) {
        unsigned v = dn->lsu[u];
        int count = (u == units - 1) ? topDigits : 3;
        for (int i = count - 1; i >= 0; --i)
            *out++ = static_cast<char>('0' + (v / kPow10[i]) % 10u);
    }
    return out;
}

char* writeInt(char* out, int64_t v)
{
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        *out++ = tmp[--n];
    return out;
}

char* toText(const decNumber* dn, char* out, bool eng)
{
    char* s = out;
    if (dn->bits & DECNEG)
        *s++ = '-';
    if (dn->bits & DECINF) {
        memcpy(s, "Infinity", 9);
        return out;
    }
    if (dn->bits & (DECNAN | DECSNAN)) {
        if (dn->bits & DECSNAN)
            *s++ = 's';
        memcpy(s, "NaN", 3);
        s += 3;
        if (!(dn->digits == 1 && dn->lsu[0] == 0))
            s = writeDigits(dn, s);
        *s = 0;
        return out;
    }
    int64_t len = dn->digits;
    int64_t e = dn->exponent;
    int64_t adjusted = e + len - 1;
    if (e <= 0 && adjusted >= -6) {
        if (e == 0) {
            s = writeDigits(dn, s);
        } else if (len > -e) {
            char* start = s;
            s = writeDigits(dn, s);
            int64_t intDigits = len + e;
            memmove(start + intDigits + 1, start + intDigits, static_cast<size_t>(-e));
            start[intDigits] = '.';
            ++s;
        } else {
            *s++ = '0';
            *s++ = '.';
            for (int64_t i = 0; i < -e - len; ++i)
                *s++ = '0';
            s = writeDigits(dn, s);
        }
        *s = 0;
        return out;
    }
    // Exponential form; the engineering form keeps the exponent a multiple of three.
    int64_t expo = adjusted;
    int64_t lead = 1;
    bool zero = dn->digits == 1 && dn->lsu[0] == 0;
    if (eng) {
        if (!zero) {
            int64_t m = ((adjusted % 3) + 3) % 3;
            expo = adjusted - m;
            lead = 1 + m;
        } else {
            // zero: the exponent is raised to a multiple of three, shown as padding after the point
            int64_t m = ((e % 3) + 3) % 3;
            if (m != 0) {
                expo = e + 3 - m;
                lead = 0;
            } else {
                expo = e;
            }
        }
    }
    char* start = s;
    s = writeDigits(dn, s);
    if (eng && zero) {
        // 0 with exponent expo: shown as "0", "0.0" or "0.00" so that the value keeps its exponent
        int64_t pad = expo - e;
        s = start + 1;
        if (pad > 0) {
            *s++ = '.';
            for (int64_t i = 0; i < pad; ++i)
                *s++ = '0';
        }
        if (expo != 0) {
            *s++ = 'E';
            *s++ = expo < 0 ? '-' : '+';
            s = writeInt(s, expo < 0 ? -expo : expo);
        }
        *s = 0;
        return out;
    }
    if (lead > len) {
        for (int64_t i = len; i < lead; ++i)
            *s++ = '0';
    } else if (lead < len) {
        memmove(start + lead + 1, start + lead, static_cast<size_t>(len - lead));
        start[lead] = '.';
        ++s;
    }
    if (expo != 0 || !eng) {
        *s++ = 'E';
        *s++ = expo < 0 ? '-' : '+';
        s = writeInt(s, expo < 0 ? -expo : expo);
    }
    *s = 0;
    return out;
}

bool equalsNoCase(const char* s, const char* word, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// Compares two numbers, neither a NaN: -1, 0 or 1.
int compareValues(const decNumber* a, const decNumber* b, bool& failed)
{
    failed = false;
    bool za = isZeroNum(a), zb = isZeroNum(b);
    int sa = za ? 0 : ((a->bits & DECNEG) ? -1 : 1);
    int sb = zb ? 0 : ((b->bits & DECNEG) ? -1 : 1);
    if (sa != sb)
        return sa < sb ? -1 : 1;
    if (sa == 0)
        return 0;
    bool ia = (a->bits & DECINF) != 0, ib = (b->bits & DECINF) != 0;
    int mag;
    if (ia || ib) {
        mag = ia == ib ? 0 : (ia ? 1 : -1);
    } else {
        int64_t adjA = static_cast<int64_t>(a->exponent) + a->digits - 1;
        int64_t adjB = static_cast<int64_t>(b->exponent) + b->digits - 1;
        if (adjA != adjB) {
            mag = adjA < adjB ? -1 : 1;
        } else {
            Big ca, cb;
            if (!load(ca, a) || !load(cb, b)) {
                failed = true;
                return 0;
            }
            bool ok = a->exponent > b->exponent ? ca.shiftLeft(static_cast<int64_t>(a->exponent) - b->exponent)
                                                : cb.shiftLeft(static_cast<int64_t>(b->exponent) - a->exponent);
            if (!ok) {
                failed = true;
                return 0;
            }
            mag = Big::compare(ca, cb);
        }
    }
    return sa > 0 ? mag : -mag;
}

decNumber* copyFit(decNumber* res, const decNumber* rhs, decContext* set, uint32_t& status)
{
    if (isSpecial(rhs)) {
        if (isNaNish(rhs))
            return propagateNaN(res, rhs, nullptr, set, status);
        setInfinity(res, rhs->bits & DECNEG);
        return res;
    }
    Big c;
    if (!load(c, rhs)) {
        invalid(res, status, DEC_Insufficient_storage);
        return res;
    }
    finish(res, c, rhs->exponent, rhs->bits & DECNEG, kExact, set, status);
    return res;
}

// Divide-integer and remainder.
decNumber* integerDivideOp(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set,
                           bool wantRemainder)
{
    uint32_t status = 0;
    uint8_t sign = static_cast<uint8_t>((lhs->bits ^ rhs->bits) & DECNEG);
    if (isSpecial(lhs) || isSpecial(rhs)) {
        if (isNaNish(lhs) || isNaNish(rhs))
            propagateNaN(res, lhs, rhs, set, status);
        else if ((lhs->bits & DECINF) && ((rhs->bits & DECINF) || wantRemainder))
            invalid(res, status);
        else if (lhs->bits & DECINF)
            setInfinity(res, sign);
        else if (wantRemainder)
            copyFit(res, lhs, set, status);
        else
            setZeroNum(res, sign, 0);
        return done(res, set, status);
    }
    if (isZeroNum(rhs)) {
        if (isZeroNum(lhs))
            invalid(res, status, DEC_Division_undefined);
        else if (wantRemainder)
            invalid(res, status);
        else {
            setInfinity(res, sign);
            status |= DEC_Division_by_zero;
        }
        return done(res, set, status);
    }
    int64_t ea = lhs->exponent, eb = rhs->exponent;
    int64_t emin = ea < eb ? ea : eb;
    if (isZeroNum(lhs)) {
        if (wantRemainder)
            finishZero(res, lhs->bits & DECNEG, emin, set, status);
        else
            finishZero(res, sign, 0, set, status);
        return done(res, set, status);
    }
    Big ca, cb, q, r;
    if (!load(ca, lhs) || !load(cb, rhs)) {
        invalid(res, status, DEC_Insufficient_storage);
        return done(res, set, status);
    }
    // the quotient has at most adjDiff + 1 digits
    int64_t adjDiff = (ea + lhs->digits) - (eb + rhs->digits);
    if (adjDiff > set->digits) {
        invalid(res, status, DEC_Division_impossible);
        return done(res, set, status);
    }
    bool ok = ca.shiftLeft(ea - emin);
    if (ok && adjDiff >= -1)
        ok = cb.shiftLeft(eb - emin);
    int residue = kExact;
    if (ok && adjDiff >= -1)
        ok = Big::divide(ca, cb, q, r, residue);
    if (!ok) {
        invalid(res, status, DEC_Insufficient_storage);
        return done(res, set, status);
    }
    if (q.digitCount() > set->digits) {
        invalid(res, status, DEC_Division_impossible);
        return done(res, set, status);
    }
    if (!wantRemainder) {
        finish(res, q, 0, sign, kExact, set, status);
        return done(res, set, status);
    }
    if (!q.isZero()) {
        // remainder = lhs - q * rhs, at the smaller exponent
        Big prod;
        if (!prod.mul(q, cb)) {
            invalid(res, status, DEC_Insufficient_storage);
            return done(res, set, status);
        }
        ca.sub(prod);
    }
    finish(res, ca, emin, lhs->bits & DECNEG, kExact, set, status);
    return done(res, set, status);
}

} // namespace

decNumber* decNumberFromString(decNumber* res, const char* text, decContext* set)
{
    uint32_t status = 0;
    const char* s = text;
    uint8_t sign = 0;
    if (*s == '-') {
        sign = DECNEG;
        ++s;
    } else if (*s == '+') {
        ++s;
    }
    const char* coefStart = s;
    const char* dot = nullptr;
    const char* lastDigit = nullptr;
    int64_t digitCount = 0;
    for (; *s; ++s) {
        if (*s >= '0' && *s <= '9') {
            lastDigit = s;
            ++digitCount;
        } else if (*s == '.' && !dot) {
            dot = s;
        } else {
            break;
        }
    }
    const char* coefEnd = s;
    if (digitCount == 0) {
        // Infinity or NaN forms
        size_t len = strlen(coefStart);
        if ((len == 3 && equalsNoCase(coefStart, "inf", 3)) || (len == 8 && equalsNoCase(coefStart, "infinity", 8))) {
            setInfinity(res, sign);
            return res;
        }
        uint8_t nanBits = 0;
        const char* p = coefStart;
        if (len >= 4 && equalsNoCase(p, "snan", 4)) {
            nanBits = DECSNAN;
            p += 4;
        } else if (len >= 3 && equalsNoCase(p, "nan", 3)) {
            nanBits = DECNAN;
            p += 3;
        }
        if (nanBits) {
            while (*p == '0' && p[1] >= '0' && p[1] <= '9')
                ++p;
            const char* q = p;
            while (*q >= '0' && *q <= '9')
                ++q;
            if (*q == 0) {
                int64_t payload = q - p;
                if (payload == 1 && *p == '0')
                    payload = 0;
                int64_t maxPayload = set->digits - (set->clamp ? 1 : 0);
                if (payload <= maxPayload) {
                    Big c;
                    bool ok = true;
                    for (const char* d = p; d < q && ok; ++d)
                        ok = c.mulSmall(10, static_cast<uint32_t>(*d - '0'));
                    if (!ok) {
                        invalid(res, status, DEC_Insufficient_storage);
                        return done(res, set, status);
                    }
                    storeBig(res, c, 0, static_cast<uint8_t>(sign | nanBits));
                    return res;
                }
            }
        }
        invalid(res, status, DEC_Conversion_syntax);
        return done(res, set, status);
    }
    int64_t exponent = 0;
    if (*s == 'e' || *s == 'E') {
        ++s;
        bool negExp = false;
        if (*s == '-') {
            negExp = true;
            ++s;
        } else if (*s == '+') {
            ++s;
        }
        if (!(*s >= '0' && *s <= '9')) {
            invalid(res, status, DEC_Conversion_syntax);
            return done(res, set, status);
        }
        while (*s == '0')
            ++s;
        const char* expStart = s;
        while (*s >= '0' && *s <= '9')
            ++s;
        if (*s) {
            invalid(res, status, DEC_Conversion_syntax);
            return done(res, set, status);
        }
        int64_t n = s - expStart;
        if (n > 10 || (n == 10 && *expStart > '1')) {
            exponent = 1999999998;
        } else {
            for (const char* d = expStart; d < s; ++d)
                exponent = exponent * 10 + (*d - '0');
        }
        if (negExp)
            exponent = -exponent;
    } else if (*s) {
        invalid(res, status, DEC_Conversion_syntax);
        return done(res, set, status);
    }
    if (dot && dot < lastDigit)
        exponent -= lastDigit - dot;
    // Collect the significant digits, nine to a limb from the least
    // significant end, so that long texts cost linear time.
    Big c;
    const char* p = coefStart;
    while (p < coefEnd && (*p == '0' || *p == '.'))
        ++p;
    int64_t significant = 0;
    for (const char* q = p; q < coefEnd; ++q)
        significant += *q != '.';
    if (!c.fromDigits(p, coefEnd, significant)) {
        invalid(res, status, DEC_Insufficient_storage);
        return done(res, set, status);
    }
    finish(res, c, exponent, sign, kExact, set, status);
    return done(res, set, status);
}

char* decNumberToString(const decNumber* dn, char* out)
{
    return toText(dn, out, false);
}

char* decNumberToEngString(const decNumber* dn, char* out)
{
    return toText(dn, out, true);
}

decNumber* decNumberFromInt32(decNumber* res, int32_t value)
{
    uint32_t u = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    decNumberFromUInt32(res, u);
    if (value < 0)
        res->bits = DECNEG;
    return res;
}

decNumber* decNumberFromUInt32(decNumber* res, uint32_t value)
{
    Big c;
    c.setSmall(value);
    storeBig(res, c, 0, 0);
    return res;
}

static bool smallIntegerOf(const decNumber* dn, uint64_t& v)
{
    if (isSpecial(dn) || dn->exponent != 0 || dn->digits > 10)
        return false;
    v = 0;
    int units = static_cast<int>(D2U(dn->digits));
    for (int u = units - 1; u >= 0; --u)
        v = v * 1000u + dn->lsu[u];
    return true;
}

int32_t decNumberToInt32(const decNumber* dn, decContext* set)
{
    uint64_t v;
    if (smallIntegerOf(dn, v)) {
        bool neg = (dn->bits & DECNEG) != 0;
        if (!neg && v <= 0x7fffffffu)
            return static_cast<int32_t>(v);
        if (neg && v <= 0x80000000u)
            return static_cast<int32_t>(0 - v);
    }
    decContextSetStatus(set, DEC_Invalid_operation);
    return 0;
}

uint32_t decNumberToUInt32(const decNumber* dn, decContext* set)
{
    uint64_t v;
    if (smallIntegerOf(dn, v) && v <= 0xffffffffu && (!(dn->bits & DECNEG) || v == 0))
        return static_cast<uint32_t>(v);
    decContextSetStatus(set, DEC_Invalid_operation);
    return 0;
}

uint8_t* decNumberGetBCD(const decNumber* dn, uint8_t* bcd)
{
    char* end = writeDigits(dn, reinterpret_cast<char*>(bcd));
    for (char* p = reinterpret_cast<char*>(bcd); p < end; ++p)
        *p = static_cast<char>(*p - '0');
    return bcd;
}

decNumber* decNumberSetBCD(decNumber* dn, const uint8_t* bcd, uint32_t n)
{
    int units = static_cast<int>(D2U(n));
    for (int u = 0; u < units; ++u) {
        unsigned v = 0;
        for (int i = 2; i >= 0; --i) {
            int64_t idx = static_cast<int64_t>(n) - 1 - (u * 3 + i);
            v = v * 10u + (idx >= 0 ? bcd[idx] : 0u);
        }
        dn->lsu[u] = static_cast<decNumberUnit>(v);
    }
    dn->digits = static_cast<int32_t>(n);
    return dn;
}

decNumber* decNumberAdd(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set)
{
    return addOp(res, lhs, rhs, set, 0);
}

decNumber* decNumberSubtract(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set)
{
    return addOp(res, lhs, rhs, set, DECNEG);
}

decNumber* decNumberMultiply(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set)
{
    uint32_t status = 0;
    uint8_t sign = static_cast<uint8_t>((lhs->bits ^ rhs->bits) & DECNEG);
    if (isSpecial(lhs) || isSpecial(rhs)) {
        if (isNaNish(lhs) || isNaNish(rhs))
            propagateNaN(res, lhs, rhs, set, status);
        else if (isZeroNum(lhs) || isZeroNum(rhs))
            invalid(res, status);
        else
            setInfinity(res, sign);
        return done(res, set, status);
    }
    Big ca, cb, c;
    if (!load(ca, lhs) || !load(cb, rhs) || !c.mul(ca, cb)) {
        invalid(res, status, DEC_Insufficient_storage);
        return done(res, set, status);
    }
    finish(res, c, static_cast<int64_t>(lhs->exponent) + rhs->exponent, sign, kExact, set, status);
    return done(res, set, status);
}

decNumber* decNumberDivide(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set)
{
    uint32_t status = 0;
    uint8_t sign = static_cast<uint8_t>((lhs->bits ^ rhs->bits) & DECNEG);
    if (isSpecial(lhs) || isSpecial(rhs)) {
        if (isNaNish(lhs) || isNaNish(rhs)) {
            propagateNaN(res, lhs, rhs, set, status);
        } else if (lhs->bits & DECINF) {
            if (rhs->bits & DECINF)
                invalid(res, status);
            else
                setInfinity(res, sign);
        } else {
            // finite / infinity: the smallest zero
            setZeroNum(res, sign, set->emin - set->digits + 1);
            status |= DEC_Clamped;
        }
        return done(res, set, status);
    }
    if (isZeroNum(rhs)) {
        if (isZeroNum(lhs)) {
            invalid(res, status, DEC_Division_undefined);
        } else {
            setInfinity(res, sign);
            status |= DEC_Division_by_zero;
        }
        return done(res, set, status);
    }
    int64_t ideal = static_cast<int64_t>(lhs->exponent) - rhs->exponent;
    if (isZeroNum(lhs)) {
        finishZero(res, sign, ideal, set, status);
        return done(res, set, status);
    }
    Big ca, cb, q, r;
    if (!load(ca, lhs) || !load(cb, rhs)) {
        invalid(res, status, DEC_Insufficient_storage);
        return done(res, set, status);
    }
    // Scale so that the quotient has the precision's digits, or one more.
    int64_t shift = static_cast<int64_t>(set->digits) + rhs->digits - lhs->digits;
    bool ok = shift >= 0 ? ca.shiftLeft(shift) : cb.shiftLeft(-shift);
    int residue = kExact;
    if (!ok || !Big::divide(ca, cb, q, r, residue)) {
        invalid(res, status, DEC_Insufficient_storage);
        return done(res, set, status);
    }
    int64_t exponent = ideal - shift;
    if (residue == kExact && exponent < ideal)
        exponent += q.stripZeros(ideal - exponent);
    if (exponent > ideal)
        status |= DEC_Rounded; // zeros of the exact quotient were dropped
    finish(res, q, exponent, sign, residue, set, status);
    return done(res, set, status);
}

decNumber* decNumberDivideInteger(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set)
{
    return integerDivideOp(res, lhs, rhs, set, false);
}

decNumber* decNumberRemainder(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set)
{
    return integerDivideOp(res, lhs, rhs, set, true);
}

decNumber* decNumberAbs(decNumber* res, const decNumber* rhs, decContext* set)
{
    decNumber zero;
    decNumberZero(&zero);
    zero.exponent = rhs->exponent;
    return (rhs->bits & DECNEG) ? addOp(res, &zero, rhs, set, DECNEG) : addOp(res, &zero, rhs, set, 0);
}

decNumber* decNumberMinus(decNumber* res, const decNumber* rhs, decContext* set)
{
    decNumber zero;
    decNumberZero(&zero);
    zero.exponent = rhs->exponent;
    return addOp(res, &zero, rhs, set, DECNEG);
}

decNumber* decNumberPlus(decNumber* res, const decNumber* rhs, decContext* set)
{
    decNumber zero;
    decNumberZero(&zero);
    zero.exponent = rhs->exponent;
    return addOp(res, &zero, rhs, set, 0);
}

decNumber* decNumberCompare(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set)
{
    uint32_t status = 0;
    if (isNaNish(lhs) || isNaNish(rhs)) {
        propagateNaN(res, lhs, rhs, set, status);
        return done(res, set, status);
    }
    bool failed;
    int c = compareValues(lhs, rhs, failed);
    if (failed)
        invalid(res, status, DEC_Insufficient_storage);
    else
        setSmallInt(res, c);
    return done(res, set, status);
}

static decNumber* minMaxOp(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set, int want)
{
    uint32_t status = 0;
    const decNumber* pick;
    if (isNaNish(lhs) || isNaNish(rhs)) {
        // a single quiet NaN gives way to the number
        if ((lhs->bits | rhs->bits) & DECSNAN || (isNaNish(lhs) && isNaNish(rhs))) {
            propagateNaN(res, lhs, rhs, set, status);
            return done(res, set, status);
        }
        pick = isNaNish(lhs) ? rhs : lhs;
    } else {
        bool failed;
        int c = compareValues(lhs, rhs, failed);
        if (failed) {
            invalid(res, status, DEC_Insufficient_storage);
            return done(res, set, status);
        }
        if (c == 0) {
            // equal values: order by sign, then by exponent
            uint8_t sl = lhs->bits & DECNEG, sr = rhs->bits & DECNEG;
            if (sl != sr)
                c = sl ? -1 : 1;
            else if (lhs->exponent != rhs->exponent)
                c = ((lhs->exponent > rhs->exponent) == !sl) ? 1 : -1;
        }
        pick = (c * want >= 0) ? lhs : rhs;
    }
    copyFit(res, pick, set, status);
    return done(res, set, status);
}

decNumber* decNumberMax(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set)
{
    return minMaxOp(res, lhs, rhs, set, 1);
}

decNumber* decNumberMin(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set)
{
    return minMaxOp(res, lhs, rhs, set, -1);
}

decNumber* decNumberSameQuantum(decNumber* res, const decNumber* lhs, const decNumber* rhs)
{
    int same;
    if (isSpecial(lhs) || isSpecial(rhs))
        same = (isNaNish(lhs) && isNaNish(rhs)) || ((lhs->bits & DECINF) && (rhs->bits & DECINF));
    else
        same = lhs->exponent == rhs->exponent;
    setSmallInt(res, same);
    return res;
}

decNumber* decNumberQuantize(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set)
{
    uint32_t status = 0;
    if (isNaNish(lhs) || isNaNish(rhs)) {
        propagateNaN(res, lhs, rhs, set, status);
    } else if ((lhs->bits & DECINF) || (rhs->bits & DECINF)) {
        if ((lhs->bits & DECINF) && (rhs->bits & DECINF))
            setInfinity(res, lhs->bits & DECNEG);
        else
            invalid(res, status);
    } else {
        quantizeTo(res, lhs, rhs->exponent, set, status);
    }
    return done(res, set, status);
}

decNumber* decNumberRescale(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set)
{
    uint32_t status = 0;
    int64_t reqexp;
    if (isNaNish(lhs) || isNaNish(rhs))
        propagateNaN(res, lhs, rhs, set, status);
    else if (!integerValue(rhs, reqexp) || (lhs->bits & DECINF))
        invalid(res, status);
    else
        quantizeTo(res, lhs, reqexp, set, status);
    return done(res, set, status);
}

decNumber* decNumberReduce(decNumber* res, const decNumber* rhs, decContext* set)
{
    uint32_t status = 0;
    if (isSpecial(rhs)) {
        copyFit(res, rhs, set, status);
        return done(res, set, status);
    }
    uint8_t sign = rhs->bits & DECNEG;
    copyFit(res, rhs, set, status);
    if (isSpecial(res))
        return done(res, set, status);
    if (isZeroNum(res)) {
        setZeroNum(res, sign, 0);
        return done(res, set, status);
    }
    Big c;
    if (!load(c, res)) {
        invalid(res, status, DEC_Insufficient_storage);
        return done(res, set, status);
    }
    int64_t limit = INT64_MAX;
    if (set->clamp)
        limit = static_cast<int64_t>(set->emax) - set->digits + 1 - res->exponent;
    if (limit > 0) {
        int64_t stripped = c.stripZeros(limit);
        storeBig(res, c, res->exponent + stripped, res->bits);
    }
    return done(res, set, status);
}

decNumber* decNumberNormalize(decNumber* res, const decNumber* rhs, decContext* set)
{
    return decNumberReduce(res, rhs, set);
}

static decNumber* toIntegral(decNumber* res, const decNumber* rhs, decContext* set, bool exact)
{
    uint32_t status = 0;
    if (isSpecial(rhs)) {
        copyFit(res, rhs, set, status);
    } else if (rhs->exponent >= 0) {
        copyFit(res, rhs, set, status);
    } else {
        decContext work = *set;
        work.digits = rhs->digits;
        work.status = 0;
        work.traps = 0;
        quantizeTo(res, rhs, 0, &work, status);
        if (!exact)
            status &= ~static_cast<uint32_t>(DEC_Inexact | DEC_Rounded);
    }
    return done(res, set, status);
}

decNumber* decNumberToIntegralValue(decNumber* res, const decNumber* rhs, decContext* set)
{
    return toIntegral(res, rhs, set, false);
}

decNumber* decNumberToIntegralExact(decNumber* res, const decNumber* rhs, decContext* set)
{
    return toIntegral(res, rhs, set, true);
}

decNumber* decNumberTrim(decNumber* dn)
{
    if (isSpecial(dn))
        return dn;
    if (isZeroNum(dn)) {
        dn->exponent = 0;
        return dn;
    }
    Big c;
    if (!load(c, dn))
        return dn;
    int64_t stripped = c.stripZeros(INT64_MAX);
    storeBig(dn, c, dn->exponent + stripped, dn->bits);
    return dn;
}

decNumber* decNumberCopy(decNumber* dest, const decNumber* src)
{
    if (dest == src)
        return dest;
    dest->bits = src->bits;
    dest->exponent = src->exponent;
    dest->digits = src->digits;
    memmove(dest->lsu, src->lsu, sizeof(decNumberUnit) * D2U(src->digits));
    return dest;
}

decNumber* decNumberCopyAbs(decNumber* dest, const decNumber* src)
{
    decNumberCopy(dest, src);
    dest->bits &= static_cast<uint8_t>(~DECNEG);
    return dest;
}

decNumber* decNumberCopyNegate(decNumber* dest, const decNumber* src)
{
    decNumberCopy(dest, src);
    dest->bits ^= DECNEG;
    return dest;
}

decNumber* decNumberCopySign(decNumber* dest, const decNumber* src, const decNumber* sign)
{
    uint8_t s = sign->bits & DECNEG;
    decNumberCopy(dest, src);
    dest->bits = static_cast<uint8_t>((dest->bits & ~DECNEG) | s);
    return dest;
}

decNumber* decNumberZero(decNumber* dn)
{
    setZeroNum(dn, 0, 0);
    return dn;
}

enum decClass decNumberClass(const decNumber* dn, decContext* set)
{
    bool neg = (dn->bits & DECNEG) != 0;
    if (dn->bits & DECSNAN)
        return DEC_CLASS_SNAN;
    if (dn->bits & DECNAN)
        return DEC_CLASS_QNAN;
    if (dn->bits & DECINF)
        return neg ? DEC_CLASS_NEG_INF : DEC_CLASS_POS_INF;
    if (isZeroNum(dn))
        return neg ? DEC_CLASS_NEG_ZERO : DEC_CLASS_POS_ZERO;
    if (decNumberIsNormal(dn, set))
        return neg ? DEC_CLASS_NEG_NORMAL : DEC_CLASS_POS_NORMAL;
    return neg ? DEC_CLASS_NEG_SUBNORMAL : DEC_CLASS_POS_SUBNORMAL;
}

const char* decNumberClassToString(enum decClass cls)
{
    static const char* const kNames[] = {"sNaN",    "NaN",   "-Infinity",  "-Normal", "-Subnormal",
                                         "-Zero",   "+Zero", "+Subnormal", "+Normal", "+Infinity"};
    unsigned i = static_cast<unsigned>(cls);
    return i < 10 ? kNames[i] : "Invalid";
}

int32_t decNumberIsNormal(const decNumber* dn, decContext* set)
{
    if (isSpecial(dn) || isZeroNum(dn))
        return 0;
    return static_cast<int64_t>(dn->exponent) + dn->digits - 1 >= set->emin;
}

int32_t decNumberIsSubnormal(const decNumber* dn, decContext* set)
{
    if (isSpecial(dn) || isZeroNum(dn))
        return 0;
    return static_cast<int64_t>(dn->exponent) + dn->digits - 1 < set->emin;
}

const char* decNumberVersion(void)
{
    return "decNumber 3.68";
}
