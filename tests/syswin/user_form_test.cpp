// The password policy: the login values, the runtime settings over them, and each rule of
// the validator.
#include "syswin/user_form.h"

#include "net/ServerConnection.h"

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"

#include <gtest/gtest.h>

#include "support/HookGuard.h"

#include <string>

namespace {

struct LoginPolicy {
    bool different, complex;
    int32_t min, admin, service;
};

class PasswordRulesTest : public ::testing::Test {
protected:
    velt::test::HookGuard hooks_; // first: restores after the other members are gone
    void SetUp() override { setLogin({false, false, 0, 0, 0}); }
    void TearDown() override
    {
        setLogin({false, false, 0, 0, 0});
        gui::serverPropsHooks() = saved;
        settings.Clear();
        settingsState = 2;
    }
    static void setLogin(const LoginPolicy& p)
    {
        serverAuthPasswordDifferent = p.different;
        serverAuthPasswordComplex = p.complex;
        serverAuthPasswordMinLength = p.min;
        serverAuthPasswordAdminLength = p.admin;
        serverAuthPasswordServiceLength = p.service;
    }
    static int serveSettings(double id, adt::MemoryBuffer& out)
    {
        EXPECT_EQ(id, 2.0);
        if (settingsState == 0)
            out.Assign(settings.Data(), settings.Size());
        return settingsState;
    }
    void useSettings(int state)
    {
        settingsState = state;
        gui::serverPropsHooks().runtimeContent = serveSettings;
    }
    // Empty when accepted, else the message.
    static std::string check(gui::ServerProps& sp, const char* login, const char* password, bool admin = false)
    {
        try {
            gui::PasswordValidator(sp).validate(login, admin, false, password);
            return std::string();
        } catch (const adt::Exception& e) {
            return e.what();
        }
    }

    gui::ServerPropsHooks saved = gui::serverPropsHooks();
    static inline adt::MemoryBuffer settings;
    static inline int settingsState = 2;
};

adt::MemoryBuffer policy(int32_t min, uint8_t flags, const char* salt, int32_t admin)
{
    adt::MemoryBuffer out;
    adt::TaggedBufferWriter w(out);
    w.PutRaw(2, &min, 4);
    w.PutRaw(12, "skip", 4);
    w.PutRaw(4, &flags, 1);
    w.PutAnsiUtf8(9, salt);
    w.PutRaw(34, &admin, 4);
    w.Flush();
    return out;
}

TEST_F(PasswordRulesTest, SettingsAddToTheLoginValues)
{
    setLogin({false, false, 6, 3, 0});
    settings = policy(10, 3, "SALT", 12);
    useSettings(1);
    gui::ServerProps sp;
    EXPECT_EQ(sp.ready(), 1) << "still being fetched";
    EXPECT_FALSE(sp.initialized());
    useSettings(0);
    EXPECT_EQ(sp.ready(), 0);
    EXPECT_EQ(sp.minLength, 6) << "element 2 counts only when the login gave 0 or less";
    EXPECT_EQ(sp.adminMinLength, 6) << "raised to the ordinary minimum";
    EXPECT_EQ(sp.serviceMinLength, 6);
    EXPECT_EQ(sp.flags, gui::ServerProps::MustDiffer | gui::ServerProps::Complex);
    EXPECT_STREQ(sp.salt.c_str(), "SALT");
    EXPECT_EQ(sp.limit(true, true), 6);

    setLogin({false, false, 0, 0, 0});
    gui::ServerProps fresh;
    EXPECT_EQ(fresh.ready(), 0);
    EXPECT_EQ(fresh.minLength, 10);
    EXPECT_EQ(fresh.limit(true, false), 12);
}

TEST_F(PasswordRulesTest, MissingOrDamagedSettingsKeepTheLoginValues)
{
    setLogin({true, false, 4, 0, 0});
    gui::ServerProps none;
    EXPECT_EQ(none.ready(), 0);
    EXPECT_EQ(none.minLength, 4);
    EXPECT_EQ(none.flags, gui::ServerProps::MustDiffer);

    setLogin({false, false, 0, 0, 0});
    settings = policy(9, 2, "x", 0);
    settings.SetSize(settings.Size() - 3); // cut inside the last element
    useSettings(0);
    gui::ServerProps damaged;
    EXPECT_EQ(damaged.ready(), 0);
    EXPECT_EQ(damaged.minLength, 9);
    EXPECT_TRUE(damaged.flags & gui::ServerProps::Complex);
}

TEST_F(PasswordRulesTest, LengthCountsCharactersNotBytes)
{
    setLogin({false, false, 8, 10, 0});
    gui::ServerProps sp;
    ASSERT_EQ(sp.ready(), 0);
    EXPECT_EQ(check(sp, "u", "abcdefg"), "Длина пароля должна быть не менее 8 символов");
    EXPECT_EQ(check(sp, "u", "abcdefgh"), "");
    EXPECT_EQ(check(sp, "u", "абвгдежз"), "");
    EXPECT_NE(check(sp, "u", "абвг"), "");
    EXPECT_EQ(check(sp, "u", "abcdefgh", true), "Длина пароля должна быть не менее 10 символов");

    setLogin({false, false, 0, 0, 0});
    gui::ServerProps open;
    ASSERT_EQ(open.ready(), 0);
    EXPECT_EQ(check(open, "u", "a"), "") << "complexity off and no minimum";
}

TEST_F(PasswordRulesTest, ComplexityRules)
{
    setLogin({false, true, 0, 0, 0});
    gui::ServerProps sp;
    ASSERT_EQ(sp.ready(), 0);
    const std::string login = "Пароль не должен содержать имени пользователя";
    const std::string keys = "Не допускается использование трех и более смежных символов клавиатуры";
    const std::string equal = "Не допускается использование трех и более идущих подряд одинаковых символов";
    const std::string classes = "Пароль должен состоять из набора букв разных регистров, цифр, специальных символов";
    struct Case {
        const char* password;
        std::string expected;
    } cases[] = {
        {"x9!Ivanov#", login},
        {"X9!ivanov#", ""},                // another letter case passes the login rule
        {"Zq1!asd-", keys},               // three neighbours of one row
        {"Zq1!Asd-", ""},                 // an upper-case Latin letter maps to no key
        {"Zq1!a_sd", ""},                 // a character between them breaks the run
        {"Zq1!dsa-", ""},                 // right to left
        {"Zq1!фыв-", keys},               // Russian letters on neighbouring keys
        {"Zq1!aaa-", equal},
        {"Zq1!Aaa-", ""},
        {"Я1!ж5Ъъ", classes},             // Cyrillic letters mark no class
        {"Zq1mK9pL", classes},            // no special character
        {"", classes},
        {"Zq1!mK9p", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(sp, "Ivanov", c.password), c.expected) << c.password;
    EXPECT_EQ(check(sp, "", "Zq1!mK9p"), login) << "an empty login counts as contained";
}

TEST_F(PasswordRulesTest, KeyboardMap)
{
    EXPECT_EQ(gui::PasswordValidator::getQwerty("q", 1), 'q');
    EXPECT_EQ(gui::PasswordValidator::getQwerty("Q", 1), 0);
    EXPECT_EQ(gui::PasswordValidator::getQwerty("!", 1), 0);
    EXPECT_EQ(gui::PasswordValidator::getQwerty("\\", 1), '\\');
    EXPECT_EQ(gui::PasswordValidator::getQwerty("Ё", 2), '`');
    EXPECT_EQ(gui::PasswordValidator::getQwerty("№", 3), '3');
    EXPECT_EQ(gui::PasswordValidator::getQwerty("Ю", 2), '.');
    EXPECT_FALSE(gui::PasswordValidator::isAdjacentKeyboardSymbols("=-\\"));
    EXPECT_TRUE(gui::PasswordValidator::isAdjacentKeyboardSymbols("-=\\"));
}

} // namespace
