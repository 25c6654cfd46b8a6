// Throughput of the system's own primitives next to OpenSSL in the same run.
// OpenSSL is measured as it is and, in a child run of this program, with its
// hardware AES switched off (OPENSSL_ia32cap), which is the fair peer of a
// software AES.
#include "putty/crypto/aes.h"
#include "putty/ssh.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t kBuf = 16384;

void ownCipher(benchmark::State &state, const cipher_vtable *alg, bool encrypt)
{
    std::vector<unsigned char> key(alg->padded_key_bytes, 0x42), iv(16, 0x17), buf(kBuf, 0x5A);
    cipher_object *c = ssh_cipher_new(alg);
    ssh_cipher_setkey(c, key.data());
    ssh_cipher_setiv(c, iv.data());
    for (auto _ : state) {
        if (encrypt)
            ssh_cipher_encrypt(c, buf.data(), (int)buf.size());
        else
            ssh_cipher_decrypt(c, buf.data(), (int)buf.size());
        benchmark::DoNotOptimize(buf.data());
    }
    ssh_cipher_free(c);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBuf);
}

// The same without the wide bulk forms: the four-block 64-bit core alone.
void ownCipherNarrow(benchmark::State &state, const cipher_vtable *alg, bool encrypt)
{
    aes_wide_limit_blocks(0);
    ownCipher(state, alg, encrypt);
    aes_wide_limit_blocks(32);
}

// CBC encryption with the serial core capped at a given form (see aes.h).
void ownCipherSerialForm(benchmark::State &state, const cipher_vtable *alg, unsigned form)
{
    aes_serial_limit_form(form);
    ownCipher(state, alg, true);
    aes_serial_limit_form(2);
}

void ownHash(benchmark::State &state, const ssh_hashalg *alg)
{
    std::vector<unsigned char> buf(kBuf, 0x5A), out(alg->hlen);
    for (auto _ : state) {
        hash_simple(alg, make_ptrlen(buf.data(), buf.size()), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBuf);
}

// One SSH packet's worth of ChaCha20-Poly1305: length, payload and tag.
void ownChaCha(benchmark::State &state)
{
    std::vector<unsigned char> key(64, 0x42), buf(kBuf, 0x5A);
    unsigned char tag[16];
    cipher_object *c = ssh_cipher_new(&ssh2_chacha20_poly1305);
    ssh2_mac *m = ssh2_mac_new(ssh2_chacha20_poly1305.required_mac, c);
    ssh_cipher_setkey(c, key.data());
    uint32_t seq = 0;
    for (auto _ : state) {
        ssh_cipher_encrypt_length(c, buf.data(), 4, seq);
        ssh_cipher_encrypt(c, buf.data() + 4, (int)buf.size() - 4);
        ssh2_mac_start(m);
        put_uint32(m, seq);
        put_data(m, buf.data(), buf.size());
        ssh2_mac_genresult(m, tag);
        benchmark::DoNotOptimize(tag);
        seq++;
    }
    ssh2_mac_free(m);
    ssh_cipher_free(c);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBuf);
}

void opensslCipher(benchmark::State &state, const EVP_CIPHER *(*cipher)(), bool encrypt)
{
    std::vector<unsigned char> key(32, 0x42), iv(16, 0x17), buf(kBuf, 0x5A), out(kBuf + 32);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher(), nullptr, key.data(), iv.data(), encrypt);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int len;
    for (auto _ : state) {
        EVP_CipherUpdate(ctx, out.data(), &len, buf.data(), (int)buf.size());
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBuf);
}

void opensslHash(benchmark::State &state, const EVP_MD *(*md)())
{
    std::vector<unsigned char> buf(kBuf, 0x5A);
    unsigned char out[64];
    unsigned len;
    for (auto _ : state) {
        EVP_Digest(buf.data(), buf.size(), out, &len, md(), nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBuf);
}

void opensslChaCha(benchmark::State &state)
{
    std::vector<unsigned char> key(32, 0x42), nonce(12, 0), buf(kBuf, 0x5A), out(kBuf + 16);
    unsigned char tag[16];
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int len;
    for (auto _ : state) {
        EVP_EncryptInit_ex(ctx, EVP_chacha20_poly1305(), nullptr, key.data(), nonce.data());
        EVP_EncryptUpdate(ctx, nullptr, &len, buf.data(), 4);
        EVP_EncryptUpdate(ctx, out.data(), &len, buf.data() + 4, (int)buf.size() - 4);
        EVP_EncryptFinal_ex(ctx, out.data(), &len);
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, 16, tag);
        benchmark::DoNotOptimize(tag);
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBuf);
}

const char *kNoAesNi = "~0x200000200000000";

void registerAll(bool child)
{
    std::string peer = child ? "OpenSSL_noAESNI/" : "OpenSSL/";
    if (!child) {
        benchmark::RegisterBenchmark("Own/AES-256-CBC-encrypt", ownCipher, &ssh_aes256_cbc, true);
        benchmark::RegisterBenchmark("Own/AES-256-CBC-encrypt-avx2", ownCipherSerialForm, &ssh_aes256_cbc, 1u);
        benchmark::RegisterBenchmark("Own/AES-256-CBC-encrypt-scalar", ownCipherSerialForm, &ssh_aes256_cbc, 0u);
        benchmark::RegisterBenchmark("Own/AES-256-CBC-decrypt", ownCipher, &ssh_aes256_cbc, false);
        benchmark::RegisterBenchmark("Own/AES-256-SDCTR", ownCipher, &ssh_aes256_sdctr, true);
        benchmark::RegisterBenchmark("Own/AES-256-CBC-decrypt-4block", ownCipherNarrow, &ssh_aes256_cbc, false);
        benchmark::RegisterBenchmark("Own/AES-256-SDCTR-4block", ownCipherNarrow, &ssh_aes256_sdctr, true);
        benchmark::RegisterBenchmark("Own/SHA-256", ownHash, &ssh_sha256);
        benchmark::RegisterBenchmark("Own/SHA-256-portable", ownHash, &ssh_sha256_sw);
        benchmark::RegisterBenchmark("Own/SHA-512", ownHash, &ssh_sha512);
        benchmark::RegisterBenchmark("Own/ChaCha20-Poly1305", ownChaCha);
    }
    benchmark::RegisterBenchmark((peer + "AES-256-CBC-encrypt").c_str(), opensslCipher, EVP_aes_256_cbc, true);
    benchmark::RegisterBenchmark((peer + "AES-256-CBC-decrypt").c_str(), opensslCipher, EVP_aes_256_cbc, false);
    benchmark::RegisterBenchmark((peer + "AES-256-CTR").c_str(), opensslCipher, EVP_aes_256_ctr, true);
    if (!child) {
        benchmark::RegisterBenchmark((peer + "SHA-256").c_str(), opensslHash, EVP_sha256);
        benchmark::RegisterBenchmark((peer + "SHA-512").c_str(), opensslHash, EVP_sha512);
        benchmark::RegisterBenchmark((peer + "ChaCha20-Poly1305").c_str(), opensslChaCha);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const char *cap = getenv("OPENSSL_ia32cap");
    bool child = cap && std::string(cap) == kNoAesNi;
    registerAll(child);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!child) {
        fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            setenv("OPENSSL_ia32cap", kNoAesNi, 1);
            execv("/proc/self/exe", argv);
            _exit(127);
        }
        int status = 0;
        if (pid > 0)
            waitpid(pid, &status, 0);
    }
    return 0;
}
