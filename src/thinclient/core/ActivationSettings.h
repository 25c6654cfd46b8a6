#pragma once
// How addresses of the client's own URL schemes are handled: which server host and agent an
// alias stands for, which credentials and options apply, and which application handles the
// address. Read from "activation.ini" in the user's or the system's configuration folder.

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace core {

enum ActivationApp : int {
    ActivationSelf = 0,
    ActivationRe = 1,
    ActivationWeb = 2,
    ActivationQrx = 3,
    ActivationV6 = 4,
    ActivationExt = 5,
};

extern const char* const activationAppNames[];

extern const char activationCommonSection[];
extern const char activationClientSection[];
extern const char activationRedirectSection[];
extern const char activationHttpsParam[];
extern const char activationSSOParam[];
extern const char activationUserParam[];
extern const char activationPasswordParam[];
extern const char activationAutoUpdateParam[];
extern const char activationConfirmUpdateParam[];
extern const char activationClientNameParam[];
extern const char activationClientCommandParam[];
extern const char activationClientCmdParam[];
extern const char activationRedirectAliasParam[];
extern const char activationRedirectHostParam[];
extern const char activationRedirectAgentParam[];
extern const char activationRedirectClientParam[];

struct ActivationClient {
    adt::LongString name;
    adt::LongString command;
    ActivationApp kind = ActivationSelf;
};

struct ActivationRedirect {
    adt::LongString alias;
    adt::LongString host;
    adt::LongString agent;
    adt::LongString user;
    adt::LongString password;
    bool passwordGiven = false;
    int sso = 2;   // 0 no, 1 yes, 2 not given
    adt::LongString client;
    int https = 2; // 0 no, 1 yes, 2 not given
    ActivationApp clientKind = ActivationSelf;
    const ActivationClient* clientEntry = nullptr;
};

class ActivationSettings {
public:
    ActivationSettings() = default;
    ActivationSettings(const ActivationSettings&) = delete;
    ActivationSettings& operator=(const ActivationSettings&) = delete;

    // Sets the application identifier and reads the file from its standard place.
    void load();
    // Reads the file when it can be opened. Passwords are taken only from a file that
    // belongs to the user and that nobody else may read.
    void load(const char* path);
    void afterLoad();
    const ActivationRedirect* find(const adt::LongString& alias) const;

    adt::LongString applicationId;
    adt::LongString user;
    adt::LongString password;
    bool passwordGiven = false;
    bool sso = false;
    bool autoUpdate = false;
    bool confirmUpdate = false;
    bool https = false;
    adt::Array<ActivationClient> clients;
    adt::Array<ActivationRedirect> redirects;
};

} // namespace core
