// The authentication clients without a Kerberos realm: principal parsing, the refusing
// client, the token frame and the failures GSS-API reports.
#include "common/auth_gss_krb_client.h"

#include "support/TempHome.h"

#include "adt/adt_exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

TEST(Authentication, PrincipalsAndTargets)
{
    struct Case {
        const char* text;
        const char* service;
        const char* host;
        const char* realm;
        const char* target;
    };
    for (Case c : {Case{"HTTP/srv.example@EXAMPLE", "HTTP", "srv.example", "EXAMPLE", "HTTP@srv.example"},
                   Case{"HTTP/srv.example", "HTTP", "srv.example", "", "HTTP@srv.example"},
                   Case{"velt@srv", "velt", "srv", "", "velt@srv"}, Case{"velt", "velt", "", "", "velt"},
                   Case{"a/b@R1@R2", "a", "b", "R1@R2", "a@b"}, Case{"", "", "", "", ""}}) {
        adt::LongString service("x"), host("x"), realm("x");
        parseAuthenticationService(c.text, service, host, realm);
        EXPECT_STREQ(service.c_str(), c.service);
        EXPECT_STREQ(host.c_str(), c.host);
        EXPECT_STREQ(realm.c_str(), c.realm);
        GssKerberosClient client;
        client.service(c.text);
        EXPECT_STREQ(client.target().c_str(), c.target);
    }
    adt::LongString s("x"), h("x"), r("x");
    parseAuthenticationService(nullptr, s, h, r);
    EXPECT_TRUE(s.IsEmpty() && h.IsEmpty() && r.IsEmpty());
}

TEST(Authentication, FactoryAndTheRefusingClient)
{
    for (int type : {0, 2}) {
        std::unique_ptr<AuthenticationClient> c(createAuthenticationClient(static_cast<AuthenticationType>(type)));
        EXPECT_NE(dynamic_cast<GssKerberosClient*>(c.get()), nullptr);
    }
    std::unique_ptr<AuthenticationClient> c(createAuthenticationClient(AUTHENTICATION_NTLM));
    try {
        c->service("x");
        FAIL();
    } catch (const adt::DetailedException& e) {
        EXPECT_STREQ(e.Text().c_str(), S_BAD_LOGIN);
    }
    EXPECT_FALSE(c->isProcessing());

    // A token before any login has no credential to work with.
    GssKerberosClient k;
    adt::MemoryTaggedWriter w;
    try {
        k.process(w);
        FAIL();
    } catch (const adt::DetailedException& e) {
        EXPECT_STREQ(e.Text().c_str(), S_BAD_CREDENTIAL);
    }
    EXPECT_TRUE(w.IsEmpty());
}

class Kerberos : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(home.file("krb5.conf")) << "[libdefaults]\n dns_lookup_kdc = false\n dns_lookup_realm = false\n";
        setenv("KRB5_CONFIG", home.file("krb5.conf").c_str(), 1);
        setenv("KRB5CCNAME", ("FILE:" + home.file("no-ccache")).c_str(), 1);
    }
    velt::test::TempHome home;
};

TEST_F(Kerberos, FailuresCarryTheStepAndTheFirstError)
{
    GssKerberosClient password;
    password.service("velt/srv.example@EXAMPLE.TEST");
    try {
        password.login("nobody@EXAMPLE.TEST", "", "wrong");
        FAIL();
    } catch (const adt::Exception& e) {
        std::string text = e.what();
        EXPECT_EQ(text.rfind("Cannot get user credentional\n", 0), 0u) << text;
        EXPECT_NE(text.find("GSS-API error ["), std::string::npos) << text;
    }

    GssKerberosClient sso;
    sso.service("velt/srv.example@EXAMPLE.TEST");
    sso.sso("", "");
    adt::MemoryTaggedWriter w;
    std::string first;
    try {
        sso.process(w);
        FAIL();
    } catch (const adt::Exception& e) {
        first = e.what();
        EXPECT_EQ(first.rfind("Cannot negotiate with server\n", 0), 0u) << first;
        EXPECT_NE(first.find("gss_init_sec_context"), std::string::npos) << first;
    }
    EXPECT_TRUE(w.IsEmpty());
    // The recorded error stays: the next step raises it again with the same statuses
    // (the call context is gone with the call).
    adt::MemoryBuffer token;
    token.Assign("x", 1);
    try {
        sso.read(std::move(token));
        FAIL();
    } catch (const adt::Exception& e) {
        std::string again = e.what();
        EXPECT_EQ(again.substr(0, again.find("\n\n")), first.substr(0, first.find("\n\n")));
        EXPECT_NE(again.find("GSS_S_NO_CRED"), std::string::npos);
    }
}
