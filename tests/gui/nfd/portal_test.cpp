// File dialogs through a fake desktop portal on a private session bus.
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gui_system.h"
#include "nfd/nfd.h"
#include "support/FakeClock.h"
#include "support/HookGuard.h"
#include "support/TempHome.h"

extern char** environ;

namespace {

// A bus of the test's own, so that the portal's name is ours to take. The session bus
// address points at it while it lives.
class PrivateBus {
public:
    PrivateBus()
    {
        if (const char* old = getenv("DBUS_SESSION_BUS_ADDRESS")) {
            hadAddress_ = true;
            oldAddress_ = old;
        }
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
        if (posix_spawnp(&pid_, "dbus-daemon", &fa, nullptr, (char* const*)argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        char buf[512];
        ssize_t n = read(out[0], buf, sizeof buf - 1);
        close(out[0]);
        if (n > 0) {
            buf[n] = 0;
            address_ = buf;
            while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r'))
                address_.pop_back();
            setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        }
    }
    ~PrivateBus()
    {
        stop();
        if (hadAddress_)
            setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_.c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
    bool hadAddress_ = false;
    std::string oldAddress_;
};

PrivateBus* bus = nullptr;

// Text form of a D-Bus value, for comparing what the client sent.
std::string dump(DBusMessageIter* it)
{
    std::string s;
    switch (dbus_message_iter_get_arg_type(it)) {
    case DBUS_TYPE_STRING:
    case DBUS_TYPE_OBJECT_PATH: {
        const char* v;
        dbus_message_iter_get_basic(it, &v);
        return v;
    }
    case DBUS_TYPE_UINT32: {
        dbus_uint32_t v;
        dbus_message_iter_get_basic(it, &v);
        return std::to_string(v);
    }
    case DBUS_TYPE_BOOLEAN: {
        dbus_bool_t v;
        dbus_message_iter_get_basic(it, &v);
        return v ? "true" : "false";
    }
    case DBUS_TYPE_VARIANT: {
        DBusMessageIter sub;
        dbus_message_iter_recurse(it, &sub);
        return dump(&sub);
    }
    case DBUS_TYPE_ARRAY: {
        DBusMessageIter sub;
        dbus_message_iter_recurse(it, &sub);
        if (dbus_message_iter_get_arg_type(&sub) == DBUS_TYPE_BYTE) {
            const unsigned char* bytes;
            int n;
            dbus_message_iter_get_fixed_array(&sub, &bytes, &n);
            std::string b((const char*)bytes, (size_t)n);
            for (char& c : b)
                if (!c) c = '0';
            return "bytes:" + b;
        }
        s = "[";
        bool first = true;
        while (dbus_message_iter_get_arg_type(&sub) != DBUS_TYPE_INVALID) {
            if (!first) s += "|";
            first = false;
            s += dump(&sub);
            dbus_message_iter_next(&sub);
        }
        return s + "]";
    }
    case DBUS_TYPE_STRUCT:
    case DBUS_TYPE_DICT_ENTRY: {
        DBusMessageIter sub;
        dbus_message_iter_recurse(it, &sub);
        s = "(";
        bool first = true;
        while (dbus_message_iter_get_arg_type(&sub) != DBUS_TYPE_INVALID) {
            if (!first) s += dbus_message_iter_get_arg_type(it) == DBUS_TYPE_DICT_ENTRY ? "=" : ",";
            first = false;
            s += dump(&sub);
            dbus_message_iter_next(&sub);
        }
        return s + ")";
    }
    default:
        return "?";
    }
}

struct Answer {
    dbus_uint32_t code = 0;
    std::vector<std::string> uris;
    std::string filterPattern; // the chosen filter's first pattern, or none
    bool omitUris = false;
};

// Serves org.freedesktop.portal.Desktop from its own connection and thread.
class FakePortal {
public:
    FakePortal()
    {
        DBusError err;
        dbus_error_init(&err);
        conn_ = dbus_connection_open_private(bus->address().c_str(), &err);
        if (conn_ && dbus_bus_register(conn_, &err))
            dbus_bus_request_name(conn_, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &err);
        dbus_error_free(&err);
        thread_ = std::thread([this] { run(); });
    }
    ~FakePortal()
    {
        stop_ = true;
        thread_.join();
        if (conn_) {
            dbus_connection_close(conn_);
            dbus_connection_unref(conn_);
        }
    }

    std::atomic<unsigned> version{4};
    std::atomic<bool> answer{true};
    std::atomic<bool> otherHandle{false};
    std::atomic<bool> spoofFirst{false};
    Answer reply;
    std::mutex lock;
    std::vector<std::string> calls;  // method, parent, title, options
    std::vector<std::string> closed; // request paths closed by the client
    std::string client;              // unique name of the dialog's connection

private:
    void run()
    {
        while (!stop_ && conn_) {
            dbus_connection_read_write(conn_, 5);
            while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
                handle(m);
                dbus_message_unref(m);
            }
        }
    }

    void handle(DBusMessage* m)
    {
        if (dbus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get")) {
            DBusMessage* r = dbus_message_new_method_return(m);
            DBusMessageIter it, var;
            dbus_message_iter_init_append(r, &it);
            dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "u", &var);
            dbus_uint32_t v = version;
            dbus_message_iter_append_basic(&var, DBUS_TYPE_UINT32, &v);
            dbus_message_iter_close_container(&it, &var);
            send(r);
            return;
        }
        if (dbus_message_is_method_call(m, "org.freedesktop.portal.Request", "Close")) {
            std::lock_guard<std::mutex> g(lock);
            closed.push_back(dbus_message_get_path(m));
            return;
        }
        bool open = dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile");
        bool save = dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "SaveFile");
        if (!open && !save) return;
        DBusMessageIter it;
        dbus_message_iter_init(m, &it);
        std::string parent = dump(&it);
        dbus_message_iter_next(&it);
        std::string title = dump(&it);
        dbus_message_iter_next(&it);
        std::string options = dump(&it);
        {
            std::lock_guard<std::mutex> g(lock);
            calls.push_back(std::string(open ? "OpenFile" : "SaveFile"));
            calls.push_back(parent);
            calls.push_back(title);
            calls.push_back(options);
        }
        std::string sender = dbus_message_get_sender(m);
        {
            std::lock_guard<std::mutex> g(lock);
            client = sender;
        }
        std::string token = options.substr(options.find("(handle_token=") + 14);
        token = token.substr(0, token.find(')'));
        std::string seg = sender.substr(1);
        for (char& c : seg)
            if (c == '.') c = '_';
        std::string path = "/org/freedesktop/portal/desktop/request/" + seg + "/" + (otherHandle ? "other" : token);
        DBusMessage* r = dbus_message_new_method_return(m);
        const char* p = path.c_str();
        dbus_message_append_args(r, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
        send(r);
        if (spoofFirst) spoof(path, sender);
        if (answer) send(response(path, sender));
    }

    DBusMessage* response(const std::string& path, const std::string& dest)
    {
        DBusMessage* s = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
        dbus_message_set_destination(s, dest.c_str());
        DBusMessageIter it, dict, entry, var, arr;
        dbus_message_iter_init_append(s, &it);
        dbus_uint32_t code = reply.code;
        dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &code);
        dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
        if (!reply.omitUris) {
            dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
            const char* key = "uris";
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &var);
            dbus_message_iter_open_container(&var, DBUS_TYPE_ARRAY, "s", &arr);
            for (const std::string& u : reply.uris) {
                const char* c = u.c_str();
                dbus_message_iter_append_basic(&arr, DBUS_TYPE_STRING, &c);
            }
            dbus_message_iter_close_container(&var, &arr);
            dbus_message_iter_close_container(&entry, &var);
            dbus_message_iter_close_container(&dict, &entry);
        }
        if (!reply.filterPattern.empty()) {
            dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
            const char* key = "current_filter";
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "(sa(us))", &var);
            DBusMessageIter st, pats, item;
            dbus_message_iter_open_container(&var, DBUS_TYPE_STRUCT, nullptr, &st);
            const char* name = "chosen";
            dbus_message_iter_append_basic(&st, DBUS_TYPE_STRING, &name);
            dbus_message_iter_open_container(&st, DBUS_TYPE_ARRAY, "(us)", &pats);
            dbus_message_iter_open_container(&pats, DBUS_TYPE_STRUCT, nullptr, &item);
            dbus_uint32_t kind = 0;
            dbus_message_iter_append_basic(&item, DBUS_TYPE_UINT32, &kind);
            const char* pat = reply.filterPattern.c_str();
            dbus_message_iter_append_basic(&item, DBUS_TYPE_STRING, &pat);
            dbus_message_iter_close_container(&pats, &item);
            dbus_message_iter_close_container(&st, &pats);
            dbus_message_iter_close_container(&var, &st);
            dbus_message_iter_close_container(&entry, &var);
            dbus_message_iter_close_container(&dict, &entry);
        }
        dbus_message_iter_close_container(&it, &dict);
        return s;
    }

    // Another client of the bus answers first, with its own file.
    void spoof(const std::string& path, const std::string& dest)
    {
        DBusError err;
        dbus_error_init(&err);
        DBusConnection* other = dbus_connection_open_private(bus->address().c_str(), &err);
        if (other && dbus_bus_register(other, &err)) {
            Answer saved = reply;
            reply.code = 0;
            reply.uris = {"file:///etc/shadow"};
            DBusMessage* s = response(path, dest);
            reply = saved;
            dbus_connection_send(other, s, nullptr);
            dbus_message_unref(s);
            // The bus handles one sender's messages in order: once it has answered this
            // call it has routed the spoof to the client, ahead of the real answer that
            // is sent only afterwards.
            DBusMessage* ping = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                             "org.freedesktop.DBus", "GetId");
            if (DBusMessage* r = dbus_connection_send_with_reply_and_block(other, ping, 5000, &err))
                dbus_message_unref(r);
            dbus_message_unref(ping);
        }
        dbus_error_free(&err);
        if (other) {
            dbus_connection_close(other);
            dbus_connection_unref(other);
        }
    }

    void send(DBusMessage* m)
    {
        dbus_connection_send(conn_, m, nullptr);
        dbus_connection_flush(conn_);
        dbus_message_unref(m);
    }

    DBusConnection* conn_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

int turns;
void (*duringWait)(int turn) = nullptr;
void nestedTurn()
{
    turns++;
    if (duringWait) duringWait(turns);
}

// One bus for the whole run: the client's library keeps its session bus connection and
// address for the life of the process.
class PortalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dbus_threads_init_default();
        bus = new PrivateBus();
    }
    static void TearDownTestSuite()
    {
        NFD_QuitPortal();
        delete bus;
        bus = nullptr;
    }
    void SetUp() override
    {
        ASSERT_FALSE(bus->address().empty()) << "no dbus-daemon";
        gui::hooks().nestedLoop = nestedTurn;
        turns = 0;
        duringWait = nullptr;
        fl_quit = false;
        portal = std::make_unique<FakePortal>();
        ASSERT_EQ(NFD_InitPortal(), 1) << NFD_GetError();
        _NFD_PORTAL_lastFilePath = adt::LongString();
    }
    void TearDown() override
    {
        portal.reset();
        gui::nfdHooks().answerTimeoutMs = 3600000;
        fl_quit = false;
    }
    std::vector<std::string> calls()
    {
        std::lock_guard<std::mutex> g(portal->lock);
        return portal->calls;
    }
    velt::test::HookGuard hookGuard;
    std::unique_ptr<FakePortal> portal;
    velt::test::TempHome home;
};

TEST_F(PortalTest, RequestPathsAndTokens)
{
    EXPECT_EQ(VERSION_PORTAL_FILE_CHOOSER, 4u);
    EXPECT_TRUE(getWindowHandleString().IsEmpty()) << "no window: no parent";
    const char* token = nullptr;
    char* path = MakeUniqueObjectPath(&token);
    std::string p = path;
    ASSERT_EQ(strlen(token), 64u);
    for (const char* c = token; *c; c++)
        EXPECT_TRUE(*c >= 'A' && *c <= 'P');
    EXPECT_EQ(p.rfind("/org/freedesktop/portal/desktop/request/1_", 0), 0u) << p;
    EXPECT_EQ(p.find(':'), std::string::npos);
    free(path);
}

TEST_F(PortalTest, OpenDialogSendsItsOptionsAndDecodesTheAnswer)
{
    portal->reply.uris = {"file:///tmp/%D0%B0.txt"};
    const char* names[] = {"Рисунок", "Тексты"};
    adt::LongString path;
    unsigned filter = 7;
    ASSERT_EQ(NFD_OpenDialog("png,jpg;txt", "/tmp", "x", names, 2, path, &filter, 0), NFD_OKAY) << NFD_GetError();
    EXPECT_STREQ(path.c_str(), "/tmp/\xD0\xB0.txt");
    EXPECT_EQ(filter, 7u) << "the open dialog leaves the filter number alone";
    EXPECT_STREQ(_NFD_PORTAL_lastFilePath.c_str(), "/tmp/\xD0\xB0.txt");
    auto c = calls();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0], "OpenFile");
    EXPECT_EQ(c[2], "Выбор файла");
    std::string options = c[3];
    std::string expectedTail =
        "|(filters=[(Рисунок,[(0,*.png)|(0,*.jpg)])|(Тексты,[(0,*.txt)])|(Все файлы (*.*),[(0,*)])])"
        "|(current_filter=(Рисунок,[(0,*.png)|(0,*.jpg)]))|(current_folder=bytes:/tmp0)]";
    EXPECT_EQ(options.rfind("[(handle_token=", 0), 0u) << options;
    EXPECT_NE(options.find(expectedTail), std::string::npos) << options;
}

TEST_F(PortalTest, CountOfZeroSendsNoFilters)
{
    portal->reply.uris = {"file:///tmp/a"};
    adt::LongString path;
    ASSERT_EQ(NFD_OpenDialog("png", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_OKAY);
    EXPECT_EQ(calls()[3].find("filters"), std::string::npos);
}

TEST_F(PortalTest, ResponseCodes)
{
    adt::LongString path("keep");
    portal->reply.code = 1;
    EXPECT_EQ(NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_CANCEL);
    portal->reply.code = 2;
    EXPECT_EQ(NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_CANCEL);
    portal->reply.code = 9;
    EXPECT_EQ(NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_ERROR);
    EXPECT_STREQ(NFD_GetError(), "D-Bus file dialog interaction was ended abruptly with response code 9.");
    portal->reply.code = 0;
    portal->reply.omitUris = true;
    EXPECT_EQ(NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_ERROR);
    EXPECT_STREQ(NFD_GetError(), "D-Bus response signal has no URI field.");
    EXPECT_STREQ(path.c_str(), "keep");
}

TEST_F(PortalTest, AnswerFromAnotherSenderIsIgnored)
{
    portal->spoofFirst = true;
    portal->reply.uris = {"file:///tmp/real"};
    adt::LongString path;
    ASSERT_EQ(NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_OKAY);
    EXPECT_STREQ(path.c_str(), "/tmp/real");
}

TEST_F(PortalTest, SubscriptionFollowsTheReturnedPath)
{
    portal->otherHandle = true;
    portal->reply.uris = {"file:///tmp/moved"};
    adt::LongString path;
    ASSERT_EQ(NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_OKAY) << NFD_GetError();
    EXPECT_STREQ(path.c_str(), "/tmp/moved");
}

TEST_F(PortalTest, QuitEndsTheWaitAndClosesTheRequest)
{
    portal->answer = false;
    static bool sawModal;
    sawModal = false;
    duringWait = [](int turn) {
        sawModal |= gui::modal_window() != nullptr;
        if (turn > 20) fl_quit = true;
    };
    adt::LongString path;
    EXPECT_EQ(NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_CANCEL);
    EXPECT_TRUE(sawModal) << "an invisible modal window stands in front while the dialog is open";
    EXPECT_EQ(gui::modal_window(), nullptr);
    for (int i = 0; i < 200; i++) {
        std::lock_guard<std::mutex> g(portal->lock);
        if (!portal->closed.empty()) break;
        usleep(5000);
    }
    std::lock_guard<std::mutex> g(portal->lock);
    EXPECT_EQ(portal->closed.size(), 1u);
}

TEST_F(PortalTest, StuckPortalTimesOut)
{
    velt::test::FakeClock clock;
    static velt::test::FakeClock* c;
    c = &clock;
    portal->answer = false;
    gui::nfdHooks().answerTimeoutMs = 60000;
    duringWait = [](int) { c->advance(1000); };
    adt::LongString path;
    EXPECT_EQ(NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_ERROR);
    EXPECT_STREQ(NFD_GetError(), "D-Bus freedesktop portal did not answer in time.");
}

TEST_F(PortalTest, SaveDialogProposesNameAndFilter)
{
    portal->reply.uris = {"file:///tmp/picture"};
    portal->reply.filterPattern = "*.pdf";
    const char* names[] = {"Текст", "Документы"};
    adt::LongString path;
    unsigned filter = 0;
    ASSERT_EQ(NFD_SaveDialog("txt;pdf,doc", "/tmp", "report.pdf", names, 2, path, &filter, nullptr, 0), NFD_OKAY)
        << NFD_GetError();
    EXPECT_STREQ(path.c_str(), "/tmp/picture.pdf") << "completed from the chosen pattern";
    EXPECT_EQ(filter, 0u) << "a group of two extensions never occurs in one pattern";
    EXPECT_EQ(KQ19_USE_WILDCARD, 1);
    std::string options = calls()[3];
    EXPECT_NE(options.find("(current_filter=(Документы,[(0,*.pdf)|(0,*.doc)]))"), std::string::npos) << options;
    EXPECT_NE(options.find("(current_name=report.pdf)"), std::string::npos);
    EXPECT_EQ(options.find("Все файлы"), std::string::npos) << "no all-files filter with the flag 0";

    portal->reply.filterPattern = "*.txt";
    portal->reply.uris = {"file:///tmp/picture.jpg"};
    ASSERT_EQ(NFD_SaveDialog("txt;pdf,doc", "/tmp", "report", names, 2, path, &filter, "txt", 1), NFD_OKAY);
    EXPECT_STREQ(path.c_str(), "/tmp/picture.jpg") << "a name with an extension stays";
    options = calls()[7];
    EXPECT_NE(options.find("(current_name=report.txt)"), std::string::npos) << options;
    EXPECT_NE(options.find("(current_filter=(Текст,[(0,*.txt)]))"), std::string::npos) << options;
    EXPECT_NE(options.find("Все файлы"), std::string::npos);

    ASSERT_EQ(NFD_SaveDialog("txt", "/tmp", "report", names, 1, path, &filter, nullptr, 1), NFD_OKAY);
    options = calls()[11];
    EXPECT_EQ(options.find("current_name"), std::string::npos);
    EXPECT_NE(options.find("(current_filter=(Все файлы (*.*),[(0,*)]))"), std::string::npos) << options;
}

TEST_F(PortalTest, FilterNumberNeedsTheWholeGroup)
{
    portal->reply.uris = {"file:///tmp/x"};
    portal->reply.filterPattern = "*.jpg";
    const char* names[] = {"a", "b"};
    adt::LongString path;
    unsigned filter = 9;
    NFD_SaveDialog("png;jpg", "/tmp", nullptr, names, 2, path, &filter, nullptr, 1);
    EXPECT_EQ(filter, 2u);
    NFD_SaveDialog("png,jpg", "/tmp", nullptr, names, 1, path, &filter, nullptr, 1);
    EXPECT_EQ(filter, 0u);
}

TEST_F(PortalTest, MultipleFiles)
{
    portal->reply.uris = {"file:///tmp/a", "file:///tmp/b"};
    adt::Array<adt::LongString> paths;
    paths.setCount(5);
    ASSERT_EQ(NFD_OpenDialogMultiple("", "/tmp", nullptr, nullptr, 0, paths, 0), NFD_OKAY);
    ASSERT_EQ(paths.count(), 2u);
    EXPECT_STREQ(paths[1].c_str(), "/tmp/b");
    EXPECT_STREQ(_NFD_PORTAL_lastFilePath.c_str(), "/tmp/b");
    EXPECT_NE(calls()[3].find("(multiple=true)"), std::string::npos);
    portal->reply.uris = {};
    ASSERT_EQ(NFD_OpenDialogMultiple("", "/tmp", nullptr, nullptr, 0, paths, 0), NFD_OKAY);
    EXPECT_EQ(paths.count(), 0u);
    EXPECT_STREQ(_NFD_PORTAL_lastFilePath.c_str(), "/tmp/b");
    portal->reply.uris = {"file:///tmp/c", "http://x/y"};
    EXPECT_EQ(NFD_OpenDialogMultiple("", "/tmp", nullptr, nullptr, 0, paths, 0), NFD_ERROR);
}

TEST_F(PortalTest, FolderDialogNeedsVersionThree)
{
    portal->reply.uris = {"file:///tmp"};
    adt::LongString folder;
    ASSERT_EQ(NFD_PickFolder("/tmp", "ignored", folder), NFD_OKAY) << NFD_GetError();
    EXPECT_STREQ(folder.c_str(), "/tmp");
    EXPECT_EQ(calls()[2], "Выбор папки");
    EXPECT_NE(calls()[3].find("(directory=true)"), std::string::npos);
    portal->version = 2;
    ASSERT_EQ(NFD_DBus_GetPortalFileChooserVersion(), 2u);
    EXPECT_EQ(NFD_PickFolder("/tmp", "t", folder), NFD_ERROR) << "handed to the own dialog, absent here";
    VERSION_PORTAL_FILE_CHOOSER = 3;
    EXPECT_EQ(NFD_PickFolder("/tmp", "t", folder), NFD_ERROR);
    EXPECT_NE(std::string(NFD_GetError()).find("installed interface version is 2."), std::string::npos);
}

// Stopping the bus is for the rest of the process, so this runs in a process of its own
// (with a bus of its own).
TEST_F(PortalTest, ClosedBusEndsTheWait)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            portal->answer = false;
            duringWait = [](int turn) {
                if (turn == 5) bus->stop();
            };
            adt::LongString path;
            int result = NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0);
            fprintf(stderr, "result %d: %s\n", result, NFD_GetError());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "result 0: D-Bus freedesktop portal did not give us a reply\\.");
}

// Match rules the bus keeps for a connection; -1 when the bus has no statistics.
int matchRules(const std::string& name)
{
    DBusError err;
    dbus_error_init(&err);
    DBusConnection* c = dbus_connection_open_private(bus->address().c_str(), &err);
    int rules = -1;
    if (c && dbus_bus_register(c, &err)) {
        DBusMessage* m = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus.Debug.Stats", "GetConnectionStats");
        const char* n = name.c_str();
        dbus_message_append_args(m, DBUS_TYPE_STRING, &n, DBUS_TYPE_INVALID);
        DBusMessage* r = dbus_connection_send_with_reply_and_block(c, m, 2000, &err);
        dbus_message_unref(m);
        DBusMessageIter it, dict;
        if (r && dbus_message_iter_init(r, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) {
            for (dbus_message_iter_recurse(&it, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
                 dbus_message_iter_next(&dict)) {
                DBusMessageIter entry, var;
                dbus_message_iter_recurse(&dict, &entry);
                const char* key;
                dbus_message_iter_get_basic(&entry, &key);
                dbus_message_iter_next(&entry);
                dbus_message_iter_recurse(&entry, &var);
                if (!strcmp(key, "MatchRules") && dbus_message_iter_get_arg_type(&var) == DBUS_TYPE_UINT32) {
                    dbus_uint32_t v;
                    dbus_message_iter_get_basic(&var, &v);
                    rules = (int)v;
                }
            }
        }
        if (r) dbus_message_unref(r);
    }
    dbus_error_free(&err);
    if (c) {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
    return rules;
}

TEST_F(PortalTest, EachDialogRemovesItsAnswerSubscription)
{
    portal->reply.uris = {"file:///tmp/a"};
    adt::LongString path;
    ASSERT_EQ(NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_OKAY) << NFD_GetError();
    std::string client;
    {
        std::lock_guard<std::mutex> g(portal->lock);
        client = portal->client;
    }
    int after1 = matchRules(client);
    if (after1 < 0) GTEST_SKIP() << "the bus keeps no statistics";
    ASSERT_EQ(NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_OKAY) << NFD_GetError();
    ASSERT_EQ(NFD_OpenDialog("", "/tmp", nullptr, nullptr, 0, path, nullptr, 0), NFD_OKAY) << NFD_GetError();
    EXPECT_EQ(matchRules(client), after1) << "no answer rule is left behind";
}

} // namespace
