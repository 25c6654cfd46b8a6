// After the login: the initialisation process (start-up request, start node, wheel
// setting) and the password change the server demands, against the stand-in.
#include "ClientTestSupport.h"

#include "main.h"
#include "main_window.h"
#include "main_window_init.h"
#include "main_window_password.h"

#include "net/ServerConnection.h"

#include "core/AppVersion.h"
#include "core/AsyncErrorQueue.h"
#include "core/Hooks.h"
#include "core/NodeActivation.h"
#include "core/Timeouts.h"

#include "gui/gui_system.h"
#include "gui/theme_vars.h"

#include "common/sec_passwd.h"

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include "support/HookGuard.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>

#include <functional>

namespace {

// The connection as the program makes it, stepped by hand; the main window exists but
// is never shown (batch mode draws nothing).
class StartupTest : public ::testing::Test {
protected:
    velt::test::HookGuard hooks_; // first: restores after the other members are gone
    void SetUp() override
    {
        resetCommandLineSettings();
        resetInitHooks();
        batchMode = true;
        core::app_version.parse("6.1.1r1");
        savedGui = gui::hooks();
        gui::hooks().batchMode = [] { return true; };
        Fl_Group::current(nullptr);
    }
    void TearDown() override
    {
        mainWindow.free();
        if (serverConnection)
            serverConnection->close();
        serverConnectionHolder.reset();
        serverConnection = nullptr;
        core::globalAsyncErrors.clear();
        nodeActivation.clear();
        resetInitHooks();
        resetMainWindowParts();
        gui::hooks() = savedGui;
        resetCommandLineSettings();
        theme::scrollLineCountScrolledByMouseWheel = savedWheel;
    }
    void login(standin::Server& server, const char* user, const char* password)
    {
        serverName = adt::LongString(("127.0.0.1:" + std::to_string(server.port())).c_str());
        serverAgentName = "demo";
        userName = user;
        userPassword = password;
        mainWindowParts().processLogin();
        ASSERT_TRUE(turnUntil([] { return serverConnection->getConnectionState() == CS_CONNECTED; }));
    }
    bool turnUntil(const std::function<bool()>& done, int budgetMs = 8000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            serverConnection->iterate();
            Fl::wait(0.001);
            core::globalATQ.idle();
        }
        return true;
    }
    // Steps the process until it is done.
    bool runProcess(MainWindow::InitializeProcess& p)
    {
        return turnUntil([&] { return p.process() == 0; });
    }

    gui::GuiHooks savedGui;
    int savedWheel = theme::scrollLineCountScrolledByMouseWheel;
    velt::test::TempHome home;
};

TEST_F(StartupTest, UserWithoutStartSettingsEndsAtTheTree)
{
    auto server = velt::test::startStandin();
    login(*server, "demo", "demo");
    static int stored;
    stored = 0;
    initHooks().storeConfiguration = [](int kind, double, adt::MemoryBuffer&&) { stored = kind; };
    theme::scrollLineCountScrolledByMouseWheel = 1;
    auto p = adt::SharedPtr<MainWindow::InitializeProcess>(new MainWindow::InitializeProcess(0));
    ASSERT_TRUE(runProcess(*p));
    EXPECT_EQ(nodeActivation.nodeId, 0);
    EXPECT_EQ(stored, 0) << "no stored count and the current one is 1: nothing written";
    bool asked = false;
    for (const standin::Request& r : server->requests())
        asked = asked || r.code == 116;
    EXPECT_TRUE(asked);

    theme::scrollLineCountScrolledByMouseWheel = 3;
    auto second = adt::SharedPtr<MainWindow::InitializeProcess>(new MainWindow::InitializeProcess(0));
    ASSERT_TRUE(runProcess(*second));
    EXPECT_EQ(stored, 109) << "a changed wheel setting is stored as configuration 109";
}

TEST_F(StartupTest, StartNodeOfAFormOpensFirstUnlessTheCommandLineNamedOne)
{
    auto server = velt::test::startStandin();
    server->handle(116, [](standin::Context& ctx) {
        std::string inner;
        standin::appendValue<double>(inner, 151, 77.0);
        std::string reply;
        standin::appendElement(reply, 2, inner);
        ctx.chunk(reply, standin::Context::LastChunk);
        ctx.result();
    });
    login(*server, "demo", "demo");
    static int type;
    initHooks().nodeType = [](double id, int& t) {
        t = type;
        return id == 77.0 ? 0 : 2;
    };
    type = 11;
    auto p = adt::SharedPtr<MainWindow::InitializeProcess>(new MainWindow::InitializeProcess(0));
    ASSERT_TRUE(runProcess(*p));
    EXPECT_EQ(nodeActivation.nodeId, 77.0);

    nodeActivation.clear();
    type = 42; // a document: not opened first
    auto q = adt::SharedPtr<MainWindow::InitializeProcess>(new MainWindow::InitializeProcess(0));
    ASSERT_TRUE(runProcess(*q));
    EXPECT_EQ(nodeActivation.nodeId, 0);

    nodeActivation.nodeId = 5; // from the command line
    type = 11;
    auto r = adt::SharedPtr<MainWindow::InitializeProcess>(new MainWindow::InitializeProcess(0));
    ASSERT_TRUE(runProcess(*r));
    EXPECT_EQ(nodeActivation.nodeId, 5);
}

TEST_F(StartupTest, FailedStartUpRequestIsShownAndTheRunGoesOn)
{
    auto server = velt::test::startStandin();
    server->handle(116, [](standin::Context& ctx) { ctx.error("Нет настроек"); });
    login(*server, "demo", "demo");
    auto p = adt::SharedPtr<MainWindow::InitializeProcess>(new MainWindow::InitializeProcess(0));
    ASSERT_TRUE(runProcess(*p));
    ASSERT_FALSE(core::globalAsyncErrors.isEmpty());
    EXPECT_NE(std::string(core::globalAsyncErrors.entries()[0].text.c_str()).find("Нет настроек"), std::string::npos);
}

TEST_F(StartupTest, ModeOneRunsOnlyTheStartScript)
{
    auto server = velt::test::startStandin();
    login(*server, "demo", "demo");
    static int stored;
    stored = 0;
    initHooks().storeConfiguration = [](int kind, double, adt::MemoryBuffer&&) { stored = kind; };
    theme::scrollLineCountScrolledByMouseWheel = 4;
    auto p = adt::SharedPtr<MainWindow::InitializeProcess>(new MainWindow::InitializeProcess(1));
    ASSERT_TRUE(runProcess(*p));
    EXPECT_EQ(stored, 0) << "mode 1 stores no settings";
}

// The password change, with the verifier in both forms.
struct ChangeCase {
    const char* name;
    bool oldServer;
    const char* saltText;
};

class PasswordChangeTest : public StartupTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PasswordChangeTest, NewPasswordLogsInAndTheOldOneNoLonger)
{
    const ChangeCase& c = GetParam();
    auto server = velt::test::startStandin([&](standin::Options& o) {
        if (c.oldServer) {
            const uint32_t version[4] = {5, 2, 2000, 0};
            standin::appendElement(o.extraFacts, 71, version, sizeof version);
        }
    });
    login(*server, "novice", "novice");
    ASSERT_TRUE(serverConnection->isPasswordChangeRequired()) << "fact 77 from the users file";

    mainWindow = new ClientMainWindow();
    AskNewPasswordDialog dialog(false);
    dialog.rules.reset(new gui::ServerProps());
    ASSERT_EQ(dialog.rules->ready(), 0);
    dialog.rules->salt = c.saltText;
    dialog.newField->value("Nov1ce!pw");
    dialog.confirmField->value("Nov1ce!pw");
    dialog.changePassword();
    adt::TaggedBufferReader r(dialog.body);
    std::vector<int> tags;
    for (adt::Tag t = r.NextTag(); t; t = r.NextTag())
        tags.push_back(t);
    EXPECT_EQ(tags, c.oldServer ? std::vector<int>({33, 30, 31}) : std::vector<int>({33, 115, 116}));
    ASSERT_TRUE(turnUntil([&] { return dialog.modalResult() != 0 || !core::globalAsyncErrors.isEmpty(); }));
    ASSERT_EQ(dialog.modalResult(), 1) << (core::globalAsyncErrors.isEmpty() ? "" : core::globalAsyncErrors.entries()[0].text.c_str());
    EXPECT_FALSE(serverConnection->isPasswordChangeRequired());
    mainWindow.free();
    serverConnection->close();
    serverConnectionHolder.reset();
    serverConnection = nullptr;

    login(*server, "novice", "Nov1ce!pw");
    EXPECT_FALSE(serverConnection->isPasswordChangeRequired());
    serverConnection->close();
    serverConnectionHolder.reset();
    serverConnection = nullptr;
    serverName = adt::LongString(("127.0.0.1:" + std::to_string(server->port())).c_str());
    userName = "novice";
    userPassword = "novice";
    mainWindowParts().processLogin();
    EXPECT_TRUE(turnUntil([] { return serverConnection->getConnectionState() == CS_ERROR; }));
}

INSTANTIATE_TEST_SUITE_P(Forms, PasswordChangeTest,
                         ::testing::Values(ChangeCase{"Sha256", false, ""}, ChangeCase{"Md5", true, ""},
                                           ChangeCase{"Md5WithPolicySalt", true, "ABC"},
                                           ChangeCase{"Sha256WithPolicySalt", false, "ABCDEFGHIJKLMNOPQRS"}),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, DialogChecksBeforeAnythingIsSent)
{
    auto server = velt::test::startStandin();
    login(*server, "novice", "novice");
    mainWindow = new ClientMainWindow();
    AskNewPasswordDialog dialog(false);
    dialog.newField->value("abc");
    dialog.confirmField->value("abd");
    dialog.changePassword();
    ASSERT_EQ(core::globalAsyncErrors.entries().count(), 1u);
    EXPECT_STREQ(core::globalAsyncErrors.entries()[0].text.c_str(), "Вы неправильно подтвердили пароль");
    core::globalAsyncErrors.clear();

    dialog.rules.reset(new gui::ServerProps());
    ASSERT_EQ(dialog.rules->ready(), 0);
    dialog.rules->flags |= gui::ServerProps::MustDiffer;
    dialog.newField->value("novice");
    dialog.confirmField->value("novice");
    dialog.changePassword();
    ASSERT_EQ(core::globalAsyncErrors.entries().count(), 1u);
    EXPECT_STREQ(core::globalAsyncErrors.entries()[0].text.c_str(), "Новый пароль должен отличаться от старого");
    core::globalAsyncErrors.clear();

    dialog.rules->minLength = 12;
    dialog.newField->value("short1!A");
    dialog.confirmField->value("short1!A");
    EXPECT_THROW(dialog.changePassword(), adt::Exception);
    EXPECT_EQ(dialog.body.Size(), 0u) << "nothing built for a refused password";
}

TEST(PasswordBodyTest, SaltTextIsPaddedOrCut)
{
    adt::MemoryBuffer body;
    buildPasswordChangeBody("u", "u", "p", 84019194, "ABCDE", body);
    adt::TaggedBufferReader r(body);
    std::string salt, verifier;
    for (adt::Tag t = r.NextTag(); t; t = r.NextTag()) {
        adt::MemoryBuffer b;
        r.Get(b);
        if (t == 31)
            salt.assign(reinterpret_cast<const char*>(b.Data()), b.Size());
        if (t == 30)
            verifier.assign(reinterpret_cast<const char*>(b.Data()), b.Size());
    }
    EXPECT_EQ(salt, "ABCDE   ");
    unsigned char expected[16];
    security::CalculateH1(expected, "u", "p", "ABCDE   ");
    EXPECT_EQ(verifier, std::string(reinterpret_cast<char*>(expected), 16));
}

} // namespace
