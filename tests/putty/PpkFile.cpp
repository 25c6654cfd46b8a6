// PPK key files of versions 1 to 3, written by the test itself (with
// OpenSSL's SHA-1, HMAC and AES as the reference for the file's MAC and
// encryption), and key fingerprints.
#include "KeyTestUtil.h"

#include "putty/ppk.h"
#include "putty/ssh.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

using namespace keytest;
using cryptotest::bytes;
using cryptotest::pl;

namespace {

struct PpkFields {
    int version = 2;
    std::string alg = "ssh-ed25519";
    bool encrypt = false;
    std::string comment = "user@host";
    std::string passphrase;
    std::string kdf = "Argon2id";
    std::string memory = "64", passes = "1", lanes = "1", salt = "0123456789abcdef";
    bool privateHash = false;  // version 1 only
    std::string eol = "\n";
};

std::string base64Lines(const Bytes &b, const std::string &eol, size_t *nlines)
{
    std::string all(4 * ((b.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock((unsigned char *)all.data(), b.data(), (int)b.size());
    all.resize(n);
    std::string out;
    *nlines = 0;
    for (size_t i = 0; i < all.size(); i += 64, ++*nlines)
        out += all.substr(i, 64) + eol;
    return out;
}

Bytes sha1(const Bytes &b)
{
    Bytes out(20);
    SHA1(b.data(), b.size(), out.data());
    return out;
}

std::string hexOfBytes(const Bytes &b) { return cryptotest::hex(b); }

void putStr(Bytes &out, const Bytes &s)
{
    unsigned char len[4] = {(unsigned char)(s.size() >> 24), (unsigned char)(s.size() >> 16),
                            (unsigned char)(s.size() >> 8), (unsigned char)s.size()};
    out.insert(out.end(), len, len + 4);
    out.insert(out.end(), s.begin(), s.end());
}

// The text of a key file holding the given blobs.
std::string writePpk(const PpkFields &s, const Bytes &pub, Bytes priv)
{
    std::string eol = s.eol, enc = s.encrypt ? "aes256-cbc" : "none";
    Bytes P = bytes(s.passphrase);
    Bytes cipherkey, iv(16, 0), mackey;

    if (s.encrypt)
        priv.resize((priv.size() + 15) / 16 * 16, 0);

    if (s.version == 3 && s.encrypt) {
        Bytes salt = cryptotest::unhex(s.salt);
        strbuf *out = strbuf_new_nm();
        Argon2Flavour fl = s.kdf == "Argon2d" ? Argon2d : s.kdf == "Argon2i" ? Argon2i : Argon2id;
        bool ok = argon2(fl, std::stoul(s.memory), std::stoul(s.passes), std::stoul(s.lanes), 80, pl(P), pl(salt),
                         make_ptrlen("", 0), make_ptrlen("", 0), out);
        Bytes km(out->u, out->u + out->len);
        strbuf_free(out);
        if (ok) {
            cipherkey.assign(km.begin(), km.begin() + 32);
            iv.assign(km.begin() + 32, km.begin() + 48);
            mackey.assign(km.begin() + 48, km.end());
        }
    } else if (s.version < 3) {
        for (unsigned ctr = 0; ctr < 2; ctr++) {
            Bytes in = {0, 0, 0, (unsigned char)ctr};
            in.insert(in.end(), P.begin(), P.end());
            Bytes h = sha1(in);
            cipherkey.insert(cipherkey.end(), h.begin(), h.end());
        }
        cipherkey.resize(32);
        Bytes in = bytes("hzmxm-xdbxndl-hpp-zpqb-lwj-unk");
        in.insert(in.end(), P.begin(), P.end());
        mackey = sha1(in);
    }

    std::string mac;
    if (s.privateHash) {
        mac = hexOfBytes(sha1(priv));
    } else {
        Bytes macdata;
        if (s.version == 1) {
            macdata = priv;
        } else {
            putStr(macdata, bytes(s.alg));
            putStr(macdata, bytes(enc));
            putStr(macdata, bytes(s.comment));
            putStr(macdata, pub);
            putStr(macdata, priv);
        }
        Bytes out(32);
        unsigned outlen = 0;
        HMAC(s.version < 3 ? EVP_sha1() : EVP_sha256(), mackey.data(), (int)mackey.size(), macdata.data(),
             macdata.size(), out.data(), &outlen);
        out.resize(outlen);
        mac = hexOfBytes(out);
    }

    if (s.encrypt && !cipherkey.empty()) {
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, cipherkey.data(), iv.data());
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        Bytes out(priv.size());
        int len = 0;
        EVP_EncryptUpdate(ctx, out.data(), &len, priv.data(), (int)priv.size());
        EVP_CIPHER_CTX_free(ctx);
        priv = out;
    }

    size_t publines, privlines;
    std::string pubtext = base64Lines(pub, eol, &publines), privtext = base64Lines(priv, eol, &privlines);
    std::string t = "PuTTY-User-Key-File-" + std::to_string(s.version) + ": " + s.alg + eol;
    t += "Encryption: " + enc + eol;
    t += "Comment: " + s.comment + eol;
    t += "Public-Lines: " + std::to_string(publines) + eol + pubtext;
    if (s.version == 3 && s.encrypt) {
        t += "Key-Derivation: " + s.kdf + eol;
        t += "Argon2-Memory: " + s.memory + eol;
        t += "Argon2-Passes: " + s.passes + eol;
        t += "Argon2-Parallelism: " + s.lanes + eol;
        t += "Argon2-Salt: " + s.salt + eol;
    }
    t += "Private-Lines: " + std::to_string(privlines) + eol + privtext;
    t += (s.privateHash ? "Private-Hash: " : "Private-MAC: ") + mac + eol;
    return t;
}

struct Loaded {
    ssh2_loaded_key *key;
    std::string error;
    ~Loaded() { ssh2_loaded_key_free(key); }
};

std::unique_ptr<Loaded> load(const std::string &text, const char *passphrase = nullptr)
{
    BinarySource src[1];
    BinarySource_BARE_INIT(src, text.data(), text.size());
    const char *err = "unset";
    auto r = std::make_unique<Loaded>();
    r->key = ppk_load_s(src, passphrase, &err);
    r->error = err ? err : "";
    return r;
}

std::string replace(std::string s, const std::string &from, const std::string &to)
{
    size_t at = s.find(from);
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

// The same text with one header's value changed.
std::string setHeader(const std::string &text, const std::string &name, const std::string &value)
{
    size_t at = text.find(name + ": ");
    size_t start = at + name.size() + 2, end = text.find('\n', start);
    return text.substr(0, start) + value + text.substr(end);
}

class Ppk : public ::testing::Test {
protected:
    void SetUp() override
    {
        key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
        blobs = eddsaBlobs(key.get(), "ssh-ed25519");
    }
    std::string file(const PpkFields &s) { return writePpk(s, blobs.pub, blobs.priv); }

    Pkey key;
    Blobs blobs;
};

} // namespace

TEST_F(Ppk, VersionsAndEncryptionLoad)
{
    struct {
        int version;
        bool encrypt;
        const char *pass;
        bool privateHash;
    } cases[] = {
        {1, false, "", false}, {1, false, "", true},    {2, false, "", false}, {3, false, "", false},
        {2, true, "secret", false}, {3, true, "secret", false}, {2, true, "", false},
    };
    for (auto &c : cases) {
        PpkFields s;
        s.version = c.version;
        s.encrypt = c.encrypt;
        s.passphrase = c.pass;
        s.privateHash = c.privateHash;
        std::string text = file(s);
        auto r = load(text, *c.pass ? c.pass : nullptr);
        ASSERT_TRUE(r->key && r->key != SSH2_WRONG_PASSPHRASE) << text << r->error;
        EXPECT_EQ(r->error, "");
        EXPECT_STREQ(r->key->comment, "user@host");
        EXPECT_EQ(publicBlob(r->key->key), blobs.pub);
        Bytes data = bytes("challenge");
        EXPECT_EQ(splitSig(sign(r->key->key, data)).second, opensslSign(key.get(), nullptr, data));

        BinarySource src[1];
        BinarySource_BARE_INIT(src, text.data(), text.size());
        char *comment = nullptr;
        EXPECT_EQ(ppk_encrypted_s(src, &comment), c.encrypt);
        EXPECT_STREQ(comment, "user@host");
        sfree(comment);
    }
}

TEST_F(Ppk, AuthenticationFailures)
{
    PpkFields s;
    std::string text = file(s);
    size_t at = text.find("Private-MAC: ") + 13;
    std::string changed = text;
    changed[at] = changed[at] == '0' ? '1' : '0';
    std::string upper = text;
    for (size_t i = at; i < upper.size(); i++)
        upper[i] = (char)toupper((unsigned char)upper[i]);
    for (const std::string &t : {changed, upper}) {
        auto r = load(t);
        EXPECT_EQ(r->key, nullptr);
        EXPECT_EQ(r->error, "MAC failed");
    }

    for (int version : {2, 3}) {
        s.version = version;
        s.encrypt = true;
        s.passphrase = "right";
        std::string enc = file(s);
        auto wrong = load(enc, "wrong");
        EXPECT_EQ(wrong->key, SSH2_WRONG_PASSPHRASE);
        EXPECT_EQ(wrong->error, "wrong passphrase");
        wrong->key = nullptr;
        auto none = load(enc, nullptr);
        EXPECT_EQ(none->key, SSH2_WRONG_PASSPHRASE);
        none->key = nullptr;
    }
}

TEST_F(Ppk, MalformedFiles)
{
    PpkFields v2, v3e, v1h;
    v3e.version = 3;
    v3e.encrypt = true;
    v3e.passphrase = "pw";
    v1h.version = 1;
    v1h.privateHash = true;
    std::string f2 = file(v2), f3 = file(v3e);
    PpkFields v2h = v2;
    v2h.privateHash = true;

    struct {
        const char *what;
        std::string text;
        const char *error;
    } cases[] = {
        {"version 4", replace(f2, "File-2", "File-4"), "PuTTY key format too new"},
        {"no space", replace(f2, "File-2: ", "File-2:"), "no header line found in key file"},
        {"long name", std::string(40, 'A') + ": x\n", "no header line found in key file"},
        {"empty", "", "no header line found in key file"},
        {"other file", "Foo: bar\n", "not a PuTTY SSH-2 private key"},
        {"unknown algorithm", replace(f2, "ssh-ed25519", "ssh-ed25518"), "file format error"},
        {"bad encryption", replace(f2, "Encryption: none", "Encryption: des"), "file format error"},
        {"hash in version 2", writePpk(v2h, blobs.pub, blobs.priv), "file format error"},
        {"too many lines", setHeader(f2, "Public-Lines", "5461"), "file format error"},
        {"count with letter", setHeader(f2, "Public-Lines", "12x"), "file format error"},
        {"empty count", setHeader(f2, "Public-Lines", ""), "file format error"},
        {"no public lines", writePpk(v2, Bytes(), blobs.priv), "createkey failed"},
        {"cut inside blob", f2.substr(0, f2.find("Private-Lines") + 20), "file format error"},
        {"salt odd", replace(f3, "Argon2-Salt: 0123456789abcdef", "Argon2-Salt: 0123456789abcde"),
         "file format error"},
        {"salt not hex", replace(f3, "Argon2-Salt: 0123456789abcdef", "Argon2-Salt: 0123456789abcdeg"),
         "file format error"},
        {"no lanes", replace(f3, "Argon2-Parallelism: 1", "Argon2-Parallelism: 0"), "file format error"},
        {"memory beyond cap", replace(f3, "Argon2-Memory: 64", "Argon2-Memory: 4294967295"), "file format error"},
        {"no passes", replace(f3, "Argon2-Passes: 1", "Argon2-Passes: 0"), "file format error"},
        {"number too big", replace(f3, "Argon2-Passes: 1", "Argon2-Passes: 4294967296"), "file format error"},
        {"bad flavour", replace(f3, "Argon2id", "Argon2x"), "file format error"},
        {"missing derivation", replace(f3, "Key-Derivation", "Key-Derivatio"), "file format error"},
    };
    for (auto &c : cases) {
        bool encrypted = c.text.find("aes256-cbc") != std::string::npos;
        auto r = load(c.text, encrypted ? "pw" : nullptr);
        EXPECT_EQ(r->key, nullptr) << c.what;
        EXPECT_EQ(r->error, c.error) << c.what;
    }

    // A version-1 file may end in a plain hash; version 3 "none" has no
    // derivation lines at all.
    auto r1 = load(writePpk(v1h, blobs.pub, blobs.priv));
    EXPECT_TRUE(r1->key);
    PpkFields v3 = v2;
    v3.version = 3;
    std::string f3n = file(v3);
    EXPECT_EQ(f3n.find("Key-Derivation"), std::string::npos);
    EXPECT_TRUE(load(f3n)->key);
}

TEST_F(Ppk, BlobLinesAndLineEndings)
{
    PpkFields s;
    std::string lf = file(s);
    s.eol = "\r\n";
    std::string crlf = file(s);
    s.eol = "\n\n";
    std::string lflf = file(s);
    std::string noend = lf.substr(0, lf.size() - 1);
    for (const std::string &t : {lf, crlf, lflf, noend}) {
        auto r = load(t);
        EXPECT_TRUE(r->key) << t;
    }
    EXPECT_EQ(load(replace(lf, "Encryption: none\n", "Encryption: none\n\n\n"))->error, "file format error");

    // An empty line inside a blob adds nothing; a line of 68 or 6 characters
    // is not a blob line.
    size_t at = lf.find("Private-Lines: ");
    size_t line = lf.find('\n', at) + 1;
    std::string privline = lf.substr(line, lf.find('\n', line) - line);
    std::string twolines = replace(lf, "Private-Lines: 1\n" + privline,
                                   "Private-Lines: 2\n" + privline.substr(0, 40) + "\n\n" + privline.substr(40));
    EXPECT_TRUE(load(twolines)->key);
    EXPECT_EQ(load(replace(lf, privline, privline + std::string(68 - privline.size(), 'A')))->error,
              "file format error");
    EXPECT_EQ(load(replace(lf, privline, privline.substr(0, 6)))->error, "file format error");

    // A 40-byte encrypted blob is refused before any MAC.
    PpkFields e;
    e.encrypt = true;
    Bytes forty(40, 1);
    std::string enc = writePpk(e, blobs.pub, forty);
    std::string bad = replace(enc, enc.substr(enc.find("Private-Lines: ")), "");
    size_t n;
    bad += "Private-Lines: 1\n" + base64Lines(forty, "\n", &n) + "Private-MAC: 00\n";
    EXPECT_EQ(load(bad)->error, "file format error");
}

TEST_F(Ppk, KeysTheAlgorithmRefuses)
{
    PpkFields s;
    Bytes offcurve = blobs.pub;
    std::fill(offcurve.end() - 32, offcurve.end(), 0xff);
    auto r = load(writePpk(s, offcurve, blobs.priv));
    EXPECT_EQ(r->key, nullptr);
    EXPECT_EQ(r->error, "createkey failed");

    // An RSA file whose primes are even is refused at load.
    Pkey rsa(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", (size_t)512));
    Blobs b = rsaBlobs(rsa.get());
    s.alg = "ssh-rsa";
    Mp d = bnParam(rsa.get(), OSSL_PKEY_PARAM_RSA_D), two(mp_from_integer(2));
    Mp n = bnParam(rsa.get(), OSSL_PKEY_PARAM_RSA_N);
    Mp half(mp_rshift_fixed(n.get(), 1));
    strbuf *priv = strbuf_new();
    for (mp_int *v : {d.get(), half.get(), two.get(), two.get()})
        put_mp_ssh2(priv, v);
    auto r2 = load(writePpk(s, b.pub, sbBytes(priv)));
    EXPECT_EQ(r2->error, "createkey failed");
    auto r3 = load(writePpk(s, b.pub, b.priv));
    EXPECT_TRUE(r3->key);
}

TEST(PpkEncryptedS, ClassifiesFiles)
{
    struct {
        std::string text;
        bool encrypted;
    } cases[] = {
        {"PuTTY-User-Key-File-2: ssh-rsa\nEncryption: aes256-cbc\nComment: c\n", true},
        {"PuTTY-User-Key-File-3: ssh-rsa\nEncryption: none\nComment: c\n", false},
        {"PuTTY-User-Key-File-3: ssh-rsa\nEncryption: rot13\nComment: c\n", false},
        {"-----BEGIN OPENSSH PRIVATE KEY-----\n", false},
        {"PuTTY-User-Key-File-2: ssh-rsa\nEncryption: aes256-cbc\nPublic-Lines: 1\n", true},
        {"PuTTY-User-Key-File-2: ssh-rsa\nEncryption: none\nPublic-Lines: 1\n", true},
    };
    for (auto &c : cases) {
        BinarySource src[1];
        BinarySource_BARE_INIT(src, c.text.data(), c.text.size());
        EXPECT_EQ(ppk_encrypted_s(src, nullptr), c.encrypted) << c.text;
    }
}

TEST(Fingerprint, Formats)
{
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    Blobs b = eddsaBlobs(key.get(), "ssh-ed25519");
    Key k(ssh_key_new_pub(&ssh_ecdsa_ed25519, pl(b.pub)));

    unsigned char sha[32], md5[16];
    SHA256(b.pub.data(), b.pub.size(), sha);
    EVP_Digest(b.pub.data(), b.pub.size(), md5, nullptr, EVP_md5(), nullptr);
    std::string b64(45, '\0');
    b64.resize(EVP_EncodeBlock((unsigned char *)b64.data(), sha, 32) - 1);
    std::string md5hex;
    for (int i = 0; i < 16; i++) {
        char two[4];
        snprintf(two, sizeof(two), i ? ":%02x" : "%02x", md5[i]);
        md5hex += two;
    }

    auto fp = [](char *s) {
        std::string r(s);
        sfree(s);
        return r;
    };
    EXPECT_EQ(fp(ssh2_fingerprint(k.get(), SSH_FPTYPE_SHA256)), "ssh-ed25519 255 SHA256:" + b64);
    EXPECT_EQ(fp(ssh2_fingerprint(k.get(), SSH_FPTYPE_MD5)), "ssh-ed25519 255 " + md5hex);

    Bytes other = b.pub;
    other[4 + 4] = 'X';
    std::string unknown = fp(ssh2_fingerprint_blob(pl(other), SSH_FPTYPE_SHA256));
    EXPECT_EQ(unknown.substr(0, 12), "ssh-Xd25519 ");
    EXPECT_EQ(unknown.size(), 12u + 7 + 43);
    Bytes tiny = {0, 0, 9};
    EXPECT_EQ(fp(ssh2_fingerprint_blob(pl(tiny), SSH_FPTYPE_MD5)).size(), 47u);
}
