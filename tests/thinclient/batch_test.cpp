// The program in batch mode against the stand-in: connection failures end it with their
// exit codes; a login goes through the start-up requests without an unknown code and
// keeps running.
#include "ClientTestSupport.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velt::test::ClientProcess;

struct BatchCase {
    const char* name;
    const char* server; // "standin" for the in-process server
    const char* user;
    const char* password;
    int exitCode;
};

class BatchTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchTest, FailuresEndWithTheirExitCode)
{
    const BatchCase& c = GetParam();
    velt::test::TempHome home;
    auto server = velt::test::startStandin();
    std::string address = c.server;
    if (address == "standin")
        address = "127.0.0.1:" + std::to_string(server->port());
    ClientProcess client({"--batch", "-s" + address, "-ndemo", std::string("-u") + c.user},
                         {std::string("VELT_PASSWORD=") + c.password, "HOME=" + home.path()});
    ASSERT_TRUE(client.started());
    EXPECT_EQ(client.wait(30000), c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Codes, BatchTest,
                         ::testing::Values(BatchCase{"WrongPassword", "standin", "demo", "wrong", 10},
                                           BatchCase{"RefusedUser", "standin", "blocked", "blocked", 10},
                                           BatchCase{"UnknownHost", "nonexistent.invalid", "demo", "demo", 8},
                                           BatchCase{"NoListener", "127.0.0.1:1", "demo", "demo", 1}),
                         [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST(BatchLoginTest, LogsInAndAsksForTheStartUpWithoutUnknownCodes)
{
    velt::test::TempHome home;
    auto server = velt::test::startStandin();
    ClientProcess client({"--batch", "-s127.0.0.1:" + std::to_string(server->port()), "-ndemo", "-udemo"},
                         {"VELT_PASSWORD=demo", "HOME=" + home.path()});
    ASSERT_TRUE(client.started());
    bool asked = false;
    for (int i = 0; i < 300 && !asked; ++i) {
        for (const standin::Request& r : server->requests())
            asked = asked || (r.code == 116 && r.nodeId == 1001);
        if (!asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(asked) << "the user's start-up settings are asked for";
    EXPECT_EQ(server->logins(), 1);
    EXPECT_EQ(client.wait(300), -1) << "a successful batch run goes on";
    for (const standin::LogEntry& e : server->log())
        EXPECT_EQ(e.head.find("Неизвестный код"), std::string::npos) << e.head;
    // The password went through the environment, not the command line.
    client.stop();
}

} // namespace
