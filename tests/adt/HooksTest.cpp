#include "adt/adt_decimal.h"
#include "adt/adt_hooks.h"
#include "support/HookGuard.h"

#include <gtest/gtest.h>

namespace {

int one() { return 1; }
int two() { return 2; }
int three() { return 3; }

struct Pair {
    int (*first)();
    int (*second)();
};

int (*lone)() = one;
Pair pair = {one, two};
const adt::HookRegistrar registrars[] = {{lone, "lone"}, {pair, "pair"}};

void plainDecimal(double, adt::LongString& out) { out = "plain"; }

} // namespace

TEST(HookRegistry, ResetPutsOneHookOrAllBackToTheirDefaults)
{
    lone = three;
    pair = {three, three};
    adt::HookRegistry::Reset(lone);
    EXPECT_EQ(lone, one);
    EXPECT_EQ(pair.first, three);
    adt::HookRegistry::ResetAll();
    EXPECT_EQ(pair.first, one);
    EXPECT_EQ(pair.second, two);
}

TEST(HookRegistry, RegisteringTwiceKeepsTheFirstDefault)
{
    size_t before = adt::HookRegistry::Count();
    lone = three;
    adt::HookRegistry::Register(lone, "lone");
    EXPECT_EQ(adt::HookRegistry::Count(), before);
    adt::HookRegistry::Reset(lone);
    EXPECT_EQ(lone, one);
}

TEST(HookGuard, RestoresWhatWasInstalledBeforeItNotTheDefaults)
{
    lone = two;
    {
        velt::test::HookGuard guard;
        lone = three;
        pair.second = three;
        adt::Decimal::doubleToDecimalString = plainDecimal;
    }
    EXPECT_EQ(lone, two);
    EXPECT_EQ(pair.second, two);
    EXPECT_EQ(adt::Decimal::doubleToDecimalString, &adt::Decimal::defaultDoubleToDecimalString);
    adt::HookRegistry::Reset(lone);
}

TEST(HookGuard, HookRegisteredInsideTheGuardGoesBackToItsDefault)
{
    static int (*late)() = two;
    velt::test::HookGuard outer;
    {
        velt::test::HookGuard guard;
        adt::HookRegistry::Register(late, "late");
        late = three;
    }
    EXPECT_EQ(late, two);
}
