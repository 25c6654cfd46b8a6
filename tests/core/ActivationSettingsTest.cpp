#include "core/ActivationSettings.h"
#include "core/Hooks.h"

#include "CoreTestUtil.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

const char kIni[] = R"(ignored=1
[Common]
https=Да
SSO=0
user=ivanov
password=s3cret
autoUpdate=true
[client]
name=velt-client-v6
cmd=/opt/velt/client
[client]
name=
[redirect]
alias=Prod
host=srv:5000
agent=main
client=velt-client-v6
password=p4ss
[redirect]
alias=web
client=browser
[redirect]
alias=other
client=notepad
[redirect]
alias=plain
[unknown]
alias=never
)";

std::string writeIni(const velt::test::TempHome& home, mode_t mode)
{
    std::string folder = home.file(".config/velt");
    mkdir(folder.c_str(), 0700);
    std::string path = folder + "/activation.ini";
    std::ofstream(path) << kIni;
    chmod(path.c_str(), mode);
    return path;
}

} // namespace

TEST(ActivationSettings, ReadsTheUsersFileAndResolvesTheClients)
{
    velt::test::TempHome home;
    writeIni(home, 0600);
    client_app_name = "velt-client";
    core::ActivationSettings s;
    s.load();
    EXPECT_STREQ(s.applicationId.c_str(), "ru.velt.velt_client");
    EXPECT_TRUE(s.https);
    EXPECT_FALSE(s.sso);
    EXPECT_TRUE(s.autoUpdate);
    EXPECT_STREQ(s.user.c_str(), "ivanov");
    EXPECT_TRUE(s.passwordGiven);
    EXPECT_STREQ(s.password.c_str(), "s3cret");

    ASSERT_EQ(s.clients.count(), 2u);
    EXPECT_EQ(s.clients[0].kind, core::ActivationV6);
    EXPECT_STREQ(s.clients[0].command.c_str(), "/opt/velt/client");
    EXPECT_STREQ(s.clients[1].name.c_str(), "app");
    EXPECT_EQ(s.clients[1].kind, core::ActivationExt);

    ASSERT_EQ(s.redirects.count(), 4u);
    const core::ActivationRedirect* prod = s.find(adt::LongString("PROD"));
    ASSERT_NE(prod, nullptr);
    EXPECT_STREQ(prod->host.c_str(), "srv:5000");
    EXPECT_EQ(prod->clientKind, core::ActivationSelf); // this program is the v6 client
    EXPECT_EQ(prod->clientEntry, &s.clients[0]);
    EXPECT_STREQ(prod->password.c_str(), "p4ss");
    EXPECT_EQ(prod->https, 2); // not given: the common setting applies

    const core::ActivationRedirect* web = s.find(adt::LongString("web"));
    EXPECT_EQ(web->clientKind, core::ActivationWeb);
    EXPECT_EQ(web->clientEntry, nullptr);
    EXPECT_EQ(s.find(adt::LongString("other"))->clientKind, core::ActivationSelf);
    EXPECT_EQ(s.find(adt::LongString("plain"))->clientKind, core::ActivationSelf);
    EXPECT_EQ(s.find(adt::LongString("never")), nullptr);
}

TEST(ActivationSettings, PasswordsOfAFileOthersCanReadAreIgnored)
{
    velt::test::TempHome home;
    std::string path = writeIni(home, 0644);
    coretest::LogCapture log;
    core::ActivationSettings s;
    s.load(path.c_str());
    EXPECT_FALSE(s.passwordGiven);
    EXPECT_TRUE(s.password.IsEmpty());
    EXPECT_FALSE(s.find(adt::LongString("Prod"))->passwordGiven);
    EXPECT_STREQ(s.user.c_str(), "ivanov"); // the rest still counts
    EXPECT_TRUE(log.contains("are ignored", adt::Warn));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("s3cret"), std::string::npos);
        EXPECT_EQ(line.text.find("p4ss"), std::string::npos);
    }
}

TEST(ActivationSettings, AMissingFileLeavesEverythingEmpty)
{
    velt::test::TempHome home;
    core::ActivationSettings s;
    s.load(home.file("nothing.ini").c_str());
    EXPECT_TRUE(s.clients.isEmpty());
    EXPECT_TRUE(s.redirects.isEmpty());
}
