#pragma once
// A thin owning layer over GSS-API (MIT Kerberos): errors that keep the first failure
// with the step it happened in, buffers, names, credentials and one initiator security
// context.

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

#include <gssapi/gssapi.h>

#include <cstdint>

namespace gss {

extern const char* const kerberos_oid_name;
extern gss_OID kerberos_oid;
extern gss_OID_set kerberos_oid_set;

class Error {
public:
    virtual ~Error() = default;

    bool failed() const { return major > 1; }
    // Records the statuses unless an error is already held.
    void record(OM_uint32 majorStatus, OM_uint32 minorStatus);
    // Throws adt::Exception with the texts of the held error; nothing without one.
    virtual void raise();
    // The GSS-API texts of both statuses.
    static void describe(OM_uint32 majorStatus, OM_uint32 minorStatus, adt::StringBuffer& out);

    OM_uint32 major = 0;
    OM_uint32 minor = 0;
    const char* message = nullptr;
    const char* context = nullptr;
};

// Points the error's step message at a copy of the text while it lives.
class ErrorMessage {
public:
    ErrorMessage(Error& error, const char* text);
    ~ErrorMessage();

private:
    Error& _error;
    adt::LongString _text;
    const char* _previous;
};

// Points the error's call context at a copy of the text while it lives.
class ErrorContext {
public:
    ErrorContext(Error& error, const char* text);
    ~ErrorContext();

private:
    Error& _error;
    adt::LongString _text;
    const char* _previous;
};

class Buffer {
public:
    Buffer() = default;
    ~Buffer() { free(); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Borrows the bytes.
    void attach(const void* data, size_t length);
    // Hands out the descriptor for GSS-API to fill; what it fills is released later.
    gss_buffer_t assign();
    void free();
    // Null when there is no buffer.
    gss_buffer_t get() { return _ptr; }
    bool empty() const { return !_ptr || _desc.length == 0; }

    gss_buffer_desc _desc{0, nullptr};
    gss_buffer_t _ptr = nullptr;
    bool _owned = false;
};

class Name {
public:
    Name() = default;
    ~Name() { free(); }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;

    bool import(const char* text, gss_OID type, Error& error);
    void free();

    gss_name_t name = GSS_C_NO_NAME;
    bool owned = false;
};

class Credentional {
public:
    Credentional() = default;
    ~Credentional() { free(); }
    Credentional(const Credentional&) = delete;
    Credentional& operator=(const Credentional&) = delete;

    bool user(const char* user, const char* password, Error& error);
    void free();

    gss_cred_id_t cred = GSS_C_NO_CREDENTIAL;
};

// One initiator security context.
class ClientAuthorization {
public:
    explicit ClientAuthorization(Error& error) : _error(error) {}
    ~ClientAuthorization() { free(); }
    ClientAuthorization(const ClientAuthorization&) = delete;
    ClientAuthorization& operator=(const ClientAuthorization&) = delete;

    // One step of context establishment; its output token goes to out.
    bool output(adt::MemoryBuffer& out);
    void input(adt::MemoryBuffer&& in);
    void free();

    Error& _error;
    OM_uint32 status = GSS_S_CONTINUE_NEEDED;
    gss_ctx_id_t context = GSS_C_NO_CONTEXT;
    OM_uint32 flags = 0;
    uint32_t steps = 0;
    Credentional credentional;
    Name target;
    Buffer inputToken;
    Buffer outputToken;
    adt::MemoryBuffer inputBytes;
};

bool init(Error& error);

} // namespace gss
