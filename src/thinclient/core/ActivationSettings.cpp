#include "core/ActivationSettings.h"

#include "core/Constants.h"
#include "core/Hooks.h"
#include "core/Strings.h"

#include "common/IniFile.h"

#include "adt/adt_log.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

const char* const activationAppNames[] = {"self", "re", "web", "qrx", "v6", "app", nullptr};

const char activationCommonSection[] = "common";
const char activationClientSection[] = "client";
const char activationRedirectSection[] = "redirect";
const char activationHttpsParam[] = "https";
const char activationSSOParam[] = "sso";
const char activationUserParam[] = "user";
const char activationPasswordParam[] = "password";
const char activationAutoUpdateParam[] = "autoUpdate";
const char activationConfirmUpdateParam[] = "confirmUpdate";
const char activationClientNameParam[] = "name";
const char activationClientCommandParam[] = "command";
const char activationClientCmdParam[] = "cmd";
const char activationRedirectAliasParam[] = "alias";
const char activationRedirectHostParam[] = "host";
const char activationRedirectAgentParam[] = "agent";
const char activationRedirectClientParam[] = "client";

namespace {

const char kIdentifierPrefix[] = "ru.velt.";
const size_t kMaxFileSize = 1 << 20;

const char* const selfAppNames[] = {"self", nullptr};
const char* const reAppNames[] = {"re", "velt-re", "velt_re", nullptr};
const char* const webAppNames[] = {"web", "www", "browser", nullptr};
const char* const qrxAppNames[] = {"qrx", nullptr};
const char* const v6AppNames[] = {"v6", "velt-client", "velt-client-v6", "client-v6", "velt_client", "velt_client_v6",
                                  "client_v6", nullptr};
const char* const extAppNames[] = {"app", nullptr};
const char* const* const appNames[] = {selfAppNames, reAppNames, webAppNames, qrxAppNames, v6AppNames, extAppNames};

bool same(const adt::LongString& a, const char* b)
{
    return compareText(a, adt::LongString(b)) == 0;
}

// The first kind one of whose names begins the name, or -1.
int kindByName(const adt::LongString& name)
{
    for (int kind = 0; kind < 6; ++kind)
        for (const char* const* n = appNames[kind]; *n; ++n)
            if (startsString(*n, name))
                return kind;
    return -1;
}

bool readWhole(int fd, adt::LongString& text)
{
    adt::StringBuffer data;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        data.Append(buffer, static_cast<size_t>(n));
        if (static_cast<size_t>(data.Length()) > kMaxFileSize)
            return false;
    }
    if (n < 0)
        return false;
    text = data;
    return true;
}

} // namespace

void ActivationSettings::load()
{
    adt::StringBuffer id;
    id << kIdentifierPrefix << (client_app_name ? client_app_name : "");
    applicationId = id;
    applicationId.Unique();
    for (char* p = const_cast<char*>(applicationId.c_str()); *p; ++p) {
        char c = *p;
        bool keep = c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!keep)
            *p = '_';
    }

    adt::StringBuffer path;
    const char* home = getenv("HOME");
    if (home && *home) {
        path << home << '/' << S_CONFIG_FOLDER_ITEM << '/' << S_ACTIVATION_PROTOCOL << "/activation.ini";
        if (access(path.c_str(), F_OK) == 0) {
            load(path.c_str());
            return;
        }
    }
    path.Clear();
    path << "/etc/" << S_ACTIVATION_PROTOCOL << "/activation.ini";
    if (access(path.c_str(), F_OK) == 0)
        load(path.c_str());
}

void ActivationSettings::load(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    adt::LongString text;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readWhole(fd, text);
    close(fd);
    if (!ok)
        return;
    bool secretsAllowed = st.st_uid == geteuid() && (st.st_mode & (S_IRGRP | S_IROTH)) == 0;
    bool secretsIgnored = false;

    enum { None, Common, Client, Redirect } current = None;
    common::IniFile ini(text.c_str());
    for (int kind; (kind = ini.readNext()) != common::IniFile::End;) {
        if (kind == common::IniFile::BadSection) {
            current = None;
            continue;
        }
        if (kind == common::IniFile::Section) {
            if (same(ini.section, activationCommonSection)) {
                current = Common;
            } else if (same(ini.section, activationClientSection)) {
                current = Client;
                clients.emplaceBack();
            } else if (same(ini.section, activationRedirectSection)) {
                current = Redirect;
                redirects.emplaceBack();
            } else {
                current = None;
            }
            continue;
        }
        const adt::LongString& key = ini.key;
        const adt::LongString& value = ini.value;
        bool isPassword = same(key, activationPasswordParam);
        if (isPassword && (current == Common || current == Redirect) && !secretsAllowed) {
            secretsIgnored = true;
            continue;
        }
        bool flag = stringToTrue(value.c_str());
        if (current == Common) {
            if (same(key, activationHttpsParam))
                https = flag;
            else if (same(key, activationSSOParam))
                sso = flag;
            else if (same(key, activationUserParam))
                user = value;
            else if (isPassword) {
                password = value;
                passwordGiven = true;
            } else if (same(key, activationAutoUpdateParam))
                autoUpdate = flag;
            else if (same(key, activationConfirmUpdateParam))
                confirmUpdate = flag;
        } else if (current == Client) {
            ActivationClient& c = clients.back();
            if (same(key, activationClientNameParam))
                c.name = value;
            else if (same(key, activationClientCommandParam) || same(key, activationClientCmdParam))
                c.command = value;
        } else if (current == Redirect) {
            ActivationRedirect& r = redirects.back();
            if (same(key, activationRedirectAliasParam))
                r.alias = value;
            else if (same(key, activationRedirectHostParam))
                r.host = value;
            else if (same(key, activationRedirectAgentParam))
                r.agent = value;
            else if (same(key, activationUserParam))
                r.user = value;
            else if (isPassword) {
                r.password = value;
                r.passwordGiven = true;
            } else if (same(key, activationRedirectClientParam))
                r.client = value;
            else if (same(key, activationHttpsParam))
                r.https = flag ? 1 : 0;
            else if (same(key, activationSSOParam))
                r.sso = flag ? 1 : 0;
        }
    }
    if (secretsIgnored) {
        adt::StringBuffer line;
        line << "Passwords of " << path
             << " are ignored: the file must belong to the user and be readable by nobody else";
        adt::WriteLog(adt::Warn, line);
    }
    afterLoad();
}

void ActivationSettings::afterLoad()
{
    for (ActivationClient& c : clients) {
        if (c.name.IsEmpty()) {
            c.name = "app";
            c.kind = ActivationExt;
            continue;
        }
        int kind = kindByName(c.name);
        c.kind = kind < 0 ? ActivationExt : static_cast<ActivationApp>(kind);
    }
    for (ActivationRedirect& r : redirects) {
        r.clientKind = ActivationSelf;
        r.clientEntry = nullptr;
        if (r.client.IsEmpty())
            continue;
        const ActivationClient* entry = nullptr;
        for (const ActivationClient& c : clients) {
            if (compareText(c.name, r.client) == 0) {
                entry = &c;
                break;
            }
        }
        if (entry) {
            r.clientKind = entry->kind;
            r.clientEntry = entry;
        } else if (int kind = kindByName(r.client); kind >= 0) {
            for (const ActivationClient& c : clients) {
                if (c.kind == kind) {
                    entry = &c;
                    break;
                }
            }
            if (entry) {
                r.clientKind = static_cast<ActivationApp>(kind);
                r.clientEntry = entry;
            } else if (kind == ActivationSelf || kind == ActivationWeb) {
                r.clientKind = static_cast<ActivationApp>(kind);
            }
        }
        // This program is the v6 client.
        if (r.clientKind == ActivationV6)
            r.clientKind = ActivationSelf;
    }
}

const ActivationRedirect* ActivationSettings::find(const adt::LongString& alias) const
{
    for (const ActivationRedirect& r : redirects)
        if (compareText(r.alias, alias) == 0)
            return &r;
    return nullptr;
}

} // namespace core
