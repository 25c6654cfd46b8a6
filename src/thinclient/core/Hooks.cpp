#include "core/Hooks.h"

#include "core/Constants.h"

#include "adt/adt_date.h"
#include "adt/adt_hooks.h"
#include "adt/adt_log.h"
#include "adt/adt_unicode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

const char* client_app_name = "velt-client";

namespace core::hooks {

namespace {

void defaultErrorDialog(const char* text, const char* detail, bool)
{
    if (!text || isSilentText(text))
        return;
    adt::StringBuffer line;
    line << text;
    if (detail && *detail)
        line << "\n" << detail;
    adt::WriteLog(adt::Err, line);
}

void defaultSetApplicationExitCode(int) {}

adt::LongString defaultDateTimeToString(double value)
{
    if (!std::isfinite(value))
        return adt::LongString();
    adt::TimeInfo t;
    adt::DateTime(value).Decode(&t);
    char text[64];
    if (t.hour == 0 && t.min == 0 && t.sec == 0)
        snprintf(text, sizeof text, "%02d.%02d.%d", t.day, t.month, t.year);
    else
        snprintf(text, sizeof text, "%02d.%02d.%d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.min, t.sec);
    return adt::LongString(text);
}

unsigned defaultDelphiToToolkit(unsigned c)
{
    if (c == 0x1FFFFFFFu)
        return 0xFFFFFF1Fu;
    if (c < 0x1000000u)
        return ((c & 0xFF) << 24) | ((c >> 8 & 0xFF) << 16) | ((c >> 16 & 0xFF) << 8);
    return 0;
}

unsigned defaultToolkitToDelphi(unsigned c)
{
    if (c == 0xFFFFFF1Fu)
        return 0x1FFFFFFFu;
    if (c < 256)
        return 0;
    return (c >> 24 & 0xFF) | (c >> 16 & 0xFF) << 8 | (c >> 8 & 0xFF) << 16;
}

bool defaultBmpToPng(const adt::MemoryBuffer&, adt::MemoryBuffer&)
{
    return false;
}

int defaultSaveFileDialog(const char*, const char*, const char*, const char**, int, adt::LongString&, unsigned*,
                          const char*, int)
{
    return 2;
}

const char* defaultSaveFileDialogError()
{
    return "";
}

void defaultGetIconsFromServer() {}

} // namespace

void (*errorDialog)(const char*, const char*, bool) = defaultErrorDialog;
void (*setApplicationExitCode)(int) = defaultSetApplicationExitCode;
adt::LongString (*dateTimeToString)(double) = defaultDateTimeToString;
unsigned (*delphiToToolkitColor)(unsigned) = defaultDelphiToToolkit;
unsigned (*toolkitToDelphiColor)(unsigned) = defaultToolkitToDelphi;
char32_t (*upperCodePoint)(char32_t) = adt::codePointUpper;
char32_t (*lowerCodePoint)(char32_t) = adt::codePointLower;
bool (*bmpToPng)(const adt::MemoryBuffer&, adt::MemoryBuffer&) = defaultBmpToPng;
int (*saveFileDialog)(const char*, const char*, const char*, const char**, int, adt::LongString&, unsigned*,
                      const char*, int) = defaultSaveFileDialog;
const char* (*saveFileDialogError)() = defaultSaveFileDialogError;
void (*getIconsFromServer)() = defaultGetIconsFromServer;

static const adt::HookRegistrar registrars[] = {
    {errorDialog, "core::hooks::errorDialog"},
    {setApplicationExitCode, "core::hooks::setApplicationExitCode"},
    {dateTimeToString, "core::hooks::dateTimeToString"},
    {delphiToToolkitColor, "core::hooks::delphiToToolkitColor"},
    {toolkitToDelphiColor, "core::hooks::toolkitToDelphiColor"},
    {upperCodePoint, "core::hooks::upperCodePoint"},
    {lowerCodePoint, "core::hooks::lowerCodePoint"},
    {bmpToPng, "core::hooks::bmpToPng"},
    {saveFileDialog, "core::hooks::saveFileDialog"},
    {saveFileDialogError, "core::hooks::saveFileDialogError"},
    {getIconsFromServer, "core::hooks::getIconsFromServer"},
};

void resetAll()
{
    errorDialog = defaultErrorDialog;
    setApplicationExitCode = defaultSetApplicationExitCode;
    dateTimeToString = defaultDateTimeToString;
    delphiToToolkitColor = defaultDelphiToToolkit;
    toolkitToDelphiColor = defaultToolkitToDelphi;
    upperCodePoint = adt::codePointUpper;
    lowerCodePoint = adt::codePointLower;
    bmpToPng = defaultBmpToPng;
    saveFileDialog = defaultSaveFileDialog;
    saveFileDialogError = defaultSaveFileDialogError;
    getIconsFromServer = defaultGetIconsFromServer;
}

} // namespace core::hooks
