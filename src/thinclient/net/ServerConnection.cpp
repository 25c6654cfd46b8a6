#include "net/ServerConnection.h"

#include "core/AppVersion.h"
#include "core/AsyncErrorQueue.h"
#include "core/NetLink.h"
#include "core/RequestInspector.h"
#include "core/RequestQueue.h"
#include "core/RequestTasks.h"
#include "core/WebBrowser.h"

#include "common/ProductDescriptor.h"

#include "adt/adt_callstack.h"
#include "adt/adt_log.h"
#include "adt/adt_thread.h"
#include "adt/adt_unicode.h"

#include <cctype>
#include <cstdio>
#include <new>

ServerConnection* serverConnection = nullptr;
uint16_t defaultServerPort = 5001;
std::unique_ptr<ServerConnection> serverConnectionHolder;
int32_t connectionStateChangeNo = 0;
bool connection_active = false;
int32_t connectToServerCount = 0;
adt::SocketAddress agent_address{0, 0};
adt::SocketAddress client_address{0, 0};
core::VersionInfo agent_server_version;
int32_t agentServerVersionNumber = 0;
bool agentSupportsBooleans = false;
bool agentSupportsConfigurationV2 = false;
uint32_t client_version[4] = {0, 0, 0, 0};
adt::LongString clientTimeZone;
adt::LongString serverTimeZone;
bool useServerTimeZone = false;
int32_t serverAuthPasswordMinLength = 0;
int32_t serverAuthPasswordAdminLength = 0;
int32_t serverAuthPasswordServiceLength = 0;
bool serverAuthPasswordComplex = false;
bool serverAuthPasswordDifferent = false;
int32_t serverAgentProcessId = 0;
double applicationID = 0;
double clientSessionID = 0;
double currentConnectedUserID = 0;
double currentEffectiveUserID = 0;
adt::LongString clientComputerIPonServer;
adt::LongString clientComputerName;
adt::LongString clientComputerUserName;
adt::LongString clientComputerDomainName;
adt::LongString serverAgentName;
adt::LongString stripServerHostName;
adt::LongString serverFQDN;
adt::LongString server_AD_DC;
adt::LongString serverKrbService;
int32_t serverAuthenticationType = 0;
bool useTlsOverTcp = false;
bool isHeavyConnection = false;
adt::LongString explicitAuthorizedKey;
adt::LongString authorizedKeyFolder;
adt::LongString JWT;
adt::LongString httpSessionId;
adt::LongString httpSessionIdV2;
adt::LongString serverHostName;
adt::LongString webSocketPath;
bool useTimeZone = true;
bool nagleOffCmdOption = false;
bool needGetUserUiSettings = false;
unsigned connectRetryPauseMs = 50;
unsigned connectTimeoutMs = 10000;
unsigned receiveTimeoutMs = 90000;
int32_t sendedRequestCount = 0;
adt::LongString userPassword;
bool showLoginDialog = false;

namespace {

constexpr int kMaxAttempts = 5;
constexpr unsigned kResendMaxAgeMs = 600000;
constexpr int kMaxResends = 5;
constexpr int kLogoutTurns = 100;

const char* const kMemoryText = "Недостаточно памяти для выполнения операции";

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

adt::LongString utf8FromAnsi(const adt::LongString& ansi)
{
    adt::LongString out;
    adt::AnsiLongStringToUtf8LongString(ansi, out);
    return out;
}

adt::LongString ansiFromUtf8(const adt::LongString& utf8)
{
    adt::LongString out;
    adt::Utf8LongStringToAnsiLongString(utf8, out);
    return out;
}

bool netWaitStep(unsigned timeoutMs)
{
    ServerConnection* c = serverConnection;
    if (!c || c->state() != MainLoopIteration::Running)
        return false;
    int s = c->getConnectionState();
    if (s == CS_CLOSED || s == CS_ERROR || s == 7)
        return false;
    c->iterate();
    if (serverConnection != c)
        return false;
    if (c->getConnectionState() == CS_CONNECTED && c->stream().IsOpen())
        c->stream().WaitForRead(timeoutMs);
    return true;
}

void netFlush()
{
    if (serverConnection)
        serverConnection->flush();
}

bool netAddTask(core::NetTask* task)
{
    if (!serverConnection) {
        delete task;
        return false;
    }
    serverConnection->addNetTask(task);
    return true;
}

int32_t netServerVersion()
{
    return agentServerVersionNumber;
}

double netUserId()
{
    return currentConnectedUserID;
}

adt::LongString netLoginUser()
{
    return serverConnection ? serverConnection->connectionInfo().userName : adt::LongString();
}

adt::LongString netAgentName()
{
    return serverAgentName;
}

} // namespace

int32_t packServerVersion(uint32_t major, uint32_t minor, uint32_t build)
{
    return static_cast<int32_t>(((major & 0xF) << 24) | ((minor & 0xF) << 16) | (build & 0xFFFF));
}

// ---------------------------------------------------------------------------

ServerConnection::ConnectionStepVars::ConnectionStepVars(ClientSocketStream& stream)
    : reader(&stream), writer(&stream, SendingThread::kBufferSize)
{
}

ServerConnection::ServerConnection() : _sendingThread(this), _receivingThread(this)
{
    serverConnection = this;
    core::netlink::flush = netFlush;
    core::netlink::waitStep = netWaitStep;
    core::netlink::addNetTask = netAddTask;
    core::netlink::serverVersionNumber = netServerVersion;
    core::netlink::currentUserId = netUserId;
    core::netlink::httpOpenNode = net::httpOpenNode;
    core::inspectorhooks::userName = netLoginUser;
    core::inspectorhooks::agentName = netAgentName;
    _sendingThread.start();
    _receivingThread.start();
}

ServerConnection::~ServerConnection()
{
    if (serverConnection == this) {
        serverConnection = nullptr;
        core::netlink::reset();
        core::netlink::serverVersionNumber = netServerVersion;
        core::netlink::currentUserId = netUserId;
    }
    if (_step)
        dropStepData();
    _sendingThread.writer.Reset();
    _imMessages.Clear();
}

void ServerConnection::setState(int s)
{
    _connState = s;
    ++connectionStateChangeNo;
    connection_active = s == CS_CONNECTED;
}

void ServerConnection::stop()
{
    _connState = CS_CLOSED;
    MainLoopIteration::stop();
}

void ServerConnection::dropStepData()
{
    // What the step buffered but did not send belongs to an attempt that is over.
    _step->writer.Reset();
    _step.reset();
}

void ServerConnection::iterationStep()
{
    ++_turn;
    try {
        switch (_connState) {
        case CS_CLOSED:
            if (_step)
                dropStepData();
            return;
        case CS_CONNECTED:
        case CS_ERROR:
        case 7:
            if (_step)
                dropStepData();
            ioTurn();
            return;
        case CS_RECONNECT:
            if (_step)
                dropStepData();
            connectionStep();
            connectionStep();
            return;
        default:
            if (_step)
                connectionStep();
            else
                ioTurn();
            return;
        }
    } catch (const std::exception& e) {
        reportTurnFailure(e);
    }
}

void ServerConnection::reportTurnFailure(const std::exception& e)
{
    adt::StringBuffer text;
    text << "Network Error: ";
    if (dynamic_cast<const std::bad_alloc*>(&e))
        text << kMemoryText;
    else
        text << e.what();
    text << "\n";
    adt::Exception::dumpStackTrace(e, text, "Callstack:");
    adt::WriteLog(adt::Err, text);
    if (_step)
        setError(text.c_str(), "", 0);
}

void ServerConnection::ioTurn()
{
    _receivingThread.iterate();
    _sendingThread.iterate();
    _netTasks.idle();
    _receivingThread.iterate();
}

// ---------------------------------------------------------------------------
// Session control

void ServerConnection::connect(core::ConnectionParams* params)
{
    setState(CS_CLOSED);
    ++connectToServerCount;
    adt::LongString hostAndPort, host, path;
    ParseServerName(ansiFromUtf8(params->serverAddress).c_str(), hostAndPort, host, path);
    _info.serverAddress = hostAndPort;
    stripServerHostName = utf8FromAnsi(host);
    _info.agentName = params->agentName.IsEmpty() ? utf8FromAnsi(path) : params->agentName;
    serverAgentName = _info.agentName;
    _info.userName = params->userName;
    _info.password = params->password;
    _info.proxyAddress = params->proxyAddress;
    _info.proxyUser = params->proxyUser;
    _info.proxyPassword = params->proxyPassword;
    _info.flags[1] = (params->flags & core::ConnectionParams::SingleSignOn) ? 1 : 0;
    _info.offerCompression = (params->flags & core::ConnectionParams::PackTraffic) != 0;
    _info.serverAcceptsCompressed = false;
    _info.https = false;
    _info.httpPort = 0;
    _info.clientLogFlags[0] = _info.clientLogFlags[1] = false;
    for (int i = 0; i < 4; ++i)
        client_version[i] = params->clientVersion[i];
    _tlsRequired = useTlsOverTcp;
    SetErrorLogLevelText();
    setState(CS_RECONNECT);
}

void ServerConnection::flush()
{
    if (_connState != CS_CONNECTED || _step)
        return;
    try {
        _receivingThread.iterate();
        _sendingThread.flush();
    } catch (const std::exception& e) {
        adt::StringBuffer line;
        line << "Network Error: " << e.what();
        adt::WriteLog(adt::Err, line);
    }
}

void ServerConnection::addNetTask(core::NetTask* task)
{
    _netTasks.add(task);
}

bool ServerConnection::reconnect()
{
    ++connectToServerCount;
    setState(CS_RECONNECT);
    return true;
}

void ServerConnection::closeConnection()
{
    setState(CS_CLOSED);
    if (!_stream.IsOpen())
        return;
    _stream.endTls();
    try {
        _stream.Shutdown(adt::Socket::SEND);
    } catch (const std::exception& e) {
        adt::StringBuffer line;
        line << "connectToServer: " << e.what();
        adt::WriteLog(adt::Err, line);
    }
}

void ServerConnection::close()
{
    _sendingThread.stop();
    _receivingThread.stop();
    closeConnection();
}

void ServerConnection::logout()
{
    for (int i = 0; i < kLogoutTurns && _connState != CS_CONNECTED && RequestQueue::hasActivity() &&
                    state() == MainLoopIteration::Running;
         ++i)
        iterate();
    _loggingOut = true;
    for (int i = 0; i < kLogoutTurns && _connState != CS_CLOSED && _connState != CS_ERROR && _connState != 7 &&
                    state() == MainLoopIteration::Running;
         ++i)
        iterate();
}

void ServerConnection::adoptSocket(int handle, bool loggedIn)
{
    _stream.endTls();
    _stream.Close();
    _stream.Attach(handle);
    if (_step)
        dropStepData();
    _stream.timeout = receiveTimeoutMs;
    if (loggedIn) {
        _receivingThread.reader.forget();
        _sendingThread.writer.Reset();
        setState(CS_CONNECTED);
        return;
    }
    setState(CS_HANDSHAKE);
    _step = std::make_unique<ConnectionStepVars>(_stream);
    _step->stage = 5;
}

// ---------------------------------------------------------------------------
// Queries

unsigned ServerConnection::getErrorMessage(adt::LongString& text, adt::LongString& detail, unsigned& code) const
{
    text = _errorText;
    detail = _errorDetail;
    code = _errorCode;
    return code;
}

bool ServerConnection::isKilledByServer() const
{
    return _killedByServer || failedLoginsExhausted();
}

bool ServerConnection::checkNewPassword(const char* password) const
{
    return _info.password == password;
}

void ServerConnection::userPasswordChanged(const char* password)
{
    userPassword = password;
    _info.password = password;
    _passwordChangeRequired = false;
}

core::ProductUpdateInfo& ServerConnection::updateInfo()
{
    if (_updateDataPresent && !_updateInfo.loaded) {
        // The description comes from the server: one that cannot be read offers nothing.
        try {
            adt::TaggedBufferReader reader(_updateData);
            _updateInfo.load(reader);
        } catch (const std::exception& e) {
            _updateInfo.clear();
            adt::StringBuffer line;
            line << "update client: the update description of the server is unreadable: " << e.what();
            adt::WriteLog(adt::Err, line);
        }
        _updateInfo.loaded = true;
    }
    return _updateInfo;
}

ImMessage* ServerConnection::getImMessage()
{
    return _imMessages.PopFront();
}

void ServerConnection::getAgentVersion(core::VersionInfo& out) const
{
    out = agent_server_version;
}

// ---------------------------------------------------------------------------
// Errors

void ServerConnection::setError(const char* text, const char* detail, unsigned code)
{
    _errorText = text ? text : "";
    _errorDetail = detail ? detail : "";
    _errorCode = code;
    setState(CS_ERROR);
}

void ServerConnection::setError(const std::exception& e, unsigned code)
{
    if (auto* d = dynamic_cast<const adt::DetailedException*>(&e)) {
        adt::StringBuffer detail;
        for (const adt::LongString* part : {&d->ExtraText(), &d->Detailing()})
            if (!part->IsEmpty())
                detail << "\n" << *part;
        setError(d->Text().c_str(), detail.c_str(), code);
    } else if (dynamic_cast<const std::bad_alloc*>(&e)) {
        setError(kMemoryText, "", code);
    } else {
        setError(e.what(), "", code);
    }
}

void ServerConnection::processError(Request* request, TimeTrace* trace, const char* text)
{
    if (text)
        request->errorText.Add(text);
    if (request->asynErrorListWrite() || (async_error_list.acceptAllErrors() && !request->silentErrorLog())) {
        adt::StringBuffer all;
        for (const adt::LongString* part : {&request->errorText, &request->errorExtra, &request->errorDetail}) {
            if (part->IsEmpty())
                continue;
            if (!all.IsEmpty())
                all << "\n";
            all << *part;
        }
        async_error_list.add(all.c_str());
    }
    request->processResult(true);
    if (trace)
        request->setServerTimeTrace(*trace);
    request->changeState(Request::ERROR_RESULT);
}

void ServerConnection::cleanupRequests()
{
    adt::WriteLog(adt::Info, "ServerConnection::cleanupRequests");
    adt::LongString broken("Разрыв соединение с сервером ");
    broken += _info.addressToConnect;
    if (chunks_to_send)
        requests_to_recive.cancelIncompleteRequests(broken.c_str());
    adt::LongString unreachable("Невозможно установить соединение с сервером ");
    unreachable += _info.addressToConnect;
    adt::Vector<Request*> failed;
    requests_to_recive.getFrequentlyResended(kMaxResends, failed);
    for (Request* r : failed)
        processError(r, nullptr, r->isResendable() ? unreachable.c_str() : broken.c_str());
}

// ---------------------------------------------------------------------------
// The connection step

void ServerConnection::connectionStep()
{
    if (!_step) {
        startAttempt();
        return;
    }
    switch (_step->stage) {
    case 0:
    case 1:
        _step->stage = 2;
        [[fallthrough]];
    case 2:
        stageConnect();
        return;
    case 3:
        stageWait();
        return;
    case 4:
        sendClientPrelude();
        return;
    case 5:
        readServerPrelude();
        return;
    case 6:
        loginStep();
        return;
    default:
        return;
    }
}

void ServerConnection::startAttempt()
{
    _rebalanceRequired = false;
    is_connection_possible = true;
    _agentIcon.Clear();
    _errorText.Clear();
    _errorDetail.Clear();
    _errorCode = 0;
    _rebalancingSupported = false;
    canRebalancingHeavyRequests = false;
    isHeavyConnection = false;
    net::hooks::initIDTemplate(0, 0, 0);
    _info.addressToConnect = _info.serverAddress;
    _info.agentToConnect = _info.agentName;
    _info.agentId.Clear();
    _info.serverId.Clear();
    _info.clientLogFlags[0] = _info.clientLogFlags[1] = false;
    if (_receivingThread.isWorking()) {
        adt::WriteLog(adt::Info, "connectToServer: _receivingTask->isWorking");
        return;
    }
    _passwordChangeRequired = false;
    if (isKilledByServer()) {
        adt::WriteLog(adt::Info, "connectToServer: isKilledByServer");
        closeConnection();
        return;
    }
    setState(CS_STARTING);
    _stream.create();
    _stream.timeout = receiveTimeoutMs;
    _loggingOut = false;
    setState(CS_CONNECTING);
    parseConnectionInfo();
    _step = std::make_unique<ConnectionStepVars>(_stream);
}

void ServerConnection::stageConnect()
{
    try {
        getAddressToConnect(_step->address);
    } catch (const adt::HostNotFoundSocketException&) {
        adt::StringBuffer text;
        text << "Сервер по адресу \"" << (_info.proxyAddress.IsEmpty() ? _info.addressToConnect : _info.proxyAddress)
             << "\" не найден";
        setError(text.c_str(), "", CONNECTION_HOST_NOT_FOUND);
        return;
    } catch (const std::exception& e) {
        setError(e, CONNECTION_UNEXPECTED_ERROR);
        return;
    }
    _step->description.Clear();
    ConnectionInfoToStr(_info, _step->address, _step->description);
    adt::StringBuffer line;
    line << "connectToServer: Connecting to: " << _step->description;
    adt::WriteLog(adt::Info, line);
    _step->startTime = _step->startTimeCopy = requestClock();
    ++_connectionNumber;
    if (++_step->attempts > kMaxAttempts) {
        attemptLimitReached();
        return;
    }
    requests_to_send.reSend(requests_to_recive, kResendMaxAgeMs);
    agent_address = adt::SocketAddress{0, 0};
    try {
        _stream.connect(_step->address, connectTimeoutMs, _info.host, !_info.proxyAddress.IsEmpty());
    } catch (const adt::SocketException& e) {
        failAttempt(e);
    }
    _step->stage = 3;
}

void ServerConnection::attemptLimitReached()
{
    is_connection_possible = false;
    adt::WriteLog(adt::Warn, "connectToServer: Reconnect limit reached");
    adt::StringBuffer description;
    description << "Подключение к серверу невозможно" << "[" << _step->description << "]";
    setError(description.c_str(), "", CONNECTION_ATTEMPT_LIMIT);
    for (RequestQueue* queue : {&requests_to_send, &requests_to_recive}) {
        while (Request* r = queue->getTop()) {
            r->errorText += description;
            r->changeState(Request::ERROR_RESULT);
        }
    }
    dropStepData();
}

void ServerConnection::failAttempt(const adt::SocketException& e)
{
    LogConnectionTime("Connection failed", requestClock() - _step->startTime);
    adt::StringBuffer text;
    text << "Невозможно установить соединение с сервером " << _info.addressToConnect;
    setError(text.c_str(), e.what(), 0);
    dropStepData();
    throw adt::SocketException(text.c_str());
}

void ServerConnection::stageWait()
{
    try {
        if (!_stream.WaitForConnect(connectTimeoutMs))
            return;
        _stream.GetRemoteEndPoint(&agent_address);
        _stream.GetLocalEndPoint(&client_address);
        _step->connectTime = requestClock() - _step->startTime;
        adt::HostAddressToString(clientComputerIPonServer, client_address.addr);
    } catch (const adt::SocketException& e) {
        failAttempt(e);
    }
    if (_info.proxyAddress.IsEmpty()) {
        setState(CS_HANDSHAKE);
        _step->stage = 4;
        return;
    }
    setState(CS_PROXY);
    if (negotiateWithProxy()) {
        // TLS runs end to end with the server inside the tunnel and checks the server's
        // name, never the proxy's.
        if (useTlsOverTcp)
            _stream.startTls(_info.host);
        setState(CS_HANDSHAKE);
        _step->stage = 4;
        return;
    }
    if (_connState == CS_ERROR) {
        adt::WriteLog(adt::Err, "connectToServer: Proxy connect conn_state == CS_ERROR");
        dropStepData();
        return;
    }
    newSocketForStep();
    adt::WriteLog(adt::Info, "connectToServer: Additional proxy request");
    _step->stage = 0;
}

void ServerConnection::newSocketForStep()
{
    _stream.create();
    _stream.timeout = receiveTimeoutMs;
    _step->reader.forget();
    _step->writer.Reset();
}

void ServerConnection::reconnectInStep(const char* reason)
{
    setState(CS_CONNECTING);
    newSocketForStep();
    LogConnectionTime(reason, requestClock() - _step->startTime);
    _step->stage = 0;
}

void ServerConnection::parseConnectionInfo()
{
    const adt::LongString& address = _info.addressToConnect;
    const char* text = address.c_str();
    const char* colon = std::strchr(text, ':');
    unsigned port = 0;
    if (colon) {
        _info.host = adt::LongString(text, static_cast<int>(colon - text));
        for (const char* p = colon + 1; *p >= '0' && *p <= '9'; ++p)
            port = port * 10 + static_cast<unsigned>(*p - '0');
    } else {
        _info.host = address;
    }
    _info.port = static_cast<uint16_t>(port);
    if (_info.port == 0)
        _info.port = defaultServerPort;
    _info.httpHostName = _info.host;

    const char* user = _info.userName.c_str();
    if (const char* slash = std::strchr(user, '/')) {
        adt::LongString key(slash + 1);
        adt::LongString name(user, static_cast<int>(slash - user));
        _info.keyName = key;
        _info.userName = name;
        if (_info.userName == _info.keyName)
            _info.keyName.Clear();
    }
    if (_info.keyName.IsEmpty())
        _info.keyName = explicitAuthorizedKey;
}

void ServerConnection::getAddressToConnect(adt::SocketAddress& address)
{
    if (!_info.proxyAddress.IsEmpty()) {
        adt::GetSocketAddress(_info.proxyAddress.c_str(), &address);
        if (address.port == 0)
            address.port = 3128;
        return;
    }
    address.addr = adt::HostAddress(_info.host.c_str());
    address.port = _info.port;
}

// ---------------------------------------------------------------------------
// Rebalancing

void ServerConnection::rebalanceAfterSending()
{
    bool heavyWaiting = !heavy_requests.isEmpty();
    if (heavyWaiting && isHeavyConnection) {
        heavy_requests.moveAllTo(requests_to_send);
        _rebalanceRequired = false;
    } else if (heavyWaiting != isHeavyConnection) {
        _rebalanceRequired = true;
        doRebalance();
    } else if (_rebalanceRequired) {
        doRebalance();
    }
}

void ServerConnection::doRebalance()
{
    if (!_rebalancingSupported || _connState != CS_CONNECTED || RequestQueue::hasActivity())
        return;
    _rebalanceRequired = false;
    closeConnection();
    setState(CS_RECONNECT);
}

// ---------------------------------------------------------------------------
// Utilities

void ServerConnection::ParseServerName(const char* text, adt::LongString& hostAndPort, adt::LongString& host,
                                       adt::LongString& path)
{
    const char* p = text;
    while (*p && !isNameChar(*p))
        ++p;
    if (!*p)
        return;
    const char* start = p;
    while (isNameChar(*p))
        ++p;
    adt::LongString name(start, static_cast<int>(p - start));
    host += name;
    while (*p && !isNameChar(*p) && *p != ':' && *p != '/')
        ++p;
    adt::LongString port;
    if (*p == '/') {
        path = adt::LongString(p + 1);
    } else if (*p == ':') {
        while (*p && !isNameChar(*p))
            ++p;
        const char* portStart = p;
        while (isNameChar(*p))
            ++p;
        port = adt::LongString(portStart, static_cast<int>(p - portStart));
        while (*p && !std::isalnum(static_cast<unsigned char>(*p)) && *p != '/' && *p != '-' && *p != '.' &&
               *p != '_')
            ++p;
        if (*p == '/')
            path = adt::LongString(p + 1);
    }
    adt::StringBuffer joined;
    joined << name;
    if (!port.IsEmpty())
        joined << ":" << port;
    hostAndPort = joined;
}

void ServerConnection::ConnectionInfoToStr(ConnectionInfo& info, adt::SocketAddress& address, adt::StringBuffer& out)
{
    char ip[32], port[16];
    adt::GetSocketAddressIPString(ip, port, address);
    out << info.userName << "@" << ip << "[" << info.addressToConnect << "]" << ":" << info.port << "/"
        << info.agentToConnect;
}

void ServerConnection::LogConnectionTime(const char* what, unsigned ms)
{
    char millis[8];
    std::snprintf(millis, sizeof millis, "%03u", ms % 1000);
    adt::StringBuffer line;
    line << "connectToServer: " << what << " (connection time: " << ms / 1000 << "." << millis << "sec)";
    adt::WriteLog(adt::Info, line);
}

void ServerConnection::SetErrorLogLevelText()
{
    adt::StringBuffer text;
    productDescriptor.appendTo(text);
    text << " v";
    core::versionText(core::app_version, text);
    const core::VersionInfo& s = agent_server_version;
    if (s.major || s.minor || s.build) {
        text << "/";
        core::versionText(s, text);
    }
    adt::SetErrorLogLevelText(text.c_str());
}

// ---------------------------------------------------------------------------

namespace application {

double currentUserId()
{
    return currentConnectedUserID;
}

double effectiveUserId()
{
    return currentEffectiveUserID != 0 ? currentEffectiveUserID : currentConnectedUserID;
}

double sessionId()
{
    return clientSessionID;
}

adt::LongString computerName()
{
    return clientComputerName;
}

adt::LongString computerOSUserName()
{
    return clientComputerUserName;
}

adt::LongString computerIP()
{
    return clientComputerIPonServer;
}

adt::LongString agentName()
{
    return serverAgentName;
}

adt::LongString serverName()
{
    return stripServerHostName;
}

double applicationId()
{
    return applicationID;
}

} // namespace application

namespace net {

bool httpOpenNode(double nodeId, bool needTicket, adt::LongString* ticket, adt::LongString extra, bool flag)
{
    ServerConnection* c = serverConnection;
    if (!c)
        return false;
    const ConnectionInfo& info = c->connectionInfo();
    if (info.httpPort == 0) {
        core::globalAsyncErrors.add(adt::LongString("Для открытия узла необходимо настроить http-port сервера."),
                                    adt::LongString());
        return false;
    }
    if (needTicket) {
        c->addNetTask(new core::GetTicketsTask(nodeId, core::GetTicketsTask::OPEN_NODE, extra, flag));
        return true;
    }
    adt::StringBuffer url;
    url << (info.https ? "https:" : "http:") << "//" << info.httpHostName << ":" << info.httpPort << "/openNode/"
        << nodeId;
    adt::StringBuffer shown;
    shown << url;
    if (ticket && !ticket->IsEmpty()) {
        url << "/?k=" << *ticket;
        shown << "/?k=";
        if (!extra.IsEmpty()) {
            url << "&" << extra;
            shown << "&" << extra;
        }
    } else {
        url << "/";
        shown << "/";
    }
    adt::StringBuffer line;
    line << "HttpOpenNode: try to open the url - " << shown;
    adt::WriteLog(adt::Info, line);
    core::webOpenUrl(adt::LongString(url));
    return true;
}

} // namespace net
