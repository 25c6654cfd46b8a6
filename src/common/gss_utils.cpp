#include "common/gss_utils.h"

#include "adt/adt_exception.h"
#include "adt/adt_log.h"

#include <gssapi/gssapi_krb5.h>

#include <cstdio>
#include <cstring>

namespace gss {

const char* const kerberos_oid_name = "{ 1.2.840.113554.1.2.2 }";
gss_OID kerberos_oid = GSS_C_NO_OID;
gss_OID_set kerberos_oid_set = GSS_C_NO_OID_SET;

namespace {

const char* statusName(OM_uint32 major)
{
    switch (major) {
    case 2:
        return "\n GSS_S_DUPLICATE_TOKEN";
    case 4:
        return "\n GSS_S_OLD_TOKEN";
    case 0x10000:
        return "\n GSS_S_BAD_MECH";
    case 0x20000:
        return "\n GSS_S_BAD_NAME";
    case 0x30000:
        return "\n GSS_S_BAD_NAMETYPE";
    case 0x40000:
        return "\n GSS_S_BAD_BINDINGS";
    case 0x60000:
        return "\n GSS_S_BAD_SIG";
    case 0x70000:
        return "\n GSS_S_NO_CRED";
    case 0x80000:
        return "\n GSS_S_NO_CONTEXT";
    case 0x90000:
        return "\n GSS_S_DEFECTIVE_TOKEN";
    case 0xA0000:
        return "\n GSS_S_DEFECTIVE_CREDENTIAL";
    case 0xB0000:
        return "\n GSS_S_CREDENTIALS_EXPIRED";
    case 0xD0000:
        return "\n GSS_S_FAILURE";
    default:
        return "";
    }
}

void appendStatus(OM_uint32 code, int type, adt::StringBuffer& out)
{
    OM_uint32 messageContext = 0;
    do {
        OM_uint32 minor = 0;
        gss_buffer_desc text{0, nullptr};
        OM_uint32 major = gss_display_status(&minor, code, type, GSS_C_NO_OID, &messageContext, &text);
        if (GSS_ERROR(major))
            break;
        char number[48];
        std::snprintf(number, sizeof number, "%u, 0x%x", static_cast<unsigned>(code), static_cast<unsigned>(code));
        out << "GSS-API error [" << number << "]: ";
        if (text.value)
            out << adt::LongString(static_cast<const char*>(text.value), static_cast<int>(text.length));
        out << "\n";
        gss_release_buffer(&minor, &text);
    } while (messageContext != 0);
}

// Releases never throw: a failure is logged with the call it happened in.
void logRelease(OM_uint32 major, OM_uint32 minor, const char* where)
{
    adt::StringBuffer text;
    Error::describe(major, minor, text);
    text << "\nat " << where;
    adt::WriteLog(adt::Err, text);
}

// Names and passwords go to GSS-API with their terminating NUL counted.
gss_buffer_desc textBuffer(const char* text)
{
    const char* t = text ? text : "";
    return gss_buffer_desc{std::strlen(t) + 1, const_cast<char*>(t)};
}

} // namespace

void Error::record(OM_uint32 majorStatus, OM_uint32 minorStatus)
{
    if (failed())
        return;
    major = majorStatus;
    minor = minorStatus;
}

void Error::describe(OM_uint32 majorStatus, OM_uint32 minorStatus, adt::StringBuffer& out)
{
    if (majorStatus == 0xFFFFFFFFu)
        return;
    appendStatus(majorStatus, GSS_C_GSS_CODE, out);
    appendStatus(minorStatus, GSS_C_MECH_CODE, out);
}

void Error::raise()
{
    if (!failed())
        return;
    adt::StringBuffer text;
    if (message)
        text << message << "\n";
    describe(major, minor, text);
    if (context)
        text << "\n" << context;
    if (text.IsEmpty())
        text << "Unknown error";
    text << statusName(major);
    throw adt::Exception(text.c_str());
}

ErrorMessage::ErrorMessage(Error& error, const char* text) : _error(error), _text(text ? text : ""), _previous(error.message)
{
    _error.message = _text.c_str();
}

ErrorMessage::~ErrorMessage()
{
    _error.message = _previous;
}

ErrorContext::ErrorContext(Error& error, const char* text) : _error(error), _text(text ? text : ""), _previous(error.context)
{
    _error.context = _text.c_str();
}

ErrorContext::~ErrorContext()
{
    _error.context = _previous;
}

// ---------------------------------------------------------------------------

void Buffer::attach(const void* data, size_t length)
{
    free();
    if (!data || length == 0) {
        _desc = gss_buffer_desc{0, nullptr};
        _ptr = nullptr;
        return;
    }
    _desc = gss_buffer_desc{length, const_cast<void*>(data)};
    _ptr = &_desc;
}

gss_buffer_t Buffer::assign()
{
    free();
    _desc = gss_buffer_desc{0, nullptr};
    _ptr = &_desc;
    _owned = true;
    return _ptr;
}

void Buffer::free()
{
    if (_owned && _desc.length) {
        OM_uint32 minor = 0;
        OM_uint32 major = gss_release_buffer(&minor, &_desc);
        if (GSS_ERROR(major))
            logRelease(major, minor, "gss::Buffer::free() gss_release_buffer");
    }
    _owned = false;
    _desc = gss_buffer_desc{0, nullptr};
    _ptr = nullptr;
}

bool Name::import(const char* text, gss_OID type, Error& error)
{
    free();
    ErrorContext c(error, "gss::Name::import gss_import_name");
    gss_buffer_desc buffer = textBuffer(text);
    OM_uint32 minor = 0;
    OM_uint32 major = gss_import_name(&minor, &buffer, type, &name);
    if (GSS_ERROR(major)) {
        error.record(major, minor);
        name = GSS_C_NO_NAME;
        return false;
    }
    owned = true;
    return true;
}

void Name::free()
{
    if (owned && name != GSS_C_NO_NAME) {
        OM_uint32 minor = 0;
        OM_uint32 major = gss_release_name(&minor, &name);
        if (GSS_ERROR(major))
            logRelease(major, minor, "gss::Name::free() gss_release_name");
    }
    name = GSS_C_NO_NAME;
    owned = false;
}

bool Credentional::user(const char* user, const char* password, Error& error)
{
    free();
    Name name;
    if (!name.import(user, GSS_C_NT_USER_NAME, error))
        return false;
    ErrorContext c(error, "gss::Credentional::user() gss_acquire_cred_with_password");
    gss_buffer_desc secret = textBuffer(password);
    OM_uint32 minor = 0;
    OM_uint32 major = gss_acquire_cred_with_password(&minor, name.name, &secret, GSS_C_INDEFINITE, kerberos_oid_set,
                                                     GSS_C_INITIATE, &cred, nullptr, nullptr);
    if (GSS_ERROR(major)) {
        error.record(major, minor);
        cred = GSS_C_NO_CREDENTIAL;
        return false;
    }
    return true;
}

void Credentional::free()
{
    if (cred != GSS_C_NO_CREDENTIAL) {
        OM_uint32 minor = 0;
        OM_uint32 major = gss_release_cred(&minor, &cred);
        if (GSS_ERROR(major))
            logRelease(major, minor, "gss::Credentional::free() gss_release_cred");
    }
    cred = GSS_C_NO_CREDENTIAL;
}

// ---------------------------------------------------------------------------

bool ClientAuthorization::output(adt::MemoryBuffer& out)
{
    if (!init(_error))
        return false;
    ErrorContext c(_error, "gss_init_sec_context");
    outputToken.free();
    gss_buffer_t produced = outputToken.assign();
    OM_uint32 minor = 0;
    OM_uint32 major = gss_init_sec_context(&minor, credentional.cred, &context, target.name, kerberos_oid,
                                           GSS_C_MUTUAL_FLAG | GSS_C_REPLAY_FLAG, GSS_C_INDEFINITE,
                                           GSS_C_NO_CHANNEL_BINDINGS, inputToken.get(), nullptr, produced, &flags,
                                           nullptr);
    status = major;
    inputToken.free();
    out.Assign(produced->value, produced->length);
    outputToken.free();
    if (!_error.failed()) {
        _error.record(major, minor);
        _error.raise();
        ++steps;
    }
    return true;
}

void ClientAuthorization::input(adt::MemoryBuffer&& in)
{
    inputBytes = std::move(in);
    inputToken.free();
    inputToken.attach(inputBytes.Data(), inputBytes.Size());
}

void ClientAuthorization::free()
{
    if (context != GSS_C_NO_CONTEXT) {
        OM_uint32 minor = 0;
        OM_uint32 major = gss_delete_sec_context(&minor, &context, GSS_C_NO_BUFFER);
        if (GSS_ERROR(major))
            logRelease(major, minor, "gss::Context::free() gss_delete_sec_context");
        context = GSS_C_NO_CONTEXT;
    }
    status = GSS_S_CONTINUE_NEEDED;
    flags = 0;
    credentional.free();
    target.free();
    inputToken.free();
    outputToken.free();
}

bool init(Error& error)
{
    if (kerberos_oid != GSS_C_NO_OID)
        return true;
    ErrorContext c(error, "gss::init() gss_str_to_oid");
    gss_buffer_desc text{std::strlen(kerberos_oid_name), const_cast<char*>(kerberos_oid_name)};
    OM_uint32 minor = 0;
    gss_OID oid = GSS_C_NO_OID;
    OM_uint32 major = gss_str_to_oid(&minor, &text, &oid);
    if (GSS_ERROR(major)) {
        error.record(major, minor);
        return false;
    }
    gss_OID_set set = GSS_C_NO_OID_SET;
    OM_uint32 m2 = 0;
    if (!GSS_ERROR(gss_create_empty_oid_set(&m2, &set)))
        gss_add_oid_set_member(&m2, oid, &set);
    kerberos_oid = oid;
    kerberos_oid_set = set;
    return true;
}

} // namespace gss
