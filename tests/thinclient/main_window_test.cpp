// The main window without a display: form tabs and their queue, closing, help topics,
// menus, request files, the loop's error handling, the layer's scrolling, the status
// bar and the About window's place.
#include "about.h"
#include "main.h"
#include "main_window.h"
#include "main_window_menu.h"

#include "net/ServerConnection.h"

#include "core/FileHelpers.h"
#include "core/Hooks.h"
#include "core/RequestInspector.h"

#include "gui/gui_label.h"
#include "gui/gui_menu.h"
#include "gui/gui_system.h"
#include "gui/gui_window.h"

#include "common/ZipReader.h"
#include "common/ZipWriter.h"

#include "support/TempHome.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include "support/HookGuard.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class WindowTest : public ::testing::Test {
protected:
    velt::test::HookGuard hooks_; // first: restores after the other members are gone
    void SetUp() override
    {
        Fl_Group::current(nullptr);
        mainWindow = new ClientMainWindow();
        window = clientMainWindow();
        window->resize(0, 0, 800, 600);
    }
    void TearDown() override
    {
        Fl::remove_timeout(nullptr, window);
        mainWindow.free();
        serverConnectionHolder.reset();
        serverConnection = nullptr;
        resetMainWindowParts();
        resetLoopHooks();
        core::hooks::resetAll();
        helpMode = false;
    }
    // Runs the zero-delay steps the window and its tabs armed.
    static void settle()
    {
        for (int i = 0; i < 20; ++i) {
            ++frameTick;
            GuiMainLoopProcessTimers();
            Fl::do_widget_deletion();
        }
    }
    ClientMainWindow* window = nullptr;
    velt::test::TempHome home;
};

class FakeForm : public TopForm {
public:
    FakeForm(double id, FormCache* cache) : TopForm(id, 0, cache) {}
    bool launchReady() override { return ready; }
    bool loadFailed() override { return failed; }
    int closeQuery(bool) override { return answer; }
    bool ready = false;
    bool failed = false;
    int answer = CloseAfterCommit;
};

TEST_F(WindowTest, FormsBecomeTabsInTheOrderTheyGetReady)
{
    auto* first = new FakeForm(1, &window->formCache);
    auto* second = new FakeForm(2, &window->formCache);
    auto* dropped = new FakeForm(3, &window->formCache);
    dropped->dropFlag = true;
    window->addTopForm(first);
    window->addTopForm(second);
    window->addTopForm(dropped);
    EXPECT_TRUE(window->hasCreatingTopForms());
    EXPECT_TRUE(window->checkNodeActivationReadiness());
    EXPECT_TRUE(window->isTopFormCreating(second));

    second->ready = true;
    dropped->ready = true;
    window->waitCreateForm();
    EXPECT_TRUE(window->tabs->isPage(second));
    EXPECT_EQ(window->tabs->active_tab(), second);
    EXPECT_EQ(window->formCache.get(3), nullptr) << "a dropped form is deleted, not shown";

    first->failed = true;
    window->waitCreateForm();
    EXPECT_FALSE(window->hasCreatingTopForms());
    EXPECT_EQ(window->formCache.get(1), nullptr) << "a form that failed to load is deleted";
    EXPECT_EQ(window->tabs->pageCount(), 1);
}

TEST_F(WindowTest, RefusedCloseStates)
{
    auto* form = new FakeForm(1, &window->formCache);
    form->ready = true;
    window->addTopForm(form);
    form->answer = TopForm::Refused;
    form->queryCloseTab();
    EXPECT_EQ(form->closeState(), TopForm::Open) << "the user's refused close is forgotten";
    form->waitCloseQuery();
    EXPECT_EQ(form->closeState(), TopForm::CloseRefused);
    form->waitCloseQuery();
    EXPECT_EQ(form->closeState(), TopForm::Open);

    form->answer = TopForm::CloseAfterCommit;
    form->queryCloseTab();
    settle();
    EXPECT_EQ(window->formCache.get(1), nullptr);
    EXPECT_EQ(window->tabs->pageCount(), 0);
}

TEST_F(WindowTest, ScriptModalSectionsNest)
{
    auto* form = new FakeForm(1, &window->formCache);
    form->scriptModalBegin();
    form->scriptModalBegin();
    form->scriptModalEnd();
    EXPECT_TRUE(form->output()) << "input stays off until the outer section ends";
    form->scriptModalEnd();
    EXPECT_FALSE(form->output());
    EXPECT_THROW(form->scriptModalEnd(), adt::Exception);
    delete form;
}

TEST_F(WindowTest, CloseAsksOnlyWithSeveralPagesAndStopsOnRefusal)
{
    static int asked;
    static gui::Window* question;
    asked = 0;
    question = nullptr;
    mainWindowParts().confirmClose = [](const char*) -> gui::Window* {
        ++asked;
        question = new gui::Window(adt::LongString("Закрытие программы"), 0);
        return question;
    };
    window->tabCountMark = 1;
    window->queryClose();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(window->quitRequested());
    EXPECT_FALSE(window->running());

    mainWindow.free();
    mainWindow = new ClientMainWindow();
    window = clientMainWindow();
    window->tabCountMark = 2;
    window->queryClose();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window->closeQueryResult, 2);
    question->modalResult(7);
    settle();
    EXPECT_FALSE(window->quitRequested()) << "\"Нет\" calls the close off";
    EXPECT_EQ(window->closeQueryResult, 3);
    EXPECT_FALSE(window->isCloseQueryActive());
}

TEST_F(WindowTest, CheckCloseWaitsForScriptsAndPages)
{
    window->registerScriptModule(reinterpret_cast<forms::ScriptModule*>(0x10));
    window->checkClose();
    EXPECT_FALSE(window->quitRequested());
    window->unregisterScriptModule(reinterpret_cast<forms::ScriptModule*>(0x10));
    window->checkClose();
    EXPECT_TRUE(window->quitRequested());
}

TEST_F(WindowTest, HelpTopicsFromTheArchiveAreCached)
{
    exeFolder = adt::LongString(home.path().c_str());
    mkdir((home.path() + "/help").c_str(), 0755);
    {
        adt::MemoryBuffer zip;
        zip::ZipWriter w(zip, adt::LongString(), true);
        const unsigned char doc[] = {201, 6, 't', 'i', 'o', 0, 1, 0, 1, 1, 'x'};
        w.nextEntry(adt::LongString("table_of_contents.veltdoc"), adt::NoCompression, adt::DateTime(-1.0));
        w.Write(doc, sizeof doc);
        w.nextEntry(adt::LongString("plain.veltdoc"), adt::NoCompression, adt::DateTime(-1.0));
        w.Write("text", 4);
        w.finish();
        std::ofstream(home.path() + "/help/book.khelp", std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.Data()), static_cast<std::streamsize>(zip.Size()));
    }
    static std::vector<std::string> shown, warnings;
    shown.clear();
    warnings.clear();
    mainWindowParts().createHelpTab = [](adt::MemoryBuffer&, const adt::LongString& topic) -> Fl_Widget* {
        shown.push_back(topic.c_str());
        return nullptr;
    };
    mainWindowParts().warningDialog = [](const char* text, const char* detail) {
        warnings.push_back(std::string(text) + "|" + detail);
    };
    window->showHelp("", "x");
    EXPECT_TRUE(shown.empty()) << "no folder yet: nothing";
    window->showHelp("book", "");
    EXPECT_EQ(shown, std::vector<std::string>({"table_of_contents"}));
    ASSERT_EQ(warnings.size(), 1u) << "one box for the missing index";
    EXPECT_EQ(warnings[0].rfind("Ошибка открытия файла справки.|", 0), 0u);

    unlink((home.path() + "/help/book.khelp").c_str());
    window->showHelp("", "table_of_contents");
    EXPECT_EQ(shown.size(), 2u) << "a cached topic does not open the archive again";
    window->showHelp("", "plain");
    EXPECT_EQ(shown.size(), 2u);

    warnings.clear();
    window->showHelp("../etc", "passwd");
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(warnings.size(), 1u) << "a folder name that is a path is refused";
    exeFolder = adt::LongString();
}

TEST(HelpTopicTextTest, FolderAndTopic)
{
    struct Case {
        const char* text;
        const char* folder;
        const char* topic;
    } cases[] = {{"book#topic", "book", "topic"}, {"book", "book", "old"}, {"#rest", "rest", "old"},
                 {"a#b#c", "a", "b"},            {"", "old", "old"}};
    for (const Case& c : cases) {
        adt::LongString folder("old"), topic("old");
        ClientMainWindow::parseHelpFolderTopic(c.text, folder, topic);
        EXPECT_STREQ(folder.c_str(), c.folder) << c.text;
        EXPECT_STREQ(topic.c_str(), c.topic) << c.text;
    }
}

TEST_F(WindowTest, MenuItemsForTheNavigationMenu)
{
    adt::Array<gui::MenuItem, false> items;
    window->getMainMenuItems(items);
    window->getMainMenuItems(items);
    ASSERT_EQ(items.count(), 10u);
    EXPECT_STREQ(items[4].text, "Закрыть приложение");
    EXPECT_EQ(items[4].imageIndex, 9059);
    ASSERT_NE(items[1].submenu, nullptr);
    EXPECT_STREQ(items[1].submenu[0].text, "Добавить на рабочий стол");
    EXPECT_TRUE(items[1].submenu[2].isEnd());
    EXPECT_TRUE(items[3].isSeparator());
}

TEST(MenuTest, MainMenuItemsAndTheRequestMenu)
{
    std::vector<MainMenuEntry> items;
    mainMenuEntries(items, false);
    mainMenuEntries(items, true);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_STREQ(items[0].caption, "О программе");
    EXPECT_EQ(items[0].imageId, 9032);
    EXPECT_EQ(items[3].flags, menuSeparator);
    EXPECT_EQ(items[3].id, -1);
    EXPECT_EQ(items[4].flags, 0);
    EXPECT_EQ(items[9].flags, menuInactive) << "inactive while a close query runs";
    ASSERT_EQ(items[1].submenu->size(), 3u);
    EXPECT_STREQ((*items[1].submenu)[1].caption, "Добавить в Start Menu");
    EXPECT_EQ((*items[1].submenu)[2].caption, std::string());

    std::vector<const RequestMenuItem*> visible;
    visibleRequestMenuItems(false, false, false, visible);
    ASSERT_EQ(visible.size(), 3u);
    EXPECT_STREQ(visible[0]->caption, "Сохранение rql/sql");
    visibleRequestMenuItems(true, true, true, visible);
    ASSERT_EQ(visible.size(), 11u);
    EXPECT_EQ(visible[10]->id, 999);
    visibleRequestMenuItems(true, false, true, visible);
    EXPECT_EQ(visible.size(), 9u) << "the inspectors are an administrator's";
}

TEST(RequestFileTest, NameAndOwnerOnlyFile)
{
    EXPECT_STREQ(requestFileName("demo", "иван", 2024, 2, 3, 9, 5, 7).c_str(), "demo_иван-2024-02-03-090507.rql");

    velt::test::TempHome home;
    static std::string target;
    target = home.path() + "/trace.rql";
    core::hooks::saveFileDialog = [](const char*, const char*, const char*, const char**, int, adt::LongString& chosen,
                                     unsigned*, const char*, int) {
        chosen = adt::LongString(target.c_str());
        return 1;
    };
    adt::MemoryBuffer traces;
    traces.Assign("SQL", 3);
    saveRqlSrqlCallback(&traces);
    for (int i = 0; i < 5; ++i) {
        ++frameTick;
        GuiMainLoopProcessTimers();
    }
    core::hooks::resetAll();
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    zip::ZipReader reader(adt::LongString(target.c_str()), adt::LongString());
    adt::MemoryBuffer srql;
    reader.getContentEntryByName(adt::LongString(".srql"), srql);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(srql.Data()), srql.Size()), "SQL");
    EXPECT_EQ(srqlCache.Size(), 0u) << "the traces go into one file only";
}

TEST_F(WindowTest, LoopShowsAStageFailureAndGoesOn)
{
    static int failures;
    static std::string shown;
    failures = 0;
    shown.clear();
    core::hooks::errorDialog = [](const char* text, const char*, bool) { shown = text; };
    loopHooks().processEvents = []() -> bool {
        if (failures++ == 0)
            throw std::runtime_error("сбой обработки");
        return false;
    };
    loopHooks().sleep = [](unsigned) {};
    mainWindowParts().processLogin = [] {};
    main_loop();
    EXPECT_EQ(shown, "сбой обработки");
    EXPECT_STREQ(MAIN_LOOP_STAGE, "Process global async task queue");
    main_loop();
    EXPECT_EQ(failures, 2) << "the next turn runs";
}

TEST(LoopTest, SlowTurnLabel)
{
    loopTicks = LoopTicks();
    loopTicks.scripts = 60;
    loopTicks.paint = 10;
    loopTicks.net[0] = 30;
    loopTicks.net[1] = 30;
    loopTicks.content[2] = 70;
    EXPECT_STREQ(slowTurnText(7, 3, 900).c_str(),
                 "Frame - no: 7 time: 900 skips: 3 script: 60 net: 60 content: 70 content3: 70");
    EXPECT_STREQ(slowTurnText(7, 1, 800).c_str(), "Frame - no: 7 time: 800 script: 60 net: 60 content: 70 content3: 70");
    loopTicks = LoopTicks();
}

TEST_F(WindowTest, LayerScrollsFloatingWindows)
{
    window->contentLayer->resize(0, 0, 800, 580);
    window->contentLayer->updateScrolls(false);
    EXPECT_FALSE(window->contentLayer->horzBarShown()) << "no floating windows, no bars";

    auto* dialog = new gui::Window(adt::LongString("Диалог"), 0);
    window->add(dialog);
    dialog->resize(-50, 100, 300, 200);
    dialog->set_visible();
    window->contentLayer->updateScrolls(false);
    EXPECT_EQ(window->contentLayer->originX(), -50);
    EXPECT_EQ(window->contentLayer->horzValue, 50);
    EXPECT_TRUE(window->contentLayer->horzBarShown());
    window->contentLayer->doHorzScroll(0);
    EXPECT_EQ(dialog->x(), 0) << "the bar at 0 brings the dialog to the layer's edge";
    window->remove(dialog);
    delete dialog;
}

TEST_F(WindowTest, NarrowStatusBarHidesFromTheEndOfItsList)
{
    window->statusBar->resize(0, 580, 60, 20);
    window->statusBar->relayout();
    window->statusBar->layout();
    const adt::Array<Fl_Widget*, true>& items = window->statusBar->items;
    EXPECT_TRUE(items[0]->visible()) << "the first item always shows";
    for (size_t i = 1; i < items.count(); ++i)
        EXPECT_FALSE(items[i]->visible() && items[i]->w() > 0 && i > 3) << i;
    window->statusBar->resize(0, 580, 2000, 20);
    window->statusBar->relayout();
    window->statusBar->layout();
    for (Fl_Widget* item : items)
        EXPECT_TRUE(item->visible());
}

TEST(AboutTest, PlaceInTheViewport)
{
    struct Case {
        int vw, vh, x, y, w, h;
    } cases[] = {{600, 800, 15, 85, 570, 580}, {2000, 800, 680, 85, 640, 580}, {700, 80, 30, 1, 640, 47}};
    for (const Case& c : cases) {
        int x, y, w, h;
        AboutWindow::placeFor(c.vw, c.vh, 640, 580, x, y, w, h);
        EXPECT_EQ(x, c.x) << c.vw;
        EXPECT_EQ(y, c.y) << c.vw;
        EXPECT_EQ(w, c.w) << c.vw;
        EXPECT_EQ(h, c.h) << c.vw;
    }
}

TEST(AboutTest, InformationWithoutAConnection)
{
    exeFileName = "/opt/velt/velt-client";
    const std::string text = aboutInformation("", "").c_str();
    EXPECT_EQ(text.rfind("Клиент:  v ", 0), 0u) << text;
    const std::string withHeader = aboutInformation("Шапка", "").c_str();
    EXPECT_NE(text.find("\nИсполняемый файл: /opt/velt/velt-client\nЛог: "), std::string::npos);
    EXPECT_EQ(text.find("Сервер:"), std::string::npos);
    EXPECT_EQ(withHeader.rfind("Шапка\n\nКлиент:", 0), 0u) << withHeader;
    EXPECT_STREQ(aboutVersionText(6, 0, 12, "r", 4).c_str(), "6.12r4");
    EXPECT_STREQ(aboutVersionText(0, 0, 12, "", 4).c_str(), "0.0.12");
    exeFileName = adt::LongString();
}

} // namespace
