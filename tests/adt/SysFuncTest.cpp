#include "adt/adt_sysfunc.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace adt;

TEST(SysFunc, MemInfoTakesExactKeysInAnyOrder)
{
    uint64_t total, available;
    ParseMemInfo("Cached: 100 kB\nSwapCached: 7 kB\nMemAvailable: 9 kB\nMemTotal: 1000 kB\nMemFree: 50 kB\n", total,
                 available);
    EXPECT_EQ(total, 1000u * 1024);
    EXPECT_EQ(available, 150u * 1024);
    ParseMemInfo("MemTotal: 18014398509481983 kB\n", total, available);
    EXPECT_EQ(total, UINT64_MAX);
    EXPECT_EQ(available, 0u);
}

TEST(SysFunc, ProcessStateAndExecutable)
{
    ProcessState st{DateTime(1.5), 7, 7};
    EXPECT_FALSE(GetProcessState(0x7ffffff0u, st));
    EXPECT_EQ(st.rss, 7u);
    ASSERT_TRUE(GetProcessState(static_cast<unsigned>(getpid()), st));
    EXPECT_GT(st.rss, 0u);
    EXPECT_GT(st.startTime.value, 40000.0);

    char small[8];
    GetExeFileName(small, sizeof small);
    EXPECT_EQ(strlen(small), 7u);
    LongString exe;
    getExeFileName(exe);
    EXPECT_EQ(strncmp(exe.c_str(), small, 7), 0);
    EXPECT_GT(GetNumberOfProcessors(), 0);
    double idle = -1, total = -1;
    GetSystemTimes(&idle, &total);
    EXPECT_GE(total, idle);
}

TEST(SysFunc, CloseFromKeepsStandardHandles)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = open("/dev/null", O_RDONLY);
        CloseFrom(3);
        bool ok = fcntl(fd, F_GETFD) < 0 && fcntl(0, F_GETFD) >= 0 && fcntl(2, F_GETFD) >= 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(__wrap_pow(2.0, 10.0), 1024.0);
}
