// The preludes and the login dialogue of a connection attempt: the client's prelude,
// the server's prelude with its protocol version, then one element of the server's
// dialogue per connection step until the login succeeds or fails.

#include "net/ServerConnection.h"

#include "core/AppVersion.h"
#include "core/FileHelpers.h"
#include "core/NetLink.h"
#include "core/RequestQueue.h"

#include "common/ProductDescriptor.h"
#include "common/eddsa_sign.h"
#include "common/sec_passwd.h"

#include "adt/adt_date.h"
#include "adt/adt_log.h"
#include "adt/adt_thread.h"
#include "adt/adt_unicode.h"

#include "putty/misc.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <cstdlib>

namespace {

constexpr unsigned kProbeMs = 200;
constexpr unsigned kWritableWaitMs = 10000;

const char* const kBadLogin = "Неверное имя пользователя или неправильный пароль";

// "+03:00" for 10800 seconds east of UTC.
adt::LongString offsetText(int32_t seconds)
{
    int64_t a = seconds < 0 ? -int64_t(seconds) : seconds;
    char text[32];
    std::snprintf(text, sizeof text, "%c%02lld:%02lld", seconds >= 0 ? '+' : '-', static_cast<long long>(a / 3600),
                  static_cast<long long>(a % 3600 / 60));
    return adt::LongString(text);
}

adt::LongString ansiFromUtf8(const adt::LongString& utf8)
{
    adt::LongString out;
    adt::Utf8LongStringToAnsiLongString(utf8, out);
    return out;
}

adt::LongString utf8FromAnsi(const adt::LongString& ansi)
{
    adt::LongString out;
    adt::AnsiLongStringToUtf8LongString(ansi, out);
    return out;
}

bool readerEmpty(LoggableStreamTaggedReader& reader, ClientSocketStream& stream)
{
    return !reader.HasNextData() && !stream.WaitForRead(kProbeMs);
}

} // namespace

// ---------------------------------------------------------------------------
// Stage 4: the client prelude

void ServerConnection::sendClientPrelude()
{
    _updateDataPresent = false;
    _updateFlags = 0;
    _updateData.Clear();
    _updateInfo.clear();
    _updateInfo.loaded = false;
    if (!_stream.WaitForWrite(kWritableWaitMs))
        return;
    useServerTimeZone = false;
    serverTimeZone.Clear();
    if (!useTimeZone)
        clientTimeZone.Clear();
    _step->authClient.reset();
    serverAuthenticationType = 0;
    _pendingErrorCode = 0;

    adt::WriteLog(adt::Info, "connectToServer: Sending client prelude");
    adt::TaggedWriter& w = _step->writer;
    w.PutSignature();
    w.Put<uint32_t>(7, CLIENT_PROTOCOL_VERSION);
    w.Put<uint32_t>(30, _token);
    w.Put<uint32_t>(78, 6);
    w.Put<double>(97, clientSessionID);
    w.PutAnsiChars(44, _info.host.c_str());
    w.PutAnsiUtf8(20, _info.userName);
    w.PutUtf8If(135, _info.keyName);
    w.PutAnsiUtf8(26, clientComputerUserName);
    if (!JWT.IsEmpty())
        w.PutRaw(142, JWT.c_str(), static_cast<size_t>(JWT.Length()));
    w.PutAnsiUtf8(27, clientComputerName);
    w.PutAnsiUtf8(41, clientComputerDomainName);
    if (currentEffectiveUserID != 0)
        w.Put<double>(129, currentEffectiveUserID);
    if (_info.flags[1])
        w.PutEmpty(42);
    if (_info.offerCompression)
        w.Put<uint32_t>(31, 1);
    if (!heavy_requests.isEmpty())
        w.Put<uint32_t>(125, 1);
    w.Put<uint32_t>(134, JWT.IsEmpty() ? 2 : 3);
    productDescriptor.storeTo(128, w);
    w.PutRaw(71, client_version, sizeof client_version);
    w.Put<uint32_t>(131, 4);
    int32_t offset = 0;
    if (useTimeZone) {
        offset = -static_cast<int32_t>(adt::TimeZoneDeltaSeconds());
        w.Put<int32_t>(138, offset);
    }
    _info.serverAcceptsCompressed = false;
    w.Flush();
    w.PutAnsiUtf8(14, _info.agentToConnect);
    w.PutEmpty(9);
    w.Flush();
    if (useTimeZone)
        clientTimeZone = offsetText(offset);
    _step->stage = 5;
}

// ---------------------------------------------------------------------------
// Stage 5: the server prelude

void ServerConnection::readServerPrelude()
{
    try {
        if (readerEmpty(_step->reader, _stream))
            return;
        adt::WriteLog(adt::Info, "connectToServer: Receiving agent prelude");
        _step->domainAuthorizationLog << "connectToServer: Process AD authorization [user: '" << _info.userName
                                      << "' domain: '" << clientComputerDomainName << "']";
        _step->reader.GetSignature();
        uint32_t version;
        _step->reader.Get(7, version);
        if (version == CLIENT_PROTOCOL_VERSION) {
            agent_server_version = core::VersionInfo();
            agent_server_version.letters = "r";
            _step->stage = 6;
            return;
        }
        adt::StringBuffer message;
        message << "Несовпадение версий протокола взаимодействия клиента(" << CLIENT_PROTOCOL_VERSION
                << ") и сервера(" << version << ")";
        adt::WriteLog(adt::Err, message);
        setError(message.c_str(), "", CONNECTION_PROTOCOL_MISMATCH);
        LogConnectionTime("Protocol version mismatch", requestClock() - _step->startTime);
        dropStepData();
    } catch (const adt::SocketException& e) {
        adt::StringBuffer text;
        text << e.what() << "\n";
        adt::Exception::dumpStackTrace(e, text, "Callstack:");
        adt::WriteLog(adt::Err, text);
        newSocketForStep();
        _step->stage = 2;
        adt::Sleep(connectRetryPauseMs);
    }
}

// ---------------------------------------------------------------------------
// Stage 6: the login dialogue, one element per step

void ServerConnection::loginStep()
{
    if (readerEmpty(_step->reader, _stream))
        return;
    adt::Tag tag = _step->reader.NextTag();
    if (tag == 0) {
        adt::Sleep(connectRetryPauseMs);
        reconnectInStep("TagEOF received. Reconnecting");
        return;
    }
    _lastTrafficTime = requestClock();
    loginElement(tag);
}

void ServerConnection::loginElement(adt::Tag tag)
{
    LoggableStreamTaggedReader& r = _step->reader;
    switch (tag) {
    case 8:
        _info.https = true;
        break;
    case 10:
        loginSucceeded();
        break;
    case 11: {
        adt::LongString message;
        r.GetUtf8(message);
        processFailedLogin(message.c_str());
        break;
    }
    case 13: {
        adt::LongString message;
        r.GetUtf8(message);
        _errorText = message;
        _errorDetail.Clear();
        _errorCode = _pendingErrorCode;
        setState(CS_ERROR);
        LogConnectionTime("TagError", requestClock() - _step->startTime);
        adt::WriteLog(adt::Err, message);
        dropStepData();
        break;
    }
    case 14: {
        uint32_t port;
        r.Get(port);
        _info.port = static_cast<uint16_t>(port);
        adt::StringBuffer line;
        line << "connectToServer: Redirecting to port " << _info.port;
        adt::WriteLog(adt::Info, line);
        // The port is the server's choice; the host stays the one dialled.
        _info.addressToConnect = _info.host;
        _info.addressToConnect.Add(":");
        adt::StringBuffer port16;
        port16 << _info.port;
        _info.addressToConnect += port16;
        reconnectInStep("Redirecting");
        break;
    }
    case 22:
    case 43:
        passwordLogin(tag);
        break;
    case 31: {
        uint32_t caps;
        r.Get(caps);
        _info.serverAcceptsCompressed = (caps & 1) != 0;
        adt::StringBuffer line;
        line << "connectToServer: Received agent caps(" << caps << ")";
        adt::WriteLog(adt::Info, line);
        break;
    }
    case 45:
    case 46:
        domainAuthentication(tag);
        break;
    case 49: {
        uint16_t port;
        r.Get(port);
        _info.httpPort = port;
        _info.https = false;
        break;
    }
    case 50:
        r.GetAnsi(_info.serverId);
        break;
    case 51:
        r.GetAnsi(_info.agentId);
        break;
    case 54:
        r.GetUtf8(serverAgentName);
        break;
    case 62:
        r.Get(_updateData);
        _updateDataPresent = true;
        break;
    case 71: {
        uint32_t v[4];
        r.GetRaw(v, sizeof v);
        agent_server_version.major = static_cast<int>(v[0]);
        agent_server_version.minor = static_cast<int>(v[1]);
        agent_server_version.build = static_cast<int>(v[2]);
        agent_server_version.revision = static_cast<int>(v[3]);
        agentServerVersionNumber = packServerVersion(v[0], v[1], v[2]);
        int32_t n = agentServerVersionNumber;
        agentSupportsBooleans = (n >= packServerVersion(5, 0, 240) && n <= packServerVersion(5, 0, 65535)) ||
                                n > packServerVersion(5, 1, 74);
        agentSupportsConfigurationV2 = n > packServerVersion(5, 2, 499);
        SetErrorLogLevelText();
        break;
    }
    case 77:
        _passwordChangeRequired = true;
        break;
    case 80:
        r.Get(_updateFlags);
        break;
    case 87: {
        adt::MemoryTaggedReader block;
        r.Get(block);
        double first = 0;
        uint32_t max = 0;
        while (adt::Tag t = block.NextTag()) {
            if (t == 1)
                block.Get(first);
            else if (t == 2)
                block.Get(max);
        }
        adt::StringBuffer line;
        line << "connectToServer: Received agent idtemplate(id:" << first << ",max:" << max << ")";
        adt::WriteLog(adt::Info, line);
        net::hooks::initIDTemplate(1, first, static_cast<int>(max));
        break;
    }
    case 92:
        readServerInformation();
        break;
    case 97:
        r.Get(clientSessionID);
        _sessionId = clientSessionID;
        break;
    case 101:
        r.Get(_pendingErrorCode);
        break;
    case 104: {
        bool flag;
        r.GetBool(flag, true);
        _info.clientLogFlags[0] = flag;
        break;
    }
    case 107: {
        adt::LongString target;
        r.GetAnsi(target);
        redirect(target);
        break;
    }
    case 116: {
        adt::LongString text;
        r.GetUtf8(text);
        adt::WriteLog(adt::Info, text);
        break;
    }
    case 117:
        r.Get(_agentIcon);
        break;
    case 118: {
        adt::LongString ip;
        r.GetAnsi(ip);
        clientComputerIPonServer = utf8FromAnsi(ip);
        break;
    }
    case 120: {
        uint32_t flags;
        r.Get(flags);
        _rebalancingSupported = (flags & 1) != 0;
        if (_rebalancingSupported) {
            canRebalancingHeavyRequests = (flags & 2) != 0;
            isHeavyConnection = (flags & 4) != 0;
        }
        // The server may ask for TLS, but TLS that the user or the settings asked for
        // stays on.
        useTlsOverTcp = (flags & 8) != 0 || _tlsRequired;
        break;
    }
    case 126: {
        r.Get(applicationID);
        adt::StringBuffer line;
        line << "ConnectToServer: ApplicationID '" << applicationID;
        adt::WriteLog(adt::Info, line);
        break;
    }
    case 131:
        readNotice();
        break;
    case 136:
        keyLogin();
        break;
    case 138: {
        int32_t offset;
        r.Get(offset);
        setServerTimeZone(offset);
        break;
    }
    default:
        break;
    }
}

void ServerConnection::loginSucceeded()
{
    LoggableStreamTaggedReader& r = _step->reader;
    r.NextTag();
    uint32_t token;
    r.Get(30, token);
    adt::LongString user;
    r.GetAnsi(20, user);
    double userId;
    r.Get(29, userId);
    _token = token;
    _loginUserName = user;
    _userId = userId;
    setState(CS_CONNECTED);
    _rebalanceRequired = false;
    currentConnectedUserID = userId;
    LogConnectionTime("LoginOK", requestClock() - _step->startTime);
    // The receive time-out stays: after the login a read waits only for the rest of an
    // element the server began to send, and a peer that stalls there must not freeze the
    // client.
    _stream.timeout = receiveTimeoutMs;
    adt::StringBuffer line;
    line << "connectToServer: LoginUserID " << userId << " SessionID " << clientSessionID;
    adt::WriteLog(adt::Info, line);
    // What followed the login in the same packet belongs to the receiving step now.
    _sendingThread.writer.Reset();
    _receivingThread.reader.adoptUnread(r);
    _receivingThread.yieldTick = 0xFFFFFFFFu;
    dropStepData();
    ++_successfulLogins;
    _failedLogins = 0;
    if (needGetUserUiSettings) {
        if (core::NetTask* task = net::hooks::userUiSettingsTask())
            addNetTask(task);
        needGetUserUiSettings = false;
    }
    net::hooks::afterLogin();
}

void ServerConnection::passwordLogin(adt::Tag tag)
{
    LoggableStreamTaggedReader& r = _step->reader;
    adt::LongString user;
    if (tag == 22) {
        adt::WriteLog(adt::Info, "connectToServer: Salt authentication");
        user = ansiFromUtf8(_info.userName);
    } else {
        r.GetAnsi(user);
        r.NextTag();
    }
    adt::LongString password = ansiFromUtf8(_info.password);
    adt::TaggedWriter& w = _step->writer;
    if (r.CurrentTag() == 22 && r.CurrentTagSize() == SHA256_SALT_LEN) {
        unsigned char salt1[SHA256_SALT_LEN], salt2[SHA256_SALT_LEN];
        r.GetRaw(22, salt1, sizeof salt1);
        r.NextTag();
        r.GetRaw(24, salt2, sizeof salt2);
        unsigned char h1[SHA256_HASH_LEN], h2[SHA256_HASH_LEN];
        security::Sha256CalculateH1(h1, user.c_str(), password.c_str(), salt1);
        security::Sha256CalculateH2(h2, h1, salt2);
        w.PutRaw(21, h2, sizeof h2);
    } else {
        char salt1[MD5_SALT_LEN], salt2[MD5_SALT_LEN];
        r.GetRaw(22, salt1, sizeof salt1);
        r.NextTag();
        r.GetRaw(24, salt2, sizeof salt2);
        unsigned char h1[16], h2[16];
        security::CalculateH1(h1, user.c_str(), password.c_str(), salt1);
        security::CalculateH2(h2, h1, salt2);
        w.PutRaw(21, h2, sizeof h2);
    }
    w.PutEmpty(9);
    w.Flush();
}

void ServerConnection::keyLogin()
{
    unsigned char challenge[8];
    _step->reader.GetRaw(challenge, sizeof challenge);
    if (signKeyChallenge(challenge)) {
        _step->writer.Flush();
        return;
    }
    _step->writer.PutEmpty(47);
    _step->writer.Flush();
    processFailedLogin(static_cast<const char*>(nullptr));
}

namespace {

bool fileExists(const adt::LongString& path)
{
    struct stat st;
    return ::stat(core::encodePathForOS(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A key name that names a file inside the keys folder.
bool plainKeyName(const adt::LongString& name)
{
    const char* n = name.c_str();
    return !name.IsEmpty() && !std::strchr(n, '/') && !std::strstr(n, "..");
}

} // namespace

bool ServerConnection::signKeyChallenge(const unsigned char challenge[8])
{
    // A key named on the command line is the user's own choice; a name that came with the
    // login's user name must stay inside the keys folder.
    adt::LongString name = _info.keyName.IsEmpty() ? _info.userName : _info.keyName;
    bool explicitKey = !explicitAuthorizedKey.IsEmpty() && name == explicitAuthorizedKey;
    if (!explicitKey && !plainKeyName(name)) {
        adt::StringBuffer line;
        line << "Недопустимое имя сертификата: " << name;
        adt::WriteLog(adt::Err, line);
        return false;
    }
    adt::StringBuffer base;
    base << authorizedKeyFolder;
    if (!base.IsEmpty() && base.c_str()[base.Length() - 1] != '/')
        base << "/";
    base << name;
    adt::LongString path;
    if (!_info.host.IsEmpty()) {
        adt::StringBuffer withHost;
        withHost << base << "@" << _info.host << ".ppk";
        if (fileExists(adt::LongString(withHost)))
            path = withHost;
    }
    if (path.IsEmpty()) {
        base << ".ppk";
        path = base;
    }
    if (path.Length() >= 4096 || !fileExists(path)) {
        adt::StringBuffer line;
        line << "Отсутствует сертификат: " << path;
        adt::WriteLog(adt::Err, line);
        return false;
    }
    adt::MemoryBuffer text;
    {
        FILE* f = std::fopen(core::encodePathForOS(path).c_str(), "rb");
        if (!f) {
            adt::StringBuffer line;
            line << "Невозможно открыть сертификат: " << path;
            adt::WriteLog(adt::Err, line);
            return false;
        }
        char chunk[4096];
        size_t n;
        // Key files are small; a huge file is no key.
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && text.Size() < (1u << 20))
            text.Append(chunk, n);
        std::fclose(f);
    }
    adt::LongString keyText(reinterpret_cast<const char*>(text.Data()), static_cast<int>(text.Size()));
    smemclr(text.Data(), text.Size());
    adt::MemoryBuffer signature;
    adt::LongString error;
    bool ok = createEddsaSign(keyText, const_cast<unsigned char*>(challenge), 8, signature, error);
    if (!ok) {
        if (!error.IsEmpty()) {
            adt::StringBuffer line;
            line << "createEddsaSign: " << error;
            adt::WriteLog(adt::Err, line);
        }
        return false;
    }
    _step->writer.PutRaw(136, signature.Data(), signature.Size());
    return true;
}

void ServerConnection::abandonAuthentication()
{
    _step->writer.PutEmpty(47);
    _step->writer.Flush();
    dropStepData();
}

void ServerConnection::domainAuthentication(adt::Tag tag)
{
    LoggableStreamTaggedReader& r = _step->reader;
    try {
        if (tag == 46) {
            adt::WriteLog(adt::Info, _step->domainAuthorizationLog);
            if (r.CurrentTagSize() == 4) {
                uint32_t unused;
                r.Get(unused);
            }
            if (!_step->authClient) {
                _step->authClient.reset(
                    createAuthenticationClient(static_cast<AuthenticationType>(serverAuthenticationType)));
                _step->authClient->service(serverKrbService.c_str());
            }
            if (_info.flags[1])
                _step->authClient->sso(_info.userName.c_str(), clientComputerDomainName.c_str());
            else
                _step->authClient->login(_info.userName.c_str(), clientComputerDomainName.c_str(),
                                         _info.password.c_str());
            _step->authClient->process(_step->writer);
        } else {
            if (!_step->authClient) {
                abandonAuthentication();
                return;
            }
            _step->authClient->process(r);
            if (_step->authClient->isProcessing())
                _step->authClient->process(_step->writer);
        }
        if (_step->authClient->isProcessing())
            _step->writer.Flush();
        else
            abandonAuthentication();
    } catch (const std::exception& e) {
        _step->writer.PutEmpty(47);
        _step->writer.Flush();
        processFailedLogin(e);
    }
}

void ServerConnection::readServerInformation()
{
    adt::MemoryTaggedReader block;
    _step->reader.Get(block);
    _info.httpHostName = _info.host;
    serverAuthPasswordMinLength = serverAuthPasswordAdminLength = serverAuthPasswordServiceLength = 0;
    serverAuthPasswordComplex = serverAuthPasswordDifferent = false;
    while (adt::Tag t = block.NextTag()) {
        switch (t) {
        case 32:
            block.Get(serverAgentProcessId);
            break;
        case 37:
            block.GetUtf8(serverFQDN);
            _info.httpHostName = serverFQDN;
            break;
        case 38:
            block.Get(serverAuthPasswordMinLength);
            break;
        case 39:
            serverAuthPasswordComplex = true;
            break;
        case 40:
            serverAuthPasswordDifferent = true;
            break;
        case 41:
            block.Get(serverAuthPasswordAdminLength);
            break;
        case 42:
            block.Get(serverAuthPasswordServiceLength);
            break;
        default:
            break;
        }
    }
    if (serverAuthPasswordMinLength < 0)
        serverAuthPasswordMinLength = 0;
    if (serverAuthPasswordAdminLength < serverAuthPasswordMinLength)
        serverAuthPasswordAdminLength = serverAuthPasswordMinLength;
    if (serverAuthPasswordServiceLength < serverAuthPasswordMinLength)
        serverAuthPasswordServiceLength = serverAuthPasswordMinLength;
}

void ServerConnection::readNotice()
{
    LoggableStreamTaggedReader& r = _step->reader;
    uint32_t code;
    r.Get(code);
    switch (code) {
    case 1:
        r.NextTag();
        r.GetUtf8(server_AD_DC);
        break;
    case 2:
        r.NextTag();
        r.GetUtf8(serverKrbService);
        serverAuthenticationType = 2;
        break;
    case 3:
        adt::WriteLog(adt::Info, "connectToServer: Reconnecting with TLS ");
        useTlsOverTcp = true;
        newSocketForStep();
        LogConnectionTime("Redirecting", requestClock() - _step->startTime);
        _step->stage = 0;
        break;
    case 5:
        _anonymousUser = true;
        break;
    case 9:
        adt::WriteLog(adt::Err, "Persistent session Init failed");
        break;
    case 13:
        adt::WriteLog(adt::Info, "Persistent session has expired");
        break;
    case 15:
        r.NextTag();
        r.GetAnsi(133, agent_server_version.letters);
        break;
    default:
        break;
    }
}

void ServerConnection::redirect(const adt::LongString& target)
{
    adt::StringBuffer line;
    line << "connectToServer: Redirecting to " << target;
    adt::WriteLog(adt::Info, line);
    const char* text = target.c_str();
    if (const char* slash = std::strchr(text, '/')) {
        if (slash != text)
            _info.addressToConnect = adt::LongString(text, static_cast<int>(slash - text));
        _info.agentToConnect = utf8FromAnsi(adt::LongString(slash + 1));
    } else {
        _info.addressToConnect = target;
    }
    parseConnectionInfo();
    reconnectInStep("Redirecting");
}

void ServerConnection::setServerTimeZone(int32_t offset)
{
    useServerTimeZone = true;
    serverTimeZone = offsetText(offset);
    if (!useTimeZone)
        clientTimeZone = serverTimeZone;
    adt::StringBuffer line;
    line << "Client time zone: " << clientTimeZone;
    adt::WriteLog(adt::Info, line);
    adt::StringBuffer line2;
    line2 << "Server time zone: " << serverTimeZone;
    adt::WriteLog(adt::Info, line2);
}

// ---------------------------------------------------------------------------
// Failed logins

void ServerConnection::countFailedLogin(const char* logText)
{
    ++_failedLogins;
    _errorCode = CONNECTION_LOGIN_FAILED;
    setState(CS_ERROR);
    LogConnectionTime("LoginFailed", requestClock() - _step->startTime);
    adt::WriteLog(adt::Err, logText);
    showLoginDialog = true;
    dropStepData();
}

void ServerConnection::processFailedLogin(const char* serverMessage)
{
    adt::StringBuffer log;
    if (serverMessage) {
        _errorText = serverMessage;
        log << "Ошибка авторизации: " << serverMessage << "[" << _step->description << "]";
    } else {
        _errorText = kBadLogin;
        log << "Ошибка авторизации: " << kBadLogin << " [" << _step->description << "]";
    }
    _errorDetail.Clear();
    countFailedLogin(log.c_str());
}

void ServerConnection::processFailedLogin(const std::exception& e)
{
    adt::StringBuffer dump;
    adt::Exception::dump(e, dump);
    _errorText = kBadLogin;
    _errorDetail = dump;
    adt::StringBuffer log;
    log << "Ошибка авторизации: " << dump << "[" << _step->description << "]";
    countFailedLogin(log.c_str());
}
