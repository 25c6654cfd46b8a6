#include "common/ZipCryptoStream.h"

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "common/mz_crypt.h"

#include <cstring>
#include <openssl/crypto.h>

namespace zip {

namespace {

constexpr int kKeySize = 32;
constexpr int kIterations = 1000;

} // namespace

CryptoStream::CryptoStream(const adt::LongString& password, bool writeMode)
    : _password(password), _writeMode(writeMode)
{
    ADT_ASSERT(!password.IsEmpty());
    _aes = mz_crypt_aes_create();
    _hmac = mz_crypt_hmac_create();
    if (!_aes || !_hmac) {
        mz_crypt_aes_delete(&_aes);
        mz_crypt_hmac_delete(&_hmac);
        adt::ThrowStorageError();
    }
}

CryptoStream::~CryptoStream()
{
    if (_open && _writeMode) {
        try {
            Flush();
        } catch (...) {
            // a destructor never throws; the archive is incomplete anyway
        }
    }
    OPENSSL_cleanse(_keystream, sizeof _keystream);
    mz_crypt_aes_delete(&_aes);
    mz_crypt_hmac_delete(&_hmac);
}

void CryptoStream::SetBase(adt::InputStream& base)
{
    ADT_ASSERT(!_writeMode);
    _base = &base;
}

void CryptoStream::SetBase(adt::OutputStream& base)
{
    ADT_ASSERT(_writeMode);
    _base = &base;
}

void CryptoStream::SetMaxTotalIn(unsigned int limit)
{
    ADT_ASSERT(!_writeMode);
    _maxTotalIn = limit;
}

void CryptoStream::readExactly(void* dst, unsigned n, const char* error)
{
    auto* in = static_cast<adt::InputStream*>(_base);
    auto* p = static_cast<uint8_t*>(dst);
    unsigned got = 0;
    while (got < n) {
        unsigned r = in->Read(p + got, n - got);
        if (r == 0)
            throw adt::Exception(error);
        got += r;
    }
    _totalIn += n;
}

void CryptoStream::Open()
{
    if (_open)
        return;
    ADT_ASSERT(_base);
    uint8_t salt[kSaltSize];
    if (_writeMode) {
        if (mz_crypt_rand(salt, kSaltSize) != static_cast<int32_t>(kSaltSize))
            throw adt::Exception("Zip: не удалось получить случайные данные");
    } else {
        _totalIn = 0;
        // A short salt is a damaged archive, not a broken contract.
        readExactly(salt, kSaltSize, "Zip: архив повреждён (не удалось прочитать заголовок шифрования)");
    }
    uint8_t keys[2 * kKeySize + kVerifierSize];
    if (mz_crypt_pbkdf2(reinterpret_cast<const uint8_t*>(_password.c_str()), _password.Length(), salt, kSaltSize,
                        kIterations, keys, sizeof keys) != 0 ||
        mz_crypt_aes_set_encrypt_key(_aes, keys, kKeySize) != 0 ||
        (mz_crypt_hmac_set_algorithm(_hmac, MZ_HASH_SHA1), mz_crypt_hmac_init(_hmac, keys + kKeySize, kKeySize) != 0)) {
        OPENSSL_cleanse(keys, sizeof keys);
        throw adt::Exception("Zip: ошибка инициализации шифрования");
    }
    memset(_counter, 0, sizeof _counter);
    _blockPos = 16;
    if (_writeMode) {
        _totalOut = 0;
        auto* out = static_cast<adt::OutputStream*>(_base);
        out->Write(salt, kSaltSize);
        out->Write(keys + 2 * kKeySize, kVerifierSize);
        _totalOut = kSaltSize + kVerifierSize;
    } else {
        uint8_t verifier[kVerifierSize];
        readExactly(verifier, kVerifierSize, "Zip: архив повреждён (не удалось прочитать заголовок шифрования)");
        if (CRYPTO_memcmp(verifier, keys + 2 * kKeySize, kVerifierSize) != 0) {
            OPENSSL_cleanse(keys, sizeof keys);
            throw adt::Exception("Zip: неверный пароль");
        }
    }
    OPENSSL_cleanse(keys, sizeof keys);
    _open = true;
}

void CryptoStream::crypt(uint8_t* data, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) {
        if (_blockPos == 16) {
            // The first eight bytes count up as one little-endian number.
            for (int k = 0; k < 8 && ++_counter[k] == 0; ++k) {
            }
            memcpy(_keystream, _counter, 16);
            mz_crypt_aes_encrypt(_aes, _keystream, 16);
            _blockPos = 0;
        }
        data[i] ^= _keystream[_blockPos++];
    }
}

void CryptoStream::Write(const void* data, unsigned int n)
{
    ADT_ASSERT(_open && _writeMode);
    auto* src = static_cast<const uint8_t*>(data);
    auto* out = static_cast<adt::OutputStream*>(_base);
    while (n) {
        unsigned piece = n < sizeof _buffer ? n : static_cast<unsigned>(sizeof _buffer);
        memcpy(_buffer, src, piece);
        crypt(_buffer, piece);
        mz_crypt_hmac_update(_hmac, _buffer, static_cast<int32_t>(piece));
        out->Write(_buffer, piece);
        _totalOut += piece;
        src += piece;
        n -= piece;
    }
}

unsigned int CryptoStream::Read(void* dst, unsigned int n)
{
    ADT_ASSERT(_open && !_writeMode);
    uint64_t room = _maxTotalIn > _totalIn + kMacSize ? _maxTotalIn - _totalIn - kMacSize : 0;
    if (n > room)
        n = static_cast<unsigned>(room);
    if (n == 0)
        return 0;
    auto* p = static_cast<uint8_t*>(dst);
    unsigned got = static_cast<adt::InputStream*>(_base)->Read(p, n);
    mz_crypt_hmac_update(_hmac, p, static_cast<int32_t>(got));
    crypt(p, got);
    _totalIn += got;
    return got;
}

void CryptoStream::close()
{
    _open = false;
    OPENSSL_cleanse(_keystream, sizeof _keystream);
}

void CryptoStream::Flush()
{
    if (!_open)
        return;
    uint8_t mac[20];
    if (_writeMode) {
        close();
        mz_crypt_hmac_end(_hmac, mac, sizeof mac);
        static_cast<adt::OutputStream*>(_base)->Write(mac, kMacSize);
        _totalOut += kMacSize;
        return;
    }
    // Data the reader left unread still belongs under the code.
    while (_totalIn + kMacSize < _maxTotalIn) {
        unsigned n = Read(_buffer, sizeof _buffer);
        if (n == 0)
            break;
    }
    close();
    mz_crypt_hmac_end(_hmac, mac, sizeof mac);
    uint8_t stored[kMacSize];
    readExactly(stored, kMacSize, "Zip: архив повреждён (не удалось прочитать HMAC)");
    if (CRYPTO_memcmp(stored, mac, kMacSize) != 0)
        throw adt::Exception("Zip: архив повреждён (неверный HMAC)");
}

} // namespace zip
