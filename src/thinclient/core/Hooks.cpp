#include "core/Hooks.h"

#include "core/Constants.h"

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

// Civil date of a day count from 30 December 1899 (proleptic Gregorian).
void civilFromDays(long z, int& y, int& m, int& d)
{
    z += 719468 - 25569; // counted from 0000-03-01, years starting in March
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

adt::LongString defaultDateTimeToString(double value)
{
    if (!std::isfinite(value))
        return adt::LongString();
    double days = std::floor(value);
    long ms = std::lround((value - days) * 86400000.0);
    if (ms >= 86400000) {
        days += 1;
        ms -= 86400000;
    }
    int y, m, d;
    civilFromDays(static_cast<long>(days), y, m, d);
    char text[64];
    int secs = static_cast<int>(ms / 1000);
    if (secs == 0)
        snprintf(text, sizeof text, "%02d.%02d.%d", d, m, y);
    else
        snprintf(text, sizeof text, "%02d.%02d.%d %02d:%02d:%02d", d, m, y, secs / 3600, secs / 60 % 60, secs % 60);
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
