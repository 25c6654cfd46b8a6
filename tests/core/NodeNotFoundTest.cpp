// A missing node ends a batch run with exit code 11, whether the text names the node or not.
#include "core/AsyncErrorQueue.h"
#include "core/Hooks.h"

#include <gtest/gtest.h>

namespace {

int lastCode = -1;

TEST(NodeNotFoundTest, LauncherTextAndBareTextMeet)
{
    core::hooks::setApplicationExitCode = [](int code) { lastCode = code; };
    const adt::LongString text = core::AsyncErrorQueue::nodeNotFoundText(1234.5);
    EXPECT_STREQ(text.c_str(), "Узел 1234.5 не найден");
    struct Case {
        const char* text;
        int code;
    } cases[] = {{"Узел не найден", 11},         {"Узел 1234.5 не найден", 11}, {"Узел 17 не найден", 11},
                 {"Узел abc не найден", 1},      {"Узел  не найден", 1},        {"Другая ошибка", 1},
                 {"Узел 5 не найден совсем", 1}};
    for (const Case& c : cases) {
        core::AsyncErrorQueue::setApplicationErrorCode(c.text, adt::LongString());
        EXPECT_EQ(lastCode, c.code) << c.text;
    }
    core::hooks::resetAll();
}

} // namespace
