// The ini file, the profile, the argument loop and the decisions after it.
#include "main.h"
#include "main_help.h"

#include "gui/gui_main_window.h"
#include "gui/gui_system.h"

#include "net/ClientUpdate.h"
#include "net/ServerConnection.h"

#include "core/NetLink.h"
#include "core/NodeActivation.h"

#include <gtest/gtest.h>

#include "support/HookGuard.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    velt::test::HookGuard hooks_; // first: restores after the other members are gone
    void SetUp() override
    {
        resetCommandLineSettings();
        resetEntryHooks();
        defaultServerPort = 5001;
        entryHooks().exitProcess = [](int code) { throw code; };
    }
    void TearDown() override
    {
        resetCommandLineSettings();
        resetEntryHooks();
        defaultServerPort = 5001;
        MainWindow::runRQLmode = false;
        netActivityCmdOption = 0;
    }
    ParseOutcome parse(std::vector<std::string> args)
    {
        args.insert(args.begin(), "/opt/velt/velt-client");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        return parseArguments(static_cast<int>(argv.size()), argv.data());
    }
};

TEST_F(CommandLineTest, ServerAddressKeepsThePortOnlyWhenNotTheDefault)
{
    struct Case {
        const char* server;
        const char* name;
        uint16_t port;
    } cases[] = {
        {"-sapp.local:5001", "app.local", 5001},
        {"-sapp.local:6000", "app.local:6000", 6000},
        {"-sapp.local:", "app.local", 5001},
        {"-sapp.local", "app.local", 5001},
        {"-sapp.local:70000", "app.local", 5001}, // refused: beyond 16 bits
    };
    for (const Case& c : cases) {
        resetCommandLineSettings();
        parse({c.server, "-ndemo", "-udemo"});
        settleServerAndLogin();
        EXPECT_STREQ(serverName.c_str(), c.name) << c.server;
        EXPECT_STREQ(serverHost.c_str(), "app.local") << c.server;
        EXPECT_EQ(currentServerPort(), c.port) << c.server;
    }
    resetCommandLineSettings();
    parse({"-sapp.local", "-p6000", "-p99999", "-ndemo", "-udemo"});
    settleServerAndLogin();
    EXPECT_STREQ(serverName.c_str(), "app.local:6000") << "an out-of-range port leaves the previous one";
}

TEST_F(CommandLineTest, WindowAndDisplayLetters)
{
    parse({"-w90", "-h91"});
    EXPECT_EQ(mainWindowStartup.w, 1024) << "90 is ignored";
    EXPECT_EQ(mainWindowStartup.h, 91);
    EXPECT_EQ(mainWindowStartup.prevH, 91);
    EXPECT_EQ(mainWindowStartup.mode, 0);
    parse({"-d"});
    EXPECT_EQ(mainWindowStartup.mode, 0) << "no value: ignored";
    parse({"-d0"});
    EXPECT_EQ(mainWindowStartup.display, 0);
    EXPECT_EQ(mainWindowStartup.mode, 2);
}

TEST_F(CommandLineTest, LongOptions)
{
    parse({"--net-activity=", "--pixel-width=9", "--welcome=a\\nb\\tc\\rd\\\\e", "--trace", "--verbose",
           "--web-root=app/", "--trace-append=1,x;2.5", "--old-launch-panel=false", "--mobile-type=IPad tablet"});
    EXPECT_EQ(netActivityCmdOption, 2) << "an empty value keeps 2";
    EXPECT_EQ(fl_pixel_width, 1) << "9 is ignored";
    EXPECT_STREQ(loginWelcome.c_str(), "a\nb\tcd\\e");
    EXPECT_TRUE(MainWindow::runRQLmode);
    EXPECT_TRUE(globalVerboseMode);
    EXPECT_STREQ(webRoot.c_str(), "/app/");
    EXPECT_STREQ(webSocketPath.c_str(), "/app/ws");
    ASSERT_EQ(globalTraceAppendTables.count(), 2u);
    EXPECT_EQ(globalTraceAppendTables[1], 2.5);
    EXPECT_TRUE(launchPanelOnMainWindow);
    EXPECT_EQ(fl_mobile_types, (1 << 4) | (1 << 7));

    parse({"--net-activity=0", "--pixel-width=8", "--net-activity=1x", "--old-launch-panel"});
    EXPECT_EQ(netActivityCmdOption, 0);
    EXPECT_EQ(fl_pixel_width, 8);
    EXPECT_TRUE(fl_pixel_width_assigned);
    EXPECT_FALSE(launchPanelOnMainWindow);
}

TEST_F(CommandLineTest, NodeActivation)
{
    parse({"--RunNodeId=0", "--runnodeid=-5"});
    EXPECT_EQ(nodeActivation.nodeId, 0);
    parse({"--RunNodeId=42", "--runactivatefunc=onOpen", "--runarg=WindowKey=k1", "--runarg=a=b", "c=d", "=x"});
    EXPECT_EQ(nodeActivation.nodeId, 42);
    EXPECT_FALSE(nodeActivation.newInstance);
    EXPECT_STREQ(nodeActivation.activationFunction.c_str(), "onOpen");
    EXPECT_STREQ(nodeActivation.windowKey.c_str(), "k1");
    ASSERT_EQ(nodeActivation.params.count(), 2u);
    EXPECT_STREQ(nodeActivation.params[1].name.c_str(), "c");
    parse({"--runnewnodeid=7"});
    EXPECT_TRUE(nodeActivation.newInstance);
}

TEST_F(CommandLineTest, ActivationUrlEndsTheLoop)
{
    static std::string seen;
    entryHooks().tryUrlActivation = [](const char* text) {
        seen = text;
        return std::string(text).rfind("velt://", 0) == 0;
    };
    parse({"velt://host/run/5", "--batch"});
    EXPECT_EQ(seen, "velt://host/run/5");
    EXPECT_FALSE(batchMode) << "options after the URL have no effect";
}

TEST_F(CommandLineTest, SecretsNeverReachTheLogOrTheKeptArguments)
{
    std::string a0 = "velt-client", a1 = "-xsecret", a2 = "-lsession123", a3 = "--jwt=tok", a4 = "--hsession=h",
                a5 = "-l1", a6 = "-udemo";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data()};
    EXPECT_EQ(std::string(argumentsLogLine(7, argv).c_str()),
              "arguments: velt-client -x*** -l*** --jwt=*** --hsession=*** -l1 -udemo");
    parseArguments(7, argv);
    EXPECT_STREQ(userPassword.c_str(), "secret");
    EXPECT_STREQ(JWT.c_str(), "tok");
    EXPECT_STREQ(httpSessionId.c_str(), "session123");
    for (const adt::LongString& kept : core::clientParams)
        EXPECT_EQ(std::string(kept.c_str()).find("secret"), std::string::npos);
}

TEST_F(CommandLineTest, PasswordFromDescriptorOrEnvironment)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "пароль\n", std::strlen("пароль\n")), static_cast<ssize_t>(std::strlen("пароль\n")));
    close(fds[1]);
    parse({"--password-fd=" + std::to_string(fds[0]), "-sh", "-udemo"});
    EXPECT_STREQ(userPassword.c_str(), "пароль");
    EXPECT_FALSE(showLoginDialog);

    resetCommandLineSettings();
    setenv("VELT_PASSWORD", "from-env", 1);
    parse({"-udemo"});
    unsetenv("VELT_PASSWORD");
    EXPECT_STREQ(userPassword.c_str(), "from-env");
}

TEST_F(CommandLineTest, LoginDialogDecision)
{
    struct Case {
        std::vector<std::string> args;
        bool dialog;
    } cases[] = {
        {{"-sh", "-ndemo", "-udemo", "-xp"}, false},
        {{"-ndemo", "-udemo", "-xp"}, true},            // no server
        {{"-sh", "-udemo", "-xp"}, true},               // no database on the default port
        {{"-sh:6000", "-udemo", "-xp"}, false},         // another port: no database needed
        {{"-sh", "-ndemo", "-xp"}, true},               // no user
        {{"-sh", "-ndemo", "-udemo", "-xp", "--login-dialog"}, true},
        {{"-sh", "-ndemo", "-udemo"}, true},            // nothing cleared it
    };
    for (const Case& c : cases) {
        resetCommandLineSettings();
        parse(c.args);
        settleServerAndLogin();
        EXPECT_EQ(showLoginDialog, c.dialog) << c.args[0] << " " << c.args.size();
    }
}

TEST_F(CommandLineTest, HelpAndProcessEndingOptions)
{
    EXPECT_EQ(parse({"-?"}), ParseOutcome::Help);
    static bool themeHelp = false;
    entryHooks().themePrintHelp = [] { themeHelp = true; };
    EXPECT_EQ(parse({"-?", "theme.ini"}), ParseOutcome::Help);
    EXPECT_TRUE(themeHelp);
    EXPECT_THROW(parse({"--gen-desktop"}), int);
    EXPECT_THROW(parse({"--kves-convert", "a.kves", "b.kvet"}), int);
}

TEST_F(CommandLineTest, IniFileAndProfile)
{
    parsSystemIniText("[server]\nname=srv\ndefault_port=6001\n[database]\nname=База\nuser=иван\n[other]\nx=1\n");
    EXPECT_STREQ(serverName.c_str(), "srv");
    EXPECT_EQ(defaultServerPort, 6001);
    EXPECT_STREQ(agentName.c_str(), "База");
    EXPECT_STREQ(userName.c_str(), "иван");
    defaultServerPort = 5001;
    parsSystemIniText("[server]\ndefault_port=65535\n");
    EXPECT_EQ(defaultServerPort, 5001) << "above 65534 is not taken";

    std::string a0 = "x", a1 = "--profile=", a2 = "--profile=work";
    char* argv[] = {a0.data(), a1.data(), a2.data()};
    parseProfileArgs(3, argv);
    EXPECT_STREQ(core::clientProfile.c_str(), "default") << "the scan stops at the first, empty one";
    char* argv2[] = {a0.data(), a2.data()};
    parseProfileArgs(2, argv2);
    EXPECT_STREQ(core::clientProfile.c_str(), "work");
}

TEST(HelpPrintingTest, TableRowsAndTheEmptyTable)
{
    testing::internal::CaptureStdout();
    const HelpDesc table[] = {{"-a", "первое"}, {"-b", "второе"}, {nullptr, nullptr}};
    printHelp("Синтаксис:", table);
    const HelpDesc empty[] = {{nullptr, nullptr}};
    printHelp("H", empty);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Синтаксис:\n\t-a\tпервое\n\t-b\tвторое\n\nH\n\n");
    int rows = 0;
    for (const HelpDesc* r = commandLineHelp; r->option; ++r)
        ++rows;
    EXPECT_EQ(rows, 33);
}

} // namespace
