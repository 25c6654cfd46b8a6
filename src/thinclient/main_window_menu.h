#pragma once
// The main window's menus: its items in the tab line's navigation menu, the requests
// button's service menu, and the request-trace files it saves.

#include "core/NetTask.h"

#include "adt/adt_array.h"
#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

#include <cstdint>
#include <vector>

namespace core {
class Signal;
}

// Commands whose windows belong to other subsystems (desktop integration, the launch
// configuration's wheel window, the exchange wizard, the script engine's diagnostics).
// Defaults: nothing.
struct MainWindowCommands {
    void (*addToDesktop)();
    void (*addToStartMenu)();
    void (*wheelSetting)();
    void (*exportQex)(bool whole);
    void (*diagnostics)();
};
MainWindowCommands& mainWindowCommands();

// One entry of a menu as the main window describes it (the menu layer's item carries
// the same fields).
struct MainMenuEntry {
    int id = 0;
    const char* caption = "";
    uint8_t flags = 0; // bit 0 inactive, bit 2 separator, bit 5 hidden
    int imageId = 0;
    const std::vector<MainMenuEntry>* submenu = nullptr;
    void (*callback)(core::Signal&) = nullptr;
};

enum MainMenuFlags : uint8_t { menuInactive = 0x01, menuSeparator = 0x04, menuHidden = 0x20 };

// The five items of the navigation menu; the integration submenu is refilled each time.
void mainMenuEntries(std::vector<MainMenuEntry>& out, bool closeQueryActive);
const std::vector<MainMenuEntry>& integrationMenuEntries();

// The request menu's eleven items in their order, and the ones shown for the modifier
// state, the user and the active page.
struct RequestMenuItem {
    int id;
    const char* caption;
    void (*callback)(core::Signal&);
};
const RequestMenuItem* requestsMenuItems(size_t& count);
void visibleRequestMenuItems(bool shift, bool administrator, bool activeIsInspectorHolder,
                             std::vector<const RequestMenuItem*>& out);

// The default name of a request-trace file at a local date and time.
adt::LongString requestFileName(const adt::LongString& database, const adt::LongString& user, int year, int month,
                                int day, int hour, int minute, int second);

// Request 542: the server's SQL traces of the recorded request numbers.
class GetSrqlTask : public core::RequestTask {
public:
    explicit GetSrqlTask(const adt::Array<int>& requestNumbers);
    void execute() override;
    void error(const adt::LongString& text, const adt::LongString& detail) override;
    const adt::MemoryBuffer& body() const { return _body; }

private:
    adt::MemoryBuffer _body;
};

// Writes a request-trace file (also the zero-delay timer entry of the save).
void saveRqlSrqlImpl(void*);
void saveRqlSrqlCallback(adt::MemoryBuffer* traces);
// The ZIP of the recorded requests, with the SQL traces first when there are some.
void writeRequestFile(adt::MemoryBuffer& out, const adt::MemoryBuffer& traces);
extern adt::MemoryBuffer srqlCache;
