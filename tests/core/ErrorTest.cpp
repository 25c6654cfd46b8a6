#include "core/AsyncErrorQueue.h"
#include "core/Error.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

std::string s(const adt::LongString& t)
{
    return t.c_str();
}

} // namespace

TEST(Error, FromExceptions)
{
    core::Error oom{std::bad_alloc()};
    EXPECT_EQ(s(oom.text()), "Недостаточно памяти для выполнения операции");
    EXPECT_EQ(s(oom.detail()), "");

    // No extra text and no detailing: the detail is the stack dump alone.
    adt::DetailedException bare("t", "");
    core::Error e(bare);
    EXPECT_EQ(s(e.text()), "t");
    EXPECT_EQ(s(e.detail()).rfind("Callstack:", 0), 0u);

    adt::DetailedException full("text", "extra", "details");
    core::Error f(static_cast<const std::exception&>(full));
    EXPECT_EQ(s(f.text()), "text");
    EXPECT_EQ(s(f.detail()).rfind("extra\ndetails\nCallstack:", 0), 0u);

    std::runtime_error plain("plain");
    core::Error p(plain);
    EXPECT_EQ(s(p.text()), "plain");
    EXPECT_EQ(s(p.detail()), "");

    ScriptException se("msg", "det");
    se.secondText = "second";
    core::Error fromScript(se);
    EXPECT_EQ(s(fromScript.text()), "msg");
    EXPECT_EQ(s(fromScript.detail()), "second\ndet");
}

TEST(Error, Merging)
{
    core::Error a("a", "d");
    a.add(core::Error("b", "c"));
    EXPECT_EQ(s(a.text()), "a");
    EXPECT_EQ(s(a.detail()), "d\nb\nc");

    core::Error empty;
    empty.add(core::Error("x", "y"));
    EXPECT_EQ(s(empty.text()), "x");
    EXPECT_EQ(s(empty.detail()), "y");
    empty.add(core::Error());
    EXPECT_EQ(s(empty.detail()), "y");
}

TEST(Error, ThrowingAndShowing)
{
    EXPECT_NO_THROW(core::Error().throwExceptionIfNeeded());
    EXPECT_THROW(core::Error("t").throwExceptionIfNeeded(), adt::Exception);
    try {
        core::Error("", "detail").throwExceptionIfNeeded();
        FAIL();
    } catch (const adt::DetailedException& e) {
        EXPECT_EQ(s(e.Text()), "");
        EXPECT_EQ(s(e.Detailing()), "detail");
    }

    core::globalAsyncErrors.clear();
    core::Error().show();
    EXPECT_TRUE(core::globalAsyncErrors.isEmpty());
    core::Error("shown", "why").show();
    ASSERT_EQ(core::globalAsyncErrors.entries().count(), 1u);
    EXPECT_EQ(s(core::globalAsyncErrors.entries()[0].detail), "why");
    core::globalAsyncErrors.clear();
}

TEST(Error, ImplAndDetailText)
{
    adt::OwnedPtr<core::IError> e = core::ErrorImpl::create(adt::LongString("t"), adt::LongString("d"));
    EXPECT_STREQ(e->what(), "t");
    EXPECT_STREQ(e->getText(), "t");
    EXPECT_EQ(e->getExtraText(), nullptr);
    EXPECT_STREQ(e->getDetailing(), "d");

    EXPECT_EQ(s(core::e2detail(adt::DetailedException("t", "x", "y"))), "x\ny");
    EXPECT_EQ(s(core::e2detail(adt::DetailedException("t", "x", ""))), "x");
    EXPECT_EQ(s(core::e2detail(adt::DetailedException("t", "", "y"))), "y");
}
