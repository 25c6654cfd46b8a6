#pragma once
// Jobs handed to the desktop: sending a file by e-mail and opening an address in a browser.
// Programs start without a shell and without waiting; the child watcher reaps them.

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace core {

// Where the desktop's helpers are; tests point these at fake programs.
extern const char* xdgOpenProgram;  // "/usr/bin/xdg-open"
extern const char* xdgEmailProgram; // "/usr/bin/xdg-email"

class WebBrowser {
public:
    // Refills the lists of installed browsers (with their commands when asked) and returns
    // a copy of the display names.
    adt::Array<adt::LongString> getAvailableBrowsers(bool withCommands);
    // Opens the address with the named browser, or with the desktop's handler when no name
    // is given. The target is not used. False when nothing was started.
    bool openUrl(adt::LongString url, adt::LongString target, adt::LongString browserName);
    void openUrlInShell(adt::LongString) {}

    adt::Array<adt::LongString> names;
    adt::Array<adt::LongString> commands;
};

WebBrowser& webBrowser();
bool webOpenUrl(adt::LongString url);
bool webOpenUrl(adt::LongString url, adt::LongString target);
inline void webOpenUrlInShell(adt::LongString) {}

// Composes a new message with the file attached in the desktop's e-mail program; the
// program's ending is logged when it comes.
void openFileInMailApp(const adt::LongString& path);

// Creates a new temporary file in the user's own folder of the client below the
// temporary folder (mode 0700, never through a link); -1 when none could be made.
int createUserTempFile(adt::LongString& path);

} // namespace core
