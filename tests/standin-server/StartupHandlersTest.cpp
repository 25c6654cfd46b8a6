// The stand-in's start-up additions: the users file's new keys and the password policy
// content of the solution.
#include "StandinServer.h"
#include "StartupHandlers.h"
#include "Wire.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

TEST(StartupHandlersTest, UsersFileCarriesStartNodesAndTheMustChangeFlag)
{
    velt::test::TempHome home;
    const std::string path = home.file("users.ini");
    std::ofstream(path) << "[a]\npassword = x\nid = 7\nmust_change = 1\nstart_node = 12.5\nstart_script = 30\n"
                        << "[b]\npassword = y\nid = 8\n";
    standin::Users users;
    users.load(path);
    const standin::User* a = users.findById(7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "a");
    EXPECT_TRUE(a->mustChange);
    EXPECT_EQ(a->startNode, 12.5);
    EXPECT_EQ(a->startScript, 30);
    EXPECT_FALSE(users.findById(8)->mustChange);
    EXPECT_EQ(users.findById(9), nullptr);
}

TEST(StartupHandlersTest, PolicyContentOfTheDemoSolution)
{
    const std::string content = standin::passwordPolicyContent(VELT_STANDIN_SOLUTION_DIR);
    std::vector<standin::Element> elements = standin::parseElements(content);
    ASSERT_GE(elements.size(), 4u);
    EXPECT_EQ(elements[0].tag, 2);
    int32_t minimum = 0;
    std::memcpy(&minimum, elements[0].payload.data(), 4);
    EXPECT_EQ(minimum, 6);
    EXPECT_EQ(elements[1].tag, 4);
    EXPECT_EQ(elements[1].payload, std::string(1, '\x01'));
    EXPECT_TRUE(standin::passwordPolicyContent("/nonexistent").empty());
}

} // namespace
