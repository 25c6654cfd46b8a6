#include "main_help.h"

#include "main.h"
#include "main_window.h"

#include "core/Strings.h"

#include "common/ZipReader.h"

#include "adt/adt_exception.h"
#include "adt/adt_log.h"

#include <cstdio>
#include <string>

const HelpDesc commandLineHelp[] = {
    {"-?", "отобразить эту справку"},
    {"-? theme.ini", "отобразить справку по файлу theme.ini"},
    {"-sСЕРВЕР", "задает сервер для подключения"},
    {"-nБАЗА_ДАННЫХ", "задает базу данных для подключения"},
    {"-pНОМЕР_ПОРТА", "задает сетевой порт для подключения"},
    {"-uПОЛЬЗОВАТЕЛЬ", "задает имя пользователя для подключения"},
    {"-xПАРОЛЬ", "задает пароль для подключения"},
    {"-c", "производить авторизацию, используя текущего пользователя ОС"},
    {"--openexisting", "активирует уже запущенный клиент, или запускает новый"},
    {"--updated", "отменяет проверку новых версий клиента"},
    {"--http-port=НОМЕР_ПОРТА", "задает http порт сервера"},
    {"--login-dialog", "принудительно показывает окно входа пользователя"},
    {"--virtual-keyboard", "задает показ экранной клавиатуры при вводе текста"},
    {"--pixel-width=ШИРИНА_ПИКСЕЛЯ",
     "задает логический размер пикселя в экранных точках, используется для масштабирования на больших разрешениях "
     "экрана"},
    {"-dНОМЕР_ДИСПЛЕЯ", "задает дисплей для основного окна, а также автоматически располагает основное окно во весь экран"},
    {"-wШИРИНА", "задает ширину основного окна в точках"},
    {"-hВЫСОТА", "задает высоту основного окна в точках"},
    {"--goto-node=ИД_УЗЛА", "переходит к узлу метаданных в дереве доступа"},
    {"--mobile", "задает запуск в режиме мобильного приложения"},
    {"--nfd.os", "задает использование файловых диалогов ОС"},
    {"--nfd.ex", "задает использование файловых диалогов клиента"},
    {"--runnodeid=ИД_УЗЛА", "активирует запущенную форму или запускает новую"},
    {"--runnewnodeid=ИД_УЗЛА", "запускает новую форму"},
    {"--runactivatefunc=ИМЯ_ФУНКЦИИ",
     "запускает скриптовую функцию у модуля или формы заданных в параметрах --runnodeid или --runnewnodeid"},
    {"--runarg=ПАРАМЕТР_ЗНАЧЕНИЕ",
     "задает параметр для запуска узла при помощи --runnodeid, ПАРАМЕТР_ЗНАЧЕНИЕ задается как строка "
     "\"скриптовое_имя_параметра=значение\""},
    {"--batch", "запуск клиента в особом режиме - без отображения графической части (GUI)"},
    {"--authorized-key=имя_ключа", "задает ключ авторизации для подключения"},
    {"--net-activity= 0 | 1 | 2", "сетевая активность"},
    {"--nagle-off", "отключить алгоритм Нейгла"},
    {"--debug-has-own-property", "Включение режима логирования скриптовой функции hasOwnProperty"},
    {"--no-time-zone", "задает режим клиента без часового пояса (будет использоваться часовой пояс сервера)"},
    {"--kves-convert", "Конвертирует из kves формата в текстовый. Пример: --kves-convert scheme.kves scheme.kvet"},
    {"--install", "создает ярлык(десктоп файл) данного приложения и регистрирует протокол velt:// на него"},
    {nullptr, nullptr},
};

void printHelp(const char* header, const HelpDesc* table)
{
    std::printf("%s\n", header);
    for (const HelpDesc* row = table; row && row->option; ++row)
        std::printf("\t%s\t%s\n", row->option, row->description);
    std::printf("\n");
    std::fflush(stdout);
}

namespace {

// A help folder names one archive beside the executable: a plain name, never a path.
bool plainFolderName(const adt::LongString& folder)
{
    const char* s = folder.c_str();
    if (!*s || std::string(s) == "." || std::string(s) == "..")
        return false;
    for (const char* p = s; *p; ++p)
        if (*p == '/' || *p == '\\')
            return false;
    return true;
}

} // namespace

void ClientMainWindow::parseHelpFolderTopic(adt::LongString text, adt::LongString& folder, adt::LongString& topic)
{
    if (text.IsEmpty())
        return;
    adt::Array<adt::LongString> pieces = core::splitStringEx(text, adt::LongString("#"));
    if (pieces.count() >= 1)
        folder = pieces[0];
    if (pieces.count() >= 2)
        topic = pieces[1];
}

void ClientMainWindow::showHelp(adt::LongString folder, adt::LongString topic)
{
    if (!folder.IsEmpty())
        helpFolder = folder;
    else if (helpFolder.IsEmpty())
        return;
    awaitingTopics.clear();
    if (!topic.IsEmpty()) {
        awaitingTopics.push_back(topic);
    } else {
        awaitingTopics.push_back(adt::LongString("table_of_contents"));
        awaitingTopics.push_back(adt::LongString("search_index"));
    }
    loadAwaitingTopics();
}

void ClientMainWindow::loadAwaitingTopics()
{
    adt::LongString error;
    while (!awaitingTopics.empty()) {
        currentTopic = awaitingTopics.front();
        awaitingTopics.pop_front();
        const bool searchIndex = currentTopic == "search_index";
        const std::string key = std::string(helpFolder.c_str()) + "_" + currentTopic.c_str();
        adt::SharedPtr<HelpItem> item;
        if (auto found = helpItems.find(key); found != helpItems.end()) {
            item = found->second;
            if (item->content.Size() == 0)
                continue;
        } else {
            item = adt::SharedPtr<HelpItem>(new HelpItem());
            item->key = adt::LongString(key.c_str());
            try {
                if (!plainFolderName(helpFolder))
                    throw adt::Exception("Недопустимое имя раздела справки");
                adt::StringBuffer path;
                path << exeFolder << "/help/" << helpFolder << ".khelp";
                zip::ZipReader archive(adt::LongString(path.c_str(), path.Length()), adt::LongString());
                adt::StringBuffer entry;
                entry << currentTopic << ".veltdoc";
                archive.getContentEntryByName(adt::LongString(entry.c_str(), entry.Length()), item->content);
            } catch (const adt::Exception& e) {
                if (error.IsEmpty())
                    error = adt::LongString(e.what());
                continue;
            }
            if (item->content.Size() == 0)
                continue;
            if (!searchIndex && !mainWindowParts().isDocument(item->content))
                continue;
            helpItems[key] = item;
        }
        if (searchIndex || mainWindowParts().isDocument(item->content))
            createHelpDocumentTabContent(item->content, currentTopic);
    }
    if (!error.IsEmpty()) {
        adt::WriteLog(adt::Warn, error.c_str());
        mainWindowParts().warningDialog("Ошибка открытия файла справки.", error.c_str());
    }
}
