#pragma once
// Encryption of one ZIP entry at a time after WinZip AES (AE-2, AES-256):
// salt and password verifier before the data, AES in counter mode over it,
// ten bytes of HMAC-SHA1 after it. One stream serves every entry of an
// archive and is opened and finished around each.
#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

#include <cstdint>

namespace zip {

class CryptoStream : public adt::OutputStream, public adt::InputStream {
public:
    static constexpr unsigned kSaltSize = 16;
    static constexpr unsigned kVerifierSize = 2;
    static constexpr unsigned kMacSize = 10;
    static constexpr unsigned kOverhead = kSaltSize + kVerifierSize + kMacSize;

    CryptoStream(const adt::LongString& password, bool writeMode);
    ~CryptoStream() override;
    CryptoStream(const CryptoStream&) = delete;
    CryptoStream& operator=(const CryptoStream&) = delete;

    void SetBase(adt::InputStream& base);
    void SetBase(adt::OutputStream& base);
    void SetMaxTotalIn(unsigned int limit);
    void Open();
    void Write(const void* data, unsigned int n) override;
    unsigned int Read(void* dst, unsigned int n) override;
    void Flush() override;
    // Closes an open stream without reading or checking the authentication code, so that
    // it can be opened for the next entry after a failed one.
    void abandon() { close(); }

    bool isOpen() const { return _open; }
    uint32_t totalIn() const { return _totalIn; }
    uint32_t totalOut() const { return _totalOut; }

private:
    void crypt(uint8_t* data, unsigned n);
    void readExactly(void* dst, unsigned n, const char* error);
    void close();

    adt::LongString _password;
    void* _base = nullptr;
    void* _aes = nullptr;
    void* _hmac = nullptr;
    unsigned _blockPos = 16;
    uint32_t _totalIn = 0;
    uint32_t _totalOut = 0;
    uint32_t _maxTotalIn = 0;
    bool _open = false;
    bool _writeMode;
    uint8_t _keystream[16] = {};
    uint8_t _counter[16] = {};
    uint8_t _buffer[32767];
};

} // namespace zip
