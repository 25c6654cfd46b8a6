// The main window's menu items and the requests button's service menu: the About window,
// desktop integration, the wheel setting, closing; the request inspector, request-trace
// files, monitors, inspectors, exchange packages and diagnostics.
#include "main_window_menu.h"

#include "about.h"
#include "main.h"
#include "main_window.h"

#include "net/ServerConnection.h"

#include "core/FileHelpers.h"
#include "core/RequestInspector.h"
#include "core/RequestTasks.h"
#include "core/UserUiSettings.h"

#include "common/ZipWriter.h"

#include "gui/gui_button.h"
#include "gui/gui_helpers.h"
#include "gui/gui_menu.h"

#include "gui/gui_system.h"

#include "adt/adt_clock.h"
#include "adt/adt_exception.h"
#include "adt/adt_filepath.h"
#include "adt/adt_hooks.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"

#include <FL/Fl.H>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

adt::MemoryBuffer srqlCache;

namespace {

constexpr int REQUEST_GET_SRQL = 542;

void aboutCallback(core::Signal&)
{
    if (mainWindow)
        mainWindow->showAbout();
}

void closeCallback(core::Signal&)
{
    if (mainWindow)
        mainWindow->queryClose();
}

void desktopCallback(core::Signal&)
{
    mainWindowCommands().addToDesktop();
}

void startMenuCallback(core::Signal&)
{
    mainWindowCommands().addToStartMenu();
}

void wheelCallback(core::Signal&)
{
    mainWindowCommands().wheelSetting();
}

void requestInspectorCallback(core::Signal& s)
{
    if (mainWindow)
        mainWindow->showRequestInspector(s);
}

void saveRqlSrqlCommand(core::Signal&)
{
    RequestInspectorSlice slice;
    requestInspector.getRequestInspectorSlice(slice, true);
    adt::Array<int> numbers;
    slice.getRequestNos(numbers);
    if (numbers.count() && serverConnection) {
        serverConnection->addNetTask(new GetSrqlTask(numbers));
        return;
    }
    saveRqlSrqlCallback(nullptr);
}

void saveRqlCommand(core::Signal&)
{
    saveRqlSrqlCallback(nullptr);
}

void deleteRqlCommand(core::Signal&)
{
    requestInspector.clear();
}

void fontsCommand(core::Signal& s)
{
    if (mainWindow)
        mainWindow->monitorFonts(s);
}

void jobsCommand(core::Signal& s)
{
    if (mainWindow)
        mainWindow->monitorJobs(s);
}

void inspectorCommand(core::Signal&)
{
    if (mainWindow && core::userUiSettings.userInterfaceMode == 1)
        mainWindow->showDatamodelInspector();
}

void exportQexCommand(core::Signal&)
{
    mainWindowCommands().exportQex(false);
}

void exportQexWholeCommand(core::Signal&)
{
    mainWindowCommands().exportQex(true);
}

void datamodelDiagnosticsCommand(core::Signal& s)
{
    if (mainWindow)
        mainWindow->datamodelDiagnostics(s);
}

void diagnosticsCommand(core::Signal&)
{
    mainWindowCommands().diagnostics();
}

const RequestMenuItem requestItems[] = {
    {1, "Инспектор запросов", requestInspectorCallback},
    {2, "Сохранение rql/sql", saveRqlSrqlCommand},
    {3, "Сохранение rql", saveRqlCommand},
    {4, "Очистить историю rql", deleteRqlCommand},
    {5, "Состояние шрифтов", fontsCommand},
    {7, "Мониторинг назначенных заданий", jobsCommand},
    {8, "Инспектор модели данных", inspectorCommand},
    {12, "Выгрузка qex", exportQexCommand},
    {13, "Выгрузка qex целиком", exportQexWholeCommand},
    {11, "Диагностика модели данных", datamodelDiagnosticsCommand},
    {999, "Диагностика", diagnosticsCommand},
};

void noCommand() {}
void noExport(bool) {}

// The file is made owner-only before the content goes in; the replacing write keeps the
// mode of the file it replaces.
void restrictRequestFile(const adt::LongString& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno == EEXIST)
        ::chmod(path.c_str(), 0600);
}

void requestFileWriter(adt::MemoryBuffer& data, adt::LongString path)
{
    restrictRequestFile(path);
    writeRequestFile(data, srqlCache);
    srqlCache.Clear();
    if (mainWindow)
        mainWindow->take_focus();
}

} // namespace

MainWindowCommands& mainWindowCommands()
{
    static MainWindowCommands commands{noCommand, noCommand, noCommand, noExport, noCommand};
    static const adt::HookRegistrar registrar(commands, "MainWindowCommands");
    return commands;
}

void mainMenuEntries(std::vector<MainMenuEntry>& out, bool closeQueryActive)
{
    out.push_back({-2, "О программе", 0, 9032, nullptr, aboutCallback});
    out.push_back({-3, "Интеграция с системой", 0, 0, &integrationMenuEntries(), nullptr});
    out.push_back({-3, "Изменить количество строк, прокручиваемое колёсиком мыши", 0, 0, nullptr, wheelCallback});
    out.push_back({-1, "", menuSeparator, 0, nullptr, nullptr});
    out.push_back(
        {-2, "Закрыть приложение", static_cast<uint8_t>(closeQueryActive ? menuInactive : 0), 9059, nullptr, closeCallback});
}

const std::vector<MainMenuEntry>& integrationMenuEntries()
{
    static std::vector<MainMenuEntry> entries;
    entries.clear();
    entries.push_back({-3, "Добавить на рабочий стол", 0, 0, nullptr, desktopCallback});
    entries.push_back({-4, "Добавить в Start Menu", 0, 0, nullptr, startMenuCallback});
    entries.push_back(MainMenuEntry{});
    return entries;
}

const RequestMenuItem* requestsMenuItems(size_t& count)
{
    count = sizeof requestItems / sizeof requestItems[0];
    return requestItems;
}

void visibleRequestMenuItems(bool shift, bool administrator, bool activeIsInspectorHolder,
                             std::vector<const RequestMenuItem*>& out)
{
    out.clear();
    for (const RequestMenuItem& item : requestItems) {
        bool visible = shift;
        if (item.id == 2 || item.id == 3 || item.id == 4)
            visible = true;
        if (item.id == 1)
            visible = administrator;
        if (item.id == 8)
            visible = administrator && activeIsInspectorHolder;
        if (visible)
            out.push_back(&item);
    }
}

adt::LongString requestFileName(const adt::LongString& database, const adt::LongString& user, int year, int month,
                                int day, int hour, int minute, int second)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "-%d-%02d-%02d-%02d%02d%02d.rql", year, month, day, hour, minute, second);
    adt::StringBuffer b;
    b << database << "_" << user << stamp;
    return adt::LongString(b.c_str(), b.Length());
}

GetSrqlTask::GetSrqlTask(const adt::Array<int>& numbers) : core::RequestTask(REQUEST_GET_SRQL, 0)
{
    adt::TaggedBufferWriter w(_body);
    for (int n : numbers) {
        const int32_t number = n;
        w.Put(1, number);
    }
    w.Put(3, application::sessionId());
    w.Flush();
    params.Assign(_body.Data(), _body.Size());
    header.body = params.Data();
    header.bodySize = static_cast<uint32_t>(params.Size());
}

void GetSrqlTask::execute()
{
    adt::MemoryBuffer reply;
    getResultContent(reply);
    saveRqlSrqlCallback(&reply);
}

void GetSrqlTask::error(const adt::LongString& text, const adt::LongString& detail)
{
    core::RequestTask::error(text, detail);
    saveRqlSrqlCallback(nullptr);
}

void saveRqlSrqlCallback(adt::MemoryBuffer* traces)
{
    if (traces)
        srqlCache.Assign(traces->Data(), traces->Size());
    else
        srqlCache.Clear();
    Fl::remove_timeout(saveRqlSrqlImpl, nullptr);
    Fl::add_timeout(0.0, saveRqlSrqlImpl, nullptr);
}

void writeRequestFile(adt::MemoryBuffer& out, const adt::MemoryBuffer& traces)
{
    zip::ZipWriter zip(out, adt::LongString(), true);
    if (traces.Size()) {
        zip.nextEntry(adt::LongString(".srql"), adt::NoCompression, adt::DateTime(-1.0));
        zip.Write(traces.Data(), static_cast<unsigned>(traces.Size()));
    }
    storeRQLToZip(zip);
    zip.finish();
}

void saveRqlSrqlImpl(void*)
{
    Fl::remove_timeout(saveRqlSrqlImpl, nullptr);
    adt::TimeInfo t;
    adt::CurrentTimeInfo(&t);
    adt::LongString user = serverConnection ? serverConnection->connectionInfo().userName : userName;
    const adt::LongString name =
        requestFileName(application::agentName(), user, t.year, t.month, t.day, t.hour, t.min, t.sec);
    adt::StringBuffer path;
    path << (requestInspectorFilePath.IsEmpty() ? exeFolder : requestInspectorFilePath);
    if (path.Length() && path.c_str()[path.Length() - 1] != '/')
        path << "/";
    path << name;
    adt::FilePath full(path.c_str());
    full.Normalize();
    core::saveToFile(adt::LongString(full.c_str()), adt::LongString("Файл инспектора запросов (*.rql)|*.rql"),
                     requestFileWriter);
}

namespace {

gui::MenuItem toMenuItem(const MainMenuEntry& e, gui::MenuItem* submenu)
{
    gui::MenuItem item{};
    item.id = e.id;
    item.text = e.caption;
    item.flags = e.flags;
    item.imageIndex = e.imageId;
    item.submenu = submenu;
    item.callback = e.callback;
    return item;
}

// The process-wide integration submenu: refilled in place on every call, so that the
// items handed out before keep pointing at it.
gui::MenuItem integrationItems[3];

adt::Array<gui::MenuItem, false>& requestItemsShown()
{
    static adt::Array<gui::MenuItem, false> items;
    return items;
}

} // namespace

void ClientMainWindow::getMainMenuItems(adt::Array<gui::MenuItem, false>& items)
{
    size_t n = 0;
    for (const MainMenuEntry& e : integrationMenuEntries()) {
        if (n == 3)
            break;
        integrationItems[n++] = e.callback ? toMenuItem(e, nullptr) : *gui::MenuItem::null();
    }
    std::vector<MainMenuEntry> entries;
    mainMenuEntries(entries, closeQueryActive);
    for (const MainMenuEntry& e : entries)
        items.pushBack(toMenuItem(e, e.submenu ? integrationItems : nullptr));
}

void ClientMainWindow::requestsCallback(Fl_Widget*, void*)
{
    ClientMainWindow* w = clientMainWindow();
    if (!w)
        return;
    std::vector<const RequestMenuItem*> visible;
    visibleRequestMenuItems(gui::is_shift_key(), core::userUiSettings.userInterfaceMode == 1,
                            dynamic_cast<TopForm*>(w->tabs->active_tab()) != nullptr, visible);
    adt::Array<gui::MenuItem, false>& items = requestItemsShown();
    items.clear();
    for (const RequestMenuItem* r : visible) {
        gui::MenuItem item{};
        item.id = r->id;
        item.text = r->caption;
        item.callback = r->callback;
        items.pushBack(item);
    }
    items.pushBack(*gui::MenuItem::null());
    if (!w->mainMenu)
        w->mainMenu.reset(new gui::PopupMenu());
    Fl_Widget* b = w->requestsButton;
    w->mainMenu->popupAt(b->x(), b->y(), b->w(), b->h(), items.data());
}

// The main window as request callback: the About information.

void ClientMainWindow::showAbout()
{
    if (aboutWindow)
        return;
    aboutWindow = new AboutWindow();
    if (serverConnection) {
        auto* task = new core::GetUpdateInfoRequestTask();
        task->getAboutInfo(this, 1);
        serverConnection->addNetTask(task);
        return;
    }
    aboutWindow->showModal(nullptr, closeAboutCallback);
}

void ClientMainWindow::closeAbout()
{
    if (!aboutWindow)
        return;
    AboutWindow* w = aboutWindow;
    aboutWindow = nullptr;
    w->hide();
    Fl::delete_widget(w);
    gui::damage_viewport();
}

void ClientMainWindow::closeAboutCallback(core::Signal&)
{
    if (ClientMainWindow* w = clientMainWindow())
        w->closeAbout();
}

void ClientMainWindow::requestComplete(core::RequestCallbackTask* task)
{
    if (task->taskType == 1) {
        adt::StringBuffer lines;
        adt::LongString header;
        try {
            adt::TaggedBufferReader reader;
            task->getResultReader(reader);
            for (adt::Tag tag = reader.NextTag(); tag; tag = reader.NextTag()) {
                if (tag == 1 || tag == 2 || tag == 3) {
                    adt::LongString line;
                    reader.GetUtf8(line);
                    if (lines.Length())
                        lines << "\n";
                    lines << line;
                } else if (tag == 10) {
                    reader.GetUtf8(header);
                }
            }
        } catch (const adt::Exception& e) {
            adt::WriteLog(adt::Warn, e.what());
        }
        if (!aboutWindow)
            aboutWindow = new AboutWindow();
        aboutWindow->setAboutInfo(lines.c_str(), header.c_str());
        aboutWindow->showModal(nullptr, closeAboutCallback);
    }
    core::RequestCallback::requestComplete(task);
}

void ClientMainWindow::requestError(core::RequestCallbackTask* task)
{
    if (task->taskType == 1) {
        if (!aboutWindow)
            aboutWindow = new AboutWindow();
        aboutWindow->showModal(nullptr, closeAboutCallback);
    }
    core::RequestCallback::requestError(task);
}
