// The self-update in a temporary client folder: the package served by the stand-in is
// unpacked, the old files move to the backup, the new ones take their place and a dummy
// client (a script that records its arguments) is started; failures put everything back.
#include "NetTestSupport.h"

#include "net/ClientUpdate.h"
#include "net/NetHooks.h"

#include "core/AppVersion.h"
#include "core/Hooks.h"

#include "common/ZipWriter.h"

#include <sys/stat.h>
#include <thread>

using namespace nettest;

namespace {

std::string g_exe;
adt::LongString testExe()
{
    return adt::LongString(g_exe.c_str());
}

int g_exits = 0;
void recordExit()
{
    ++g_exits;
}

const char* const kDummy =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    ": > \"$dir/args.tmp\"\n"
    "for a in \"$@\"; do\n"
    "  echo \"$a\" >> \"$dir/args.tmp\"\n"
    "  case \"$a\" in --password-fd=*) fd=${a#--password-fd=}; eval \"cat <&$fd\" > \"$dir/password.txt\";; esac\n"
    "done\n"
    "mv \"$dir/args.tmp\" \"$dir/launched.txt\"\n";

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    adt::MemoryBuffer out;
    {
        zip::ZipWriter w(out, adt::LongString(), true);
        for (const auto& e : entries) {
            w.nextEntry(adt::LongString(e.first.c_str()), adt::DefaultCompression, adt::DateTime(-1));
            w.Write(e.second.data(), static_cast<unsigned>(e.second.size()));
        }
        w.finish();
    }
    return std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
}

// Login element 62: an offer of version 5.3.100 for this product.
std::string updateOffer(uint32_t size)
{
    adt::MemoryTaggedWriter w;
    w.Put(1, int32_t(5));
    w.Put(2, int32_t(3));
    w.Put(3, int32_t(100));
    w.Put(4, int32_t(size));
    productDescriptor.storeTo(10, w);
    adt::MemoryBuffer b;
    w.AssignTo(b);
    std::string block(reinterpret_cast<const char*>(b.Data()), b.Size());
    std::string out;
    standin::appendElement(out, 62, block);
    return out;
}

class Update : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        folder = home.file("client");
        mkdir(folder.c_str(), 0755);
        g_exe = folder + "/velt-client";
        net::hooks::executablePath = testExe;
        std::ofstream(g_exe) << "old client\n";
        std::ofstream(folder + "/velt-client.x64") << "old crc\n";
        mkdir((folder + "/lib").c_str(), 0755);
        std::ofstream(folder + "/lib/old.so") << "old lib\n";
        core::app_version.major = 5;
        core::app_version.minor = 2;
        core::app_version.build = 1;
        core::clientUpdateEnabled = true;
        core::clientUpdateFiles[0] = "velt-client";
        core::clientUpdateFiles[1] = "velt-client.x64";
        core::updatehooks::exitProcess = recordExit;
        g_exits = 0;
    }
    void TearDown() override
    {
        core::updatehooks::resetAll();
        core::app_version = core::VersionInfo();
        StandinTest::TearDown();
    }

    // Logs in to a stand-in that offers and serves the package, runs the update and
    // returns its final status.
    int runUpdate(const std::string& package)
    {
        standin::Server& server = startServer([&](standin::Options& o) {
            o.extraFacts = updateOffer(static_cast<uint32_t>(package.size()));
            o.updatePackage = package;
            o.updateChunkSize = 100;
        });
        connect(server);
        EXPECT_TRUE(runUntilState(CS_CONNECTED));
        EXPECT_TRUE(core::needClientUpdate());
        adt::SharedPtr<core::ClientUpdateProcess> p(new core::ClientUpdateProcess);
        p->confirmFactory = [](const char*) -> core::UpdateWindow* {
            struct Yes : core::UpdateWindow {
                int result() override { return 1; }
            };
            return new Yes;
        };
        int status = 2;
        EXPECT_TRUE(run([&] { return (status = p->process()) != 2; }, 10000));
        backupFolder = p->backupFolder.c_str();
        return status;
    }

    std::string folder;
    std::string backupFolder;
};

} // namespace

TEST_F(Update, UnpackSwapAndRelaunch)
{
    std::string package = zipOf({{"velt-client", kDummy},
                                 {"velt-client.x64", "new crc\n"},
                                 {"lib/new.so", "new lib\n"},
                                 {"lib/sub/data.txt", std::string(3000, 'd')}});
    EXPECT_EQ(runUpdate(package), 0);
    EXPECT_EQ(g_exits, 1);
    EXPECT_EQ(readFile(folder + "/velt-client.x64"), "new crc\n");
    EXPECT_TRUE(exists(folder + "/lib/new.so"));
    EXPECT_FALSE(exists(folder + "/lib/old.so"));
    EXPECT_EQ(readFile(backupFolder + "/lib/old.so"), "old lib\n");
    EXPECT_EQ(readFile(backupFolder + "/velt-client"), "old client\n");
    EXPECT_EQ(backupFolder, folder + "/autoupdate/backup");
    // Only execute bits were added.
    struct stat st;
    ASSERT_EQ(::stat(g_exe.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0022, 0u);
    EXPECT_EQ(st.st_mode & 0111, 0111u);

    for (int i = 0; i < 200 && !exists(folder + "/launched.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string args = readFile(folder + "/launched.txt");
    EXPECT_NE(args.find("-s127.0.0.1\n-p" + std::to_string(servers.back()->port()) + "\n-udemo\n"),
              std::string::npos)
        << args;
    EXPECT_NE(args.find("--updated\n--password-fd="), std::string::npos) << args;
    EXPECT_EQ(args.find("demo\n-x"), std::string::npos);
    EXPECT_EQ(args.find("-x"), std::string::npos) << args;
    EXPECT_EQ(readFile(folder + "/password.txt"), "demo");
}

// The question to the user: the standard box names both versions; the launch panel's
// factory gets the cancel text when the server marks the update as required. A refusal
// ends the update with nothing moved.
TEST_F(Update, TheQuestionAndARefusal)
{
    static std::string asked;
    core::updatehooks::createConfirmWindow = [](const char* caption, const char* text, const char* yes,
                                                const char* no) -> core::UpdateWindow* {
        asked = std::string(caption) + "|" + text + "|" + yes + "|" + no;
        struct No : core::UpdateWindow {
            int result() override { return 2; }
        };
        return new No;
    };
    for (bool required : {false, true}) {
        SCOPED_TRACE(required);
        std::string facts = updateOffer(10);
        if (required)
            standin::appendValue<uint32_t>(facts, 80, 1);
        standin::Server& server = startServer([&](standin::Options& o) { o.extraFacts = facts; });
        connect(server);
        ASSERT_TRUE(runUntilState(CS_CONNECTED));
        core::clientUpdateEnabled = true;
        ASSERT_TRUE(core::needClientUpdate());
        adt::SharedPtr<core::ClientUpdateProcess> p(new core::ClientUpdateProcess);
        std::string cancelText = "none";
        if (required)
            p->confirmFactory = [&](const char* cancel) -> core::UpdateWindow* {
                cancelText = cancel ? cancel : "";
                struct No : core::UpdateWindow {
                    int result() override { return 2; }
                };
                return new No;
            };
        EXPECT_EQ(p->process(), 0);
        if (required) {
            EXPECT_EQ(cancelText, "Отмена");
        } else {
            EXPECT_EQ(asked, "Запуск ПО|На сервере найдена новая версия клиента.\nОбновить текущую версию клиента "
                             "5.2.1r0 на новую 5.3.100r21?|Обновить|Нет");
        }
        EXPECT_EQ(readFile(g_exe), "old client\n");
        EXPECT_FALSE(exists(folder + "/autoupdate"));
        client.reset();
    }
}

// An update description the client cannot read offers no update and raises nothing.
TEST_F(Update, UnreadableDescriptionOffersNothing)
{
    std::string block;
    standin::appendElement(block, 1, std::string("\x05\x00", 2)); // a major number of two bytes
    std::string offer;
    standin::appendElement(offer, 62, block);
    standin::Server& server = startServer([&](standin::Options& o) { o.extraFacts = offer; });
    connect(server);
    ASSERT_TRUE(runUntilState(CS_CONNECTED));
    EXPECT_FALSE(core::needClientUpdate());
    EXPECT_FALSE(client->updateInfo().present);
    EXPECT_TRUE(LogCapture::contains("update client: the update description of the server is unreadable"));
}

TEST_F(Update, BadEntriesAreRefusedAndEverythingIsPutBack)
{
    for (const char* evil : {"../escaped", "lib/../../escaped", "/tmp/absolute", "lib\\..\\escaped"}) {
        SCOPED_TRACE(evil);
        core::clientUpdateEnabled = true;
        std::string package = zipOf({{"lib/new.so", "new lib\n"}, {evil, "evil\n"}});
        EXPECT_EQ(runUpdate(package), 0);
        EXPECT_EQ(g_exits, 0);
        EXPECT_FALSE(exists(home.file("escaped")));
        EXPECT_FALSE(exists(folder + "/lib/new.so"));
        EXPECT_EQ(readFile(folder + "/lib/old.so"), "old lib\n");
        EXPECT_EQ(readFile(g_exe), "old client\n");
        client.reset();
    }
}

TEST_F(Update, SettingsAreBackedUpAndAFailedMoveIsUndone)
{
    std::string package = zipOf({{"velt-client", kDummy}, {"lib/new.so", "new lib\n"}});
    mkdir((folder + "/settings").c_str(), 0755);
    std::ofstream(folder + "/settings/user.ini") << "kept\n";
    EXPECT_EQ(runUpdate(package), 0);
    EXPECT_EQ(g_exits, 1);
    EXPECT_EQ(readFile(backupFolder + "/settings/user.ini"), "kept\n");
    client.reset();

    // A name of the install list missing from the new-version folder: the swap fails and
    // every move is put back (the client's files no longer have a "settings" folder).
    core::clientUpdateEnabled = true;
    adt::SharedPtr<core::ClientUpdateProcess> p(new core::ClientUpdateProcess);
    p->clientFolder = folder.c_str();
    p->backupFolder = (folder + "/b2").c_str();
    p->newVersionFolder = (folder + "/n2").c_str();
    mkdir((folder + "/b2").c_str(), 0755);
    mkdir((folder + "/n2").c_str(), 0755);
    std::ofstream(folder + "/n2/velt-client") << "newest\n";
    p->installList = {adt::LongString("velt-client"), adt::LongString("missing")};
    p->step = 9;
    int status = 2;
    for (int i = 0; i < 20 && status == 2; ++i)
        status = p->process();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(g_exe), kDummy);
    EXPECT_FALSE(exists(folder + "/n2/missing"));
    EXPECT_EQ(readFile(folder + "/n2/velt-client"), "newest\n");
}

TEST(ClientLaunch, CommandLines)
{
    auto args = core::splitExternalCommandLine(adt::LongString("-a 1 -b \"two words\"-with-hyphen"));
    ASSERT_EQ(args.size(), 2u);
    EXPECT_STREQ(args[0].c_str(), "-a 1");
    EXPECT_STREQ(args[1].c_str(), "-b two words-with-hyphen");
    args = core::splitExternalCommandLine(adt::LongString(" -a"));
    ASSERT_EQ(args.size(), 2u);
    EXPECT_STREQ(args[0].c_str(), "");

    core::clientParams = {adt::LongString("-dDisplay"), adt::LongString("-sold"), adt::LongString("--console"),
                          adt::LongString("word")};
    core::LaunchCommand c;
    core::makeCustomCmdLine(true, adt::LongString("srv:5002"), adt::LongString("db"), false, adt::LongString("u"),
                            adt::LongString("p"), true, 42, c);
    std::string all;
    for (const auto& a : c.args)
        all += std::string(a.c_str()) + " ";
    EXPECT_EQ(all, "--login-dialog -ssrv -p5002 -ndb -uu --runnodeid=42 ");
    EXPECT_STREQ(c.password.c_str(), "p");
    core::makeCmdLine(adt::LongString("/opt/velt"), c);
    all.clear();
    for (const auto& a : c.args)
        all += std::string(a.c_str()) + " ";
    EXPECT_EQ(all.rfind("-dDisplay --console -s", 0), 0u) << all;
    EXPECT_NE(all.find("--updated"), std::string::npos);
    core::clientParams.clear();
}
