// OpenSSH certificate keys, with certificates built and signed by the test.
#include "KeyTestUtil.h"

#include "putty/ppk.h"

#include <gtest/gtest.h>

using namespace keytest;
using cryptotest::bytes;
using cryptotest::pl;

namespace {

struct CertFields {
    uint32_t type = 1;
    std::vector<std::string> principals = {"alice", "bob"};
    uint64_t valid_after = 1000, valid_before = 2000;
    std::vector<std::pair<std::string, Bytes>> critical, extensions = {{"permit-pty", {}}};
    Bytes rawPrincipals;  // used instead of principals when not empty
    unsigned caflags = 0;
};

// Empty vectors have no data pointer; the sinks want one.
void putBytes(strbuf *sb, const Bytes &b)
{
    static const unsigned char none = 0;
    put_string(sb, b.empty() ? &none : b.data(), b.size());
}

Bytes stringList(const std::vector<std::string> &items)
{
    strbuf *sb = strbuf_new();
    for (auto &s : items)
        put_stringz(sb, s.c_str());
    return sbBytes(sb);
}

Bytes pairList(const std::vector<std::pair<std::string, Bytes>> &items)
{
    strbuf *sb = strbuf_new();
    for (auto &p : items) {
        put_stringz(sb, p.first.c_str());
        putBytes(sb, p.second);
    }
    return sbBytes(sb);
}

// A certificate of userkey signed by cakey, as the certificate record reads it.
Bytes makeCert(const char *cert_ssh_id, ssh_key *userkey, ssh_key *cakey, const CertFields &f)
{
    Bytes userpub = publicBlob(userkey);
    BinarySource src[1];
    BinarySource_BARE_INIT(src, userpub.data(), userpub.size());
    get_string(src);
    ptrlen fields = get_rest(src);

    strbuf *sb = strbuf_new();
    put_stringz(sb, cert_ssh_id);
    put_stringz(sb, "nonce-nonce");
    put_datapl(sb, fields);
    put_uint64(sb, 42);
    put_uint32(sb, f.type);
    put_stringz(sb, "key id");
    Bytes principals = f.rawPrincipals.empty() ? stringList(f.principals) : f.rawPrincipals;
    putBytes(sb, principals);
    put_uint64(sb, f.valid_after);
    put_uint64(sb, f.valid_before);
    Bytes crit = pairList(f.critical), ext = pairList(f.extensions);
    putBytes(sb, crit);
    putBytes(sb, ext);
    put_stringz(sb, "");
    Bytes capub = publicBlob(cakey);
    put_string(sb, capub.data(), capub.size());
    Bytes body = sbBytes(sb);

    Bytes sig = sign(cakey, body, f.caflags);
    strbuf *out = strbuf_new();
    put_data(out, body.data(), body.size());
    put_string(out, sig.data(), sig.size());
    return sbBytes(out);
}

std::string checkCert(ssh_key *k, bool host, const char *principal, uint64_t time, bool allowSha1 = true)
{
    authority_options opts = {allowSha1, true, true};
    strbuf *err = strbuf_new();
    bool ok = ssh_key_check_cert(k, host, ptrlen_from_asciz(principal), time, &opts, BinarySink_UPCAST(err));
    std::string text(err->s, err->len);
    strbuf_free(err);
    return ok ? "ok" : text;
}

class Cert : public ::testing::Test {
protected:
    void SetUp() override
    {
        userPkey.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
        caPkey.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
        userBlobs = eddsaBlobs(userPkey.get(), "ssh-ed25519");
        user = makePriv(&ssh_ecdsa_ed25519, userBlobs);
        caBlobs = eddsaBlobs(caPkey.get(), "ssh-ed25519");
        ca = makePriv(&ssh_ecdsa_ed25519, caBlobs);
    }
    Bytes cert(const CertFields &f = CertFields()) { return makeCert(certId, user.get(), ca.get(), f); }
    Key load(const Bytes &blob) { return Key(ssh_key_new_pub(&opensshcert_ssh_ecdsa_ed25519, pl(blob))); }

    const char *certId = "ssh-ed25519-cert-v01@openssh.com";
    Pkey userPkey, caPkey;
    Blobs userBlobs, caBlobs;
    Key user, ca;
};

} // namespace

TEST_F(Cert, ParsesAndWritesBack)
{
    Bytes blob = cert();
    Key k = load(blob);
    ASSERT_TRUE(k);
    EXPECT_EQ(publicBlob(k.get()), blob);
    Bytes trailing = blob;
    trailing.push_back(7);
    Key k2 = load(trailing);
    ASSERT_TRUE(k2);
    EXPECT_EQ(publicBlob(k2.get()), blob);

    EXPECT_FALSE(ssh_key_new_pub(&opensshcert_ssh_ecdsa_ed25519, pl(userBlobs.pub)));
    Key plain(ssh_key_new_pub(&ssh_ecdsa_ed25519, pl(userBlobs.pub)));
    EXPECT_TRUE(plain);
    EXPECT_FALSE(load(Bytes(blob.begin(), blob.begin() + blob.size() / 2)));

    // The key signs and verifies as its base key.
    Key priv(ssh_key_new_priv(&opensshcert_ssh_ecdsa_ed25519, pl(blob), pl(userBlobs.priv)));
    ASSERT_TRUE(priv);
    Bytes data = bytes("challenge");
    Bytes sig = sign(priv.get(), data);
    EXPECT_EQ(sig, sign(user.get(), data));
    EXPECT_TRUE(ssh_key_verify(k.get(), pl(sig), pl(data)));
    EXPECT_EQ(ssh_key_base_key(priv.get())->vt, &ssh_ecdsa_ed25519);

    // The OpenSSH private layout repeats the public key, which must agree.
    strbuf *sb = strbuf_new();
    ssh_key_openssh_blob(priv.get(), BinarySink_UPCAST(sb));
    Bytes ossh = sbBytes(sb);
    BinarySource src[1];
    BinarySource_BARE_INIT(src, ossh.data(), ossh.size());
    Key ko(ssh_key_new_priv_openssh(&opensshcert_ssh_ecdsa_ed25519, src));
    ASSERT_TRUE(ko);
    EXPECT_EQ(sign(ko.get(), data), sig);
    EXPECT_EQ(get_avail(src), 0u);
    size_t pubat = blob.size() + 4 + 4;
    ossh[pubat + 3] ^= 1;
    BinarySource_BARE_INIT(src, ossh.data(), ossh.size());
    EXPECT_FALSE(ssh_key_new_priv_openssh(&opensshcert_ssh_ecdsa_ed25519, src));
}

TEST_F(Cert, Checks)
{
    CertFields f;
    Key k = load(cert(f));
    EXPECT_EQ(checkCert(k.get(), false, "alice", 1500), "ok");
    EXPECT_EQ(checkCert(k.get(), false, "alice", 1000), "ok");
    EXPECT_EQ(checkCert(k.get(), false, "alice", 2000).substr(0, 23), "Certificate expired at ");
    EXPECT_EQ(checkCert(k.get(), false, "alice", 999).substr(0, 31), "Certificate is not valid until ");
    EXPECT_EQ(checkCert(k.get(), false, "carol", 1500),
              "Certificate's username list [\"alice\", \"bob\"] does not contain expected username \"carol\"");
    EXPECT_EQ(checkCert(k.get(), true, "alice", 1500), "Certificate type is user; expected host");

    struct {
        const char *what;
        CertFields f;
        bool host;
        const char *want;
    } cases[] = {
        {"any principal", [] { CertFields c; c.principals = {}; return c; }(), false, "ok"},
        {"host cert", [] { CertFields c; c.type = 2; return c; }(), false, "Certificate type is host; expected user"},
        {"host cert as host", [] { CertFields c; c.type = 2; c.principals = {"srv"}; return c; }(), true,
         "Certificate's hostname list [\"srv\"] does not contain expected hostname \"alice\""},
        {"critical option", [] { CertFields c; c.critical = {{"force-command", bytes("\0\0\0\2ls")}}; return c; }(),
         false, "Certificate specifies an unsupported critical option \"force-command\""},
        {"bad principals", [] { CertFields c; c.rawPrincipals = {0, 0, 0, 9, 'a'}; return c; }(), false,
         "Certificate's valid principals list is incorrectly formatted"},
        {"forever", [] { CertFields c; c.valid_after = 0; c.valid_before = ~(uint64_t)0; return c; }(), false, "ok"},
    };
    for (auto &c : cases) {
        Key kc = load(cert(c.f));
        ASSERT_TRUE(kc) << c.what;
        EXPECT_EQ(checkCert(kc.get(), c.host, "alice", 1500), c.want) << c.what;
    }

    // A tampered field breaks the signature.
    Bytes blob = cert(f);
    size_t serial_at = 4 + strlen(certId) + 4 + 11 + 4 + 32;
    blob[serial_at + 7] ^= 1;
    Key bad = load(blob);
    ASSERT_TRUE(bad);
    EXPECT_EQ(checkCert(bad.get(), false, "alice", 1500), "Certificate's signature is invalid");

    // An authority that is itself certified is refused even with a good signature.
    Bytes cacert = makeCert(certId, ca.get(), user.get(), f);
    Key cakey(ssh_key_new_priv(&opensshcert_ssh_ecdsa_ed25519, pl(cacert), pl(caBlobs.priv)));
    ASSERT_TRUE(cakey);
    Key inner = load(makeCert(certId, user.get(), cakey.get(), f));
    ASSERT_TRUE(inner);
    EXPECT_EQ(checkCert(inner.get(), false, "alice", 1500),
              "Certificate is signed with a certified key (forbidden by OpenSSH certificate specification)");
}

TEST_F(Cert, RsaRecordsAndAuthorityOptions)
{
    Pkey rsa(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", (size_t)1024));
    Blobs rb = rsaBlobs(rsa.get());
    Key rsakey = makePriv(&ssh_rsa, rb);
    Bytes blob = makeCert("ssh-rsa-cert-v01@openssh.com", rsakey.get(), ca.get(), CertFields());

    struct {
        const ssh_keyalg *alg;
        const char *signame;
    } records[] = {{&opensshcert_ssh_rsa, "ssh-rsa"},
                   {&opensshcert_ssh_rsa_sha256, "rsa-sha2-256"},
                   {&opensshcert_ssh_rsa_sha512, "rsa-sha2-512"}};
    for (auto &r : records) {
        Key k(ssh_key_new_priv(r.alg, pl(blob), pl(rb.priv)));
        ASSERT_TRUE(k) << r.signame;
        EXPECT_EQ(splitSig(sign(k.get(), bytes("x"))).first, r.signame);
        EXPECT_EQ(ssh_key_public_bits(r.alg, pl(blob)), 1024);
    }

    // An RSA authority's signature type is checked against the options.
    CertFields f;
    Bytes signedBySha1 = makeCert(certId, user.get(), rsakey.get(), f);
    Key k = load(signedBySha1);
    ASSERT_TRUE(k);
    EXPECT_EQ(checkCert(k.get(), false, "alice", 1500), "ok");
    EXPECT_EQ(checkCert(k.get(), false, "alice", 1500, false),
              "Certificate signature uses 'ssh-rsa' signature type (forbidden by user configuration)");
    f.caflags = RSA_SHA2_512_FLAG;
    Key k512 = load(makeCert(certId, user.get(), rsakey.get(), f));
    EXPECT_EQ(checkCert(k512.get(), false, "alice", 1500, false), "ok");
}

TEST_F(Cert, DescriptionComponentsAndFingerprints)
{
    CertFields f;
    f.valid_after = 0;
    f.valid_before = ~(uint64_t)0;
    Bytes blob = cert(f);
    Key k = load(blob);
    ASSERT_TRUE(k);

    seat_dialog_text *info = ssh_key_cert_info(k.get());
    std::vector<std::string> texts;
    for (size_t i = 0; i < info->nitems; i++)
        texts.push_back(info->items[i].text);
    seat_dialog_text_free(info);
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(texts[0], "Certificate type");
    EXPECT_EQ(texts[1], "user authentication key");
    EXPECT_EQ(texts[2], "Valid user names");
    EXPECT_EQ(texts[3], "alice,bob");
    EXPECT_EQ(texts[5], "forever");
    // Permissions absent from the extensions are listed as not granted.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "X11 forwarding permitted"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "PTY allocation permitted"), texts.end());

    key_components *kc = ssh_key_components(k.get());
    std::vector<std::string> names;
    for (size_t i = 0; i < kc->ncomponents; i++)
        names.push_back(kc->components[i].name);
    key_components_free(kc);
    for (const char *want : {"key_type", "cert_nonce", "cert_type", "cert_valid_principal_1", "cert_extension_0",
                             "cert_ca_key_curve_name", "cert_ca_sig"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    EXPECT_EQ(std::find(names.begin(), names.end(), "cert_valid_after_date"), names.end());

    CertFields bad;
    bad.rawPrincipals = {0, 0, 0, 9, 'a'};
    Key kb = load(cert(bad));
    kc = ssh_key_components(kb.get());
    for (size_t i = 0; i < kc->ncomponents; i++)
        EXPECT_STRNE(kc->components[i].name, "cert_valid_principal_0");
    key_components_free(kc);

    // Plain fingerprints identify the certified key; the certificate's own
    // hash is a separate type.
    char *fp = ssh2_fingerprint_blob(pl(blob), SSH_FPTYPE_SHA256);
    char *base = ssh2_fingerprint_blob(pl(userBlobs.pub), SSH_FPTYPE_SHA256);
    char *whole = ssh2_fingerprint_blob(pl(blob), SSH_FPTYPE_SHA256_CERT);
    std::string sfp(fp), sbase(base), swhole(whole);
    sfree(fp);
    sfree(base);
    sfree(whole);
    EXPECT_EQ(sfp.substr(0, strlen(certId) + 5), std::string(certId) + " 255 ");
    EXPECT_EQ(sfp.substr(sfp.find("SHA256:")), sbase.substr(sbase.find("SHA256:")));
    EXPECT_NE(swhole.substr(swhole.find("SHA256:")), sbase.substr(sbase.find("SHA256:")));
}
