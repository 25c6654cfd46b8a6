#pragma once
// The client's one connection to the application server. It is not a thread: the main
// loop calls iterate() once per turn, and every step does a bounded piece of work. While
// an attempt runs, a turn is one connection step (connect, proxy, preludes, one login
// element); once logged in, a turn receives, sends, polls the net tasks and receives
// again. Requests wait in the global queues of core/RequestQueue.h.

#include "net/ClientSocketStream.h"
#include "net/ConnectionIOThread.h"
#include "net/LoggableStreams.h"
#include "net/NetHooks.h"

#include "common/auth_common.h"

#include "core/ConnectionParams.h"
#include "core/MainLoopIteration.h"
#include "core/NetTask.h"
#include "core/Request.h"
#include "core/VersionInfo.h"

#include "adt/adt_exception.h"
#include "adt/adt_list.h"
#include "adt/adt_membuf.h"
#include "adt/adt_socket.h"
#include "adt/adt_strings.h"

#include <cstdint>
#include <exception>
#include <memory>

enum ConnectionState : int32_t {
    CS_CLOSED = 0,
    CS_STARTING = 1,
    CS_CONNECTING = 2,
    CS_HANDSHAKE = 4,
    CS_CONNECTED = 5,
    CS_ERROR = 6,
    CS_PROXY = 8,
    CS_RECONNECT = 9,
};

// Error codes a failed connection reports besides 0 (an ordinary failure).
enum ConnectionErrorCode : unsigned {
    CONNECTION_UNEXPECTED_ERROR = 1,
    CONNECTION_PROTOCOL_MISMATCH = 8193,
    CONNECTION_LOGIN_FAILED = 8224,
    CONNECTION_ATTEMPT_LIMIT = 8256,
    CONNECTION_HOST_NOT_FOUND = 11001,
};

// 5001 unless the ini file beside the executable gives another default.
extern uint16_t defaultServerPort;
constexpr uint32_t CLIENT_PROTOCOL_VERSION = 10;

struct ConnectionInfo {
    adt::LongString serverAddress; // host[:port] in the code page, from the login data
    adt::LongString agentName;
    adt::LongString addressToConnect; // rewritten by redirects
    adt::LongString agentToConnect;
    adt::LongString userName; // UTF-8
    adt::LongString keyName;
    adt::LongString password; // UTF-8
    adt::LongString proxyAddress;
    adt::LongString proxyUser;
    adt::LongString proxyPassword;
    adt::LongString agentId;
    adt::LongString serverId;
    unsigned char flags[4] = {0, 0, 0, 0}; // [1]: single sign-on
    adt::LongString host;
    uint16_t port = 0;
    uint16_t httpPort = 0;
    bool https = false;
    int32_t proxyAuthScheme = 0;
    adt::LongString realm, nonce, opaque, spare, algorithm, qop, uri;
    bool serverAcceptsCompressed = false;
    bool offerCompression = false;
    bool clientLogFlags[2] = {false, false};
    adt::LongString httpHostName;
};

class CloseConnectionException : public adt::Exception {
public:
    CloseConnectionException() : adt::Exception("Сервер закрыл соединение") {}
};

class ImMessage : public adt::ListItem {
public:
    adt::MemoryBuffer data;
};

class ServerConnection : public MainLoopIteration {
public:
    // The data of one connection attempt and its login dialogue.
    struct ConnectionStepVars {
        explicit ConnectionStepVars(ClientSocketStream& stream);

        int32_t stage = 0;
        int32_t attempts = 0;
        adt::SocketAddress address{0, 0};
        uint32_t startTime = 0;
        uint32_t connectTime = 0;
        uint32_t startTimeCopy = 0;
        LoggableStreamTaggedReader reader;
        LoggableStreamTaggedWriter writer;
        adt::StringBuffer description;
        adt::StringBuffer domainAuthorizationLog;
        std::unique_ptr<AuthenticationClient> authClient;
    };

    ServerConnection();
    ~ServerConnection() override;
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    void stop() override;
    void iterationStep() override;

    // Session control.
    void connect(core::ConnectionParams* params);
    void flush();
    void addNetTask(core::NetTask* task);
    bool reconnect();
    void closeConnection();
    void close();
    void logout();

    // Queries.
    int getConnectionState() const { return _connState; }
    unsigned getErrorMessage(adt::LongString& text, adt::LongString& detail, unsigned& code) const;
    bool isKilledByServer() const;
    bool checkNewPassword(const char* password) const;
    void userPasswordChanged(const char* password);
    core::ProductUpdateInfo& updateInfo();
    ImMessage* getImMessage();
    bool hasAgentIcon() const { return !_agentIcon.IsEmpty(); }
    void getAgentIcon(adt::MemoryBuffer& out) const { out.Assign(_agentIcon.Data(), _agentIcon.Size()); }
    void getAgentVersion(core::VersionInfo& out) const;
    const ConnectionInfo& connectionInfo() const { return _info; }
    int32_t connectionNumber() const { return _connectionNumber; }
    uint32_t connectionToken() const { return _token; }
    bool isPasswordChangeRequired() const { return _passwordChangeRequired; }
    bool isAnonymousUser() const { return _anonymousUser; }
    bool isLoggingOut() const { return _loggingOut; }
    bool hasStepData() const { return _step != nullptr; }
    uint32_t updateFlags() const { return _updateFlags; }
    const adt::LongString& loginUserName() const { return _loginUserName; }

    // Takes a socket already connected to a server (tests, and fuzzing of what servers
    // send): the attempt goes on at the server's prelude, or the connection counts as
    // logged in.
    void adoptSocket(int handle, bool loggedIn);
    int stepStage() const { return _step ? _step->stage : -1; }

    // Errors.
    void setError(const char* text, const char* detail, unsigned code);
    void setError(const std::exception& e, unsigned code);
    void processError(Request* request, TimeTrace* trace, const char* text);
    void cleanupRequests();

    // Utilities.
    static void ParseServerName(const char* text, adt::LongString& hostAndPort, adt::LongString& host,
                                adt::LongString& path);
    static void ConnectionInfoToStr(ConnectionInfo& info, adt::SocketAddress& address, adt::StringBuffer& out);
    static void LogConnectionTime(const char* what, unsigned ms);
    static void SetErrorLogLevelText();
    void parseConnectionInfo();
    void getAddressToConnect(adt::SocketAddress& address);

    // For the sending and receiving steps.
    ClientSocketStream& stream() { return _stream; }
    void setState(int state);
    uint32_t lastTrafficTime() const { return _lastTrafficTime; }
    void setLastTrafficTime(uint32_t t) { _lastTrafficTime = t; }
    bool rebalancingSupported() const { return _rebalancingSupported; }
    void requireRebalance() { _rebalanceRequired = true; }
    void rebalanceAfterSending();
    void markKilledByServer() { _killedByServer = true; }
    void queueImMessage(ImMessage* message) { _imMessages.PushBack(message); }
    bool failedLoginsExhausted() const { return _successfulLogins > 0 && _failedLogins > 5; }
    uint32_t turn() const { return _turn; }
    SendingThread& sendingStep() { return _sendingThread; }
    ReceivingThread& receivingStep() { return _receivingThread; }
    core::NetTaskQueue& netTasks() { return _netTasks; }

private:
    void ioTurn();
    void connectionStep();
    void startAttempt();
    void stageConnect();
    void stageWait();
    void failAttempt(const adt::SocketException& e);
    void attemptLimitReached();
    void reconnectInStep(const char* reason);
    void newSocketForStep();
    void dropStepData();
    void doRebalance();
    void reportTurnFailure(const std::exception& e);
    bool waitForStepData();

    // The login dialogue.
    void sendClientPrelude();
    void readServerPrelude();
    void loginStep();
    void loginElement(adt::Tag tag);
    void loginSucceeded();
    void passwordLogin(adt::Tag tag);
    void keyLogin();
    bool signKeyChallenge(const unsigned char challenge[8]);
    void domainAuthentication(adt::Tag tag);
    void abandonAuthentication();
    void readServerInformation();
    void readNotice();
    void redirect(const adt::LongString& target);
    void processFailedLogin(const char* serverMessage);
    void processFailedLogin(const std::exception& e);
    void countFailedLogin(const char* logText);
    void setServerTimeZone(int32_t offset);

    // The proxy dialogue.
public:
    bool negotiateWithProxy();
    void getProxyResponse(adt::StringBuffer& out);

private:

    std::unique_ptr<ConnectionStepVars> _step;
    ClientSocketStream _stream;
    ConnectionInfo _info;
    bool _killedByServer = false;
    bool _passwordChangeRequired = false;
    bool _anonymousUser = false;
    bool _loggingOut = false;
    adt::LongString _errorText;
    adt::LongString _errorDetail;
    unsigned _errorCode = 0;
    uint32_t _lastTrafficTime = 0;
    int32_t _connectionNumber = 0;
    int32_t _connState = CS_CLOSED;
    SendingThread _sendingThread;
    ReceivingThread _receivingThread;
    adt::LinkedList<ImMessage> _imMessages;
    uint32_t _token = 0;
    adt::MemoryBuffer _updateData;
    adt::MemoryBuffer _agentIcon;
    bool _updateDataPresent = false;
    uint32_t _updateFlags = 0;
    core::ProductUpdateInfo _updateInfo;
    adt::LongString _loginUserName;
    double _userId = 0;
    double _sessionId = 0;
    bool _rebalancingSupported = false;
    bool _rebalanceRequired = false;
    core::NetTaskQueue _netTasks;
    int32_t _failedLogins = 0;
    int32_t _successfulLogins = 0;

    // TLS asked for by the login data or the settings; the server may add TLS but never
    // take it away.
    bool _tlsRequired = false;
    uint32_t _pendingErrorCode = 0;
    // Counts connection turns: a receive pass that yielded stays idle for the rest of its
    // turn, also when no main loop advances a tick.
    uint32_t _turn = 0;
};

// Process-wide connection facts.
extern ServerConnection* serverConnection;
extern std::unique_ptr<ServerConnection> serverConnectionHolder;
extern int32_t connectionStateChangeNo;
extern bool connection_active;
extern int32_t connectToServerCount;
extern adt::SocketAddress agent_address;
extern adt::SocketAddress client_address;
extern core::VersionInfo agent_server_version;
extern int32_t agentServerVersionNumber;
extern bool agentSupportsBooleans;
extern bool agentSupportsConfigurationV2;
extern uint32_t client_version[4];
extern adt::LongString clientTimeZone;
extern adt::LongString serverTimeZone;
extern bool useServerTimeZone;
extern int32_t serverAuthPasswordMinLength;
extern int32_t serverAuthPasswordAdminLength;
extern int32_t serverAuthPasswordServiceLength;
extern bool serverAuthPasswordComplex;
extern bool serverAuthPasswordDifferent;
extern int32_t serverAgentProcessId;
extern double applicationID;
extern double clientSessionID;
extern double currentConnectedUserID;
extern double currentEffectiveUserID;
extern adt::LongString clientComputerIPonServer;
extern adt::LongString clientComputerName;
extern adt::LongString clientComputerUserName;
extern adt::LongString clientComputerDomainName;
extern adt::LongString serverAgentName;
extern adt::LongString stripServerHostName;
extern adt::LongString serverFQDN;
extern adt::LongString server_AD_DC;
extern adt::LongString serverKrbService;
extern int32_t serverAuthenticationType;
extern bool useTlsOverTcp;
extern bool isHeavyConnection;
extern adt::LongString explicitAuthorizedKey;
extern adt::LongString authorizedKeyFolder;
extern adt::LongString JWT;
extern adt::LongString httpSessionId;
extern adt::LongString httpSessionIdV2;
extern adt::LongString serverHostName;
extern adt::LongString webSocketPath;
extern bool useTimeZone;
extern bool nagleOffCmdOption;
extern bool needGetUserUiSettings;
// The pause before a new attempt after the stream broke in the preludes or the dialogue.
extern unsigned connectRetryPauseMs;
// The limit of a TCP connect and of the TLS handshake on it, and of a read that waits for
// the rest of what the server began to send (the receive time-out, also after the login:
// reads start only on data that has arrived, so the limit ends only a stalled peer).
extern unsigned connectTimeoutMs;
extern unsigned receiveTimeoutMs;
extern uint64_t trafficIn;
extern uint64_t trafficOut;
extern int32_t sendedRequestCount;
// The login routine's password and its request to show the login window again.
extern adt::LongString userPassword;
extern bool showLoginDialog;

// The server version packed: major (4 bits) << 24 | minor (4 bits) << 16 | build (16 bits).
int32_t packServerVersion(uint32_t major, uint32_t minor, uint32_t build);

namespace application {
double currentUserId();
double effectiveUserId();
double sessionId();
adt::LongString computerName();
adt::LongString computerOSUserName();
adt::LongString computerIP();
adt::LongString agentName();
adt::LongString serverName();
double applicationId();
} // namespace application

namespace net {
// Opens a metadata node in the web browser through the server's HTTP port.
bool httpOpenNode(double nodeId, bool needTicket, adt::LongString* ticket, adt::LongString extra, bool flag);
} // namespace net
