#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_threadinfo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

struct Record {
    adt::LogLevel level;
    std::string text;
};
std::vector<Record> records;

// Captures the log for the test's lifetime.
struct CapturedLog {
    CapturedLog()
    {
        records.clear();
        adt::SetLogWriter([](adt::LogLevel level, const char* text) { records.push_back({level, text}); });
    }
    ~CapturedLog() { adt::SetLogWriter(nullptr); }
};

std::string whatOf(auto&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

} // namespace

TEST(Assertions, HookLogsTwoRecordsAndThrows)
{
    CapturedLog log;
    std::string what = whatOf([] { adt::assertFailHook("x>0", "../src/a/b.cpp", 12, "void f()"); });
    EXPECT_EQ(what, "ASSERT: x>0 in void f() at src/a/b.cpp:12");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, adt::Err);
    EXPECT_EQ(records[0].text, what);
    EXPECT_EQ(records[1].level, adt::Err);

    EXPECT_EQ(whatOf([] { adt::assertFailHook("c", "b.cpp", 3, nullptr); }), "ASSERT: c at b.cpp:3");
    EXPECT_EQ(whatOf([] { adt::assertFailHook("c", "C:\\w\\src\\x\\y.cpp", 4, nullptr); }), "ASSERT: c at src\\x\\y.cpp:4");
    EXPECT_EQ(whatOf([] { adt::assertFailHook("c", nullptr, 5, nullptr); }), "ASSERT: c at :5");
    EXPECT_EQ(whatOf([] { adt::mustBeTrueFailHook("ok()", "/home/u/src/m.cpp", 7, "int g()"); }),
              "Expression ok() in int g() at src/m.cpp:7 must be true, but it is not");
}

TEST(Assertions, MacroPassesConditionAndPlace)
{
    CapturedLog log;
    int x = 0;
    std::string what = whatOf([&] { ADT_ASSERT(x > 0); });
    EXPECT_EQ(what.rfind("ASSERT: x > 0 in ", 0), 0u) << what;
    EXPECT_NE(what.find("ExceptionTest.cpp:"), std::string::npos) << what;
    EXPECT_NO_THROW(ADT_ASSERT(x == 0));
    EXPECT_THROW(ADT_MUST_BE_TRUE(x == 1), adt::Exception);
}

TEST(Assertions, ThreadDescriptionPrecedesTheStack)
{
    CapturedLog log;
    adt::SetThreadDescriptionProc([](adt::StringBuffer& out) {
        out << "worker id: 3";
        return true;
    });
    EXPECT_THROW(adt::assertFailHook("c", "f.cpp", 1, nullptr), adt::Exception);
    adt::SetThreadDescriptionProc(nullptr);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].text.rfind("worker id: 3\r\n", 0), 0u) << records[1].text;
}

TEST(Assertions, UnhandledSwitchValueIsDetailed)
{
    CapturedLog log;
    try {
        adt::unhandledSwitchValue(7, "src/s.cpp", 9, "void h(int)");
        FAIL();
    } catch (const adt::DetailedException& e) {
        EXPECT_EQ(std::string(e.Text().c_str()), "Unhandled value inside switch block in void h(int) at src/s.cpp:9");
        EXPECT_STREQ(e.ExtraText().c_str(), "Value was 7");
        EXPECT_EQ(std::string(e.Detailing().c_str()), records[1].text);
        std::string what = e.what();
        EXPECT_EQ(what.find(std::string(e.Text().c_str()) + "\nValue was 7\n"), 0u);
        EXPECT_EQ(what, e.what()); // composed once
    }
}

TEST(Exceptions, DetailedTextJoinsOnlyPresentParts)
{
    EXPECT_STREQ(adt::DetailedException("a", "").what(), "a");
    EXPECT_STREQ(adt::DetailedException("a", nullptr, "d").what(), "a\nd");
    EXPECT_STREQ(adt::DetailedException("", "x", "d").what(), "x\nd");
    EXPECT_STREQ(adt::DetailedException("a", "x", "d").what(), "a\nx\nd");
}

TEST(Exceptions, LastErrorTexts)
{
    adt::LastError missing(2, "open");
    EXPECT_STREQ(missing.what(), "open => Нет такого файла или каталога");
    EXPECT_EQ(missing.Code(), 2u);
    EXPECT_STREQ(adt::LastError(5, nullptr).what(), "Ошибка ввода/вывода");
    EXPECT_STREQ(adt::LastError(EACCES, "x").what(), (std::string("x => ") + strerror(EACCES)).c_str());
    EXPECT_EQ(adt::lastError(2, "p").view(), "p => Нет такого файла или каталога");

    errno = ENOENT;
    try {
        adt::ThrowLastErrorFmt("rename(%s, %s)", "a", "b");
    } catch (const adt::LastError& e) {
        EXPECT_STREQ(e.what(), "rename(a, b) => Нет такого файла или каталога");
        EXPECT_EQ(e.Code(), unsigned(ENOENT));
    }
    std::string longText(3000, 'z');
    errno = EIO;
    std::string what = whatOf([&] { adt::ThrowLastErrorFmt("%s", longText.c_str()); });
    EXPECT_EQ(what, std::string(1023, 'z') + " => Ошибка ввода/вывода");

    EXPECT_THROW(adt::ThrowStorageError(), std::bad_alloc);
    EXPECT_EQ(whatOf([] { adt::ThrowOutOfResourcesError(); }), "Out of system resources");
}

TEST(Exceptions, DumpCarriesTheStackOfOurExceptionsOnly)
{
    adt::StringBuffer plain;
    adt::Exception::dumpStackTrace(std::runtime_error("x"), plain, "title");
    EXPECT_EQ(plain.Length(), 0);
    adt::Exception::dump(std::runtime_error("just text"), plain);
    EXPECT_EQ(plain.view(), "just text");

    adt::IOException io("disk");
    adt::IOException copy(io);
    EXPECT_EQ(copy.callStack().addresses().count(), io.callStack().addresses().count());
    adt::StringBuffer out;
    adt::Exception::dump(copy, out);
    EXPECT_EQ(out.view().rfind("disk\n\tat ", 0), 0u) << out.c_str();
    EXPECT_NE(out.view().find("Exceptions_DumpCarriesTheStackOfOurExceptionsOnly_Test::TestBody()"), std::string::npos)
        << out.c_str();

    CapturedLog log;
    adt::Exception::writeLog(io);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, adt::Err);
    EXPECT_EQ(records[0].text, std::string(out.c_str()));
}

TEST(Exceptions, DemangledNames)
{
    EXPECT_STREQ(adt::demangledName(typeid(adt::LongString).name()).c_str(), "adt::LongString");
    CapturedLog log;
    EXPECT_STREQ(adt::demangledName("not mangled").c_str(), "not mangled");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, adt::Warn);
    EXPECT_EQ(records[0].text, "unable to demangle type name not mangled");
}

namespace {

struct Node : adt::RcObject {
    explicit Node(int* destroyed, int* disposed = nullptr) : destroyed(destroyed), disposed(disposed) {}
    ~Node() override { ++*destroyed; }
    void dispose() override
    {
        if (disposed)
            ++*disposed;
        link.reset(); // how cycles are cut
    }
    int* destroyed;
    int* disposed;
    adt::SharedPtr<Node> link;
};

struct Leaf : Node {
    using Node::Node;
};

} // namespace

TEST(RcObject, SharedPointersCountAndDestroyOnce)
{
    int destroyed = 0;
    {
        auto a = adt::makeShared<Node>(&destroyed);
        EXPECT_EQ(a->refCount(), 1);
        adt::SharedPtr<Node> b = a;
        adt::SharedPtr<Node> c;
        c = b;
        c = c.get(); // assigning the held object
        EXPECT_EQ(a->refCount(), 3);
        b.reset();
        c = nullptr;
        EXPECT_EQ(a->refCount(), 1);
        auto self = adt::RcObject::makeSharedFromThis(a.get());
        EXPECT_EQ(a->refCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RcObject, OwnerDisposesWhileSharersKeepTheObject)
{
    int destroyed = 0, disposed = 0;
    adt::SharedPtr<Node> sharer;
    {
        auto owner = adt::makeOwned<Node>(&destroyed, &disposed);
        owner->link = adt::makeShared<Node>(&destroyed);
        owner->link->link = owner.share(); // a cycle
        sharer = owner.share();
    }
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(destroyed, 1); // the linked node went with the cut link
    EXPECT_EQ(sharer->refCount(), 1);
    sharer.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST(RcObject, CastFrom)
{
    int destroyed = 0;
    adt::SharedPtr<Node> node = adt::makeShared<Node>(&destroyed);
    adt::SharedPtr<Node> leafAsNode(new Leaf(&destroyed));
    adt::SharedPtr<Leaf> leaf(new Leaf(&destroyed));
    EXPECT_TRUE(leaf.castFrom(leafAsNode));
    EXPECT_EQ(leaf.get(), leafAsNode.get());
    EXPECT_EQ(destroyed, 1); // the leaf it held before
    EXPECT_FALSE(leaf.castFrom(node));
    EXPECT_EQ(leaf.get(), nullptr);
    leaf = adt::SharedPtr<Leaf>(new Leaf(&destroyed));
    EXPECT_FALSE(leaf.castFrom(adt::SharedPtr<Node>()));
    EXPECT_EQ(leaf.get(), nullptr);
    EXPECT_EQ(destroyed, 2);
}

TEST(RcObject, SoleOwnersAssignOnlyWhileEmpty)
{
    CapturedLog log;
    int destroyed = 0;
    {
        auto u = adt::makeUnique<Node>(&destroyed);
        Node spare(&destroyed);
        EXPECT_THROW(u = &spare, adt::Exception);
        u.free();
        EXPECT_EQ(destroyed, 1);
        u = new Node(&destroyed);
        adt::UniquePtr<Node> v(std::move(u));
        EXPECT_EQ(u.get(), nullptr);
        EXPECT_THROW(*u, adt::Exception);
        EXPECT_THROW(u->link, adt::Exception);
    }
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(records[0].text.rfind("ASSERT: _ptr == 0", 0), 0u);

    Node* extra = new Node(&destroyed);
    {
        adt::AutoPtr<Node> a(new Node(&destroyed));
        EXPECT_THROW(a = extra, adt::Exception);
        adt::AutoPtr<Node> b;
        b = a;
        EXPECT_EQ(a.m_ptr, nullptr);
        EXPECT_THROW(a->link, adt::Exception);
    }
    EXPECT_EQ(destroyed, 4);
    delete extra;

    adt::SharedPtr<Node> none;
    EXPECT_THROW(none->link, adt::Exception);
    adt::OwnedPtr<Node> noOwner;
    EXPECT_THROW(*noOwner, adt::Exception);
}
