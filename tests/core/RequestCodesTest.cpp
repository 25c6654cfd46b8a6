#include "core/RequestCodes.h"

#include <gtest/gtest.h>

TEST(RequestCodes, Hints)
{
    EXPECT_STREQ(core::getRequestHint(558), "GetTickets\nОткрытие узлов по http-ссылке: билеты");
    EXPECT_STREQ(core::getRequestHint(9001), "Метка\n(клиент)");
    EXPECT_STREQ(core::getRequestHint(1), "GetNodeInfo\nПолучение атрибутов узла");
    EXPECT_EQ(core::getRequestHint(12), nullptr);
    EXPECT_EQ(core::getRequestHint(571), nullptr);
}
