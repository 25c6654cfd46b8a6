// Start-up rules of the entry: memory limits, console mode, the log place, decimals.
#include "main.h"

#include "support/TempHome.h"

#include "adt/adt_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Limits {
    uint32_t records = MAX_RECORDS_SIZE;
    uint64_t memory = MAX_MEMORY_USAGE;
    uint64_t statistics = DATASOURCE_STATISTICS_MEMORY_SIZE;
    ~Limits()
    {
        MAX_RECORDS_SIZE = records;
        MAX_MEMORY_USAGE = memory;
        DATASOURCE_STATISTICS_MEMORY_SIZE = statistics;
    }
};

constexpr uint64_t GIB = 1024ull * 1024 * 1024;

TEST(EntryTest, MemoryLimitsFollowTheMachine)
{
    Limits saved;
    MAX_RECORDS_SIZE = 134217728;
    MAX_MEMORY_USAGE = 1258291200;
    DATASOURCE_STATISTICS_MEMORY_SIZE = 838860800;
    applyMemoryRule(3 * GIB);
    EXPECT_EQ(MAX_RECORDS_SIZE, 134217728u);
    EXPECT_EQ(MAX_MEMORY_USAGE, 1258291200u);
    applyMemoryRule(4 * GIB);
    EXPECT_EQ(MAX_RECORDS_SIZE, 268435456u);
    EXPECT_EQ(MAX_MEMORY_USAGE, 3 * GIB);
    EXPECT_EQ(DATASOURCE_STATISTICS_MEMORY_SIZE, 2 * GIB);
}

TEST(EntryTest, ConsoleModeByExecutableName)
{
    EXPECT_TRUE(isZEVorazidExeName("/opt/x/zevorazid"));
    EXPECT_TRUE(isZEVorazidExeName("/opt/x/zevorazid-test"));
    EXPECT_FALSE(isZEVorazidExeName("/opt/zevorazid/velt-client"));
    EXPECT_FALSE(isZEVorazidExeName("zevorazi"));
}

TEST(EntryTest, LogGoesToTheCacheFolderEvenWithoutHome)
{
    velt::test::TempHome home;
    adt::LongString path;
    ASSERT_TRUE(placeLogFile(&path));
    EXPECT_EQ(std::string(path.c_str()), home.path() + "/.cache/velt-client/velt-client.log");
    struct stat st;
    EXPECT_EQ(stat((home.path() + "/.cache/velt-client").c_str(), &st), 0);

    // Without HOME the password database names the home folder.
    const std::string saved = getenv("HOME");
    unsetenv("HOME");
    adt::LongString fallback;
    const bool placed = placeLogFile(&fallback);
    setenv("HOME", saved.c_str(), 1);
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir && access(pw->pw_dir, W_OK) == 0) {
        EXPECT_TRUE(placed);
        EXPECT_EQ(std::string(fallback.c_str()), std::string(pw->pw_dir) + "/.cache/velt-client/velt-client.log");
    }
    adt::SetSystemLogFileName((home.path() + "/test.log").c_str());
}

TEST(EntryTest, DecimalsFromDoubles)
{
    adt::LongString text;
    doubleToDecimalString(1.5, text);
    EXPECT_STREQ(text.c_str(), "1.5");
    doubleToDecimalString(-20, text);
    EXPECT_STREQ(text.c_str(), "-20");
}

} // namespace
