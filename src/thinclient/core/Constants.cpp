#include "core/Constants.h"

#include "adt/adt_assert.h"

#include <cstring>

namespace core {

const char S_ACTIVATION_PROTOCOL[] = "velt";
const char S_ACTIVATION_PROTOCOL_KVES[] = "kves";
const char S_BAD_ALLOC[] = "Недостаточно памяти для выполнения операции";
const char S_CACHE_FOLDER_ITEM[] = ".cache";
const char S_CONFIG_FOLDER_ITEM[] = ".config";
const char S_CANNOT_MAKE_DIRECTORY[] = "Не удалось создать папку";
const char S_CLEAR[] = "Очистить";
const char S_COMPONENTS[] = "Компоненты";
const char S_CONFIRM[] = "Подтверждение";
const char S_CONTROLS[] = "Контролы";
const char S_COPY_TEXT[] = "Копировать";
const char S_CUT_TEXT[] = "Вырезать";
const char S_PASTE_TEXT[] = "Вставить";
const char S_PASTE_TEXT_NOFORMAT[] = "Вставить без форматирования";
const char S_PASTE_SYMBOL[] = "Вставить специальный символ";
const char S_UNDO_TEXT[] = "Отменить";
const char S_REDO_TEXT[] = "Повторить";
const char S_FIND[] = "Найти";
const char S_FIND_USAGE[] = "Найти использование";
const char S_FORM_PROPS[] = "Свойства формы";
const char S_REPORT_PROPS[] = "Свойства отчета";
const char S_GOTO_QRX_ACTION[] = "Перейти к среде разработки";
const char S_HTTP_PROTOCOL[] = "http";
const char S_HTTPS_PROTOCOL[] = "https";
const char S_LAUNCH_TEXT[] = "Запустить";
const char S_MODULE[] = "Модуль";
const char S_MOVE_UP[] = "Переместить вверх";
const char S_MOVE_DOWN[] = "Переместить вниз";
const char S_MTD_TREE[] = "Дерево доступа";
const char S_SHOW_MTD_TREE[] = "Показать дерево доступа";
const char S_OPEN_TEXT[] = "Открыть";
const char S_SAVE_TEXT[] = "Сохранить";
const char S_SAVE_PRIMITIVE_TEXT[] = "Сохранить изменения";
const char S_PASSWORD[] = "Пароль";
const char S_USER[] = "Пользователь";
const char S_UNIMPLEMENTED_MI[] = "Не реализовано действие пункта меню";
const char S_FILTERS_TIPS_FORMAT_ERROR[] =
    "Ошибка настройки расширений файлов: количество описаний не соответствует количеству фильтров.\n"
    "Они должны быть заданы попарно, например: \"Описание|*.расширение\"";
const char SILENT_SIG_TEXT[] = "[$!|@#2]";
const char DEFAULT_CHANNEL[] = "r";

bool isSilentText(const char* text)
{
    return text && (std::strcmp(text, "silent") == 0 || std::strstr(text, SILENT_SIG_TEXT) != nullptr);
}

namespace {

struct PoolEntry {
    String id;
    const char* text;
};

const PoolEntry StringsPool[] = {
    {S_EMPTY, ""},
    {S_CALLSTACK, "Callstack:"},
    {S_YES, "Да"},
    {S_NO, "Нет"},
    {S_LAUNCH_CLIENT, "Запуск ПО"},
    {S_DEBUG, "Отладка"},
    {S_SORT, "Сортировка"},
    {S_SORT_DELAY, "Сортировка ..."},
    {S_LOAD_DELAY, "Загрузка ..."},
    {S_OK_TEXT, "ОК"},
    {S_CANCEL_TEXT, "Отмена"},
    {S_CLOSE_TEXT, "Закрыть"},
    {S_ADD, "Добавить"},
    {S_DELETE_TEXT, "Удалить"},
    {S_DELETING, "Удаление"},
    {S_REFRESH, "Обновить"},
    {S_REPLACE, "Заменить"},
    {S_NULL_PRESENTATION, "<...>"},
    {S_WAIT_PRESENTATION, "..."},
    {S_ERROR_PRESENTATION, "???"},
    {S_COMMA_PRESENTATION, ", "},
    {S_IGNORED_PRESENTATION, "Все"},
    {S_DIFFERNT_VALUES_PRESENTATION, "<значения различаются>"},
    {S_DEFAULT, "по умолчанию"},
    {S_DEFAULT_TITLE, "По умолчанию"},
    {S_SETTINGS, "settings"},
    {S_SEARCH, "Поиск"},
    {S_CANCELED_BY_USER_MESSAGE, "Прервано пользователем"},
    {S_SYSTEMFONTNAME, "system"},
    {S_OBJECT_TREE, "Дерево объектов"},
    {S_DATAMODEL, "Модель данных"},
    {S_DATASOURCE, "Источник данных"},
    {S_PARAMETER, "Параметр"},
    {S_PARAMETERS, "Параметры"},
    {S_WILDCARD_EXT, "*"},
};

constexpr int kPoolSize = sizeof StringsPool / sizeof StringsPool[0];

} // namespace

const adt::LongString& getString(String id)
{
    static const adt::LongString* texts = [] {
        auto* all = new adt::LongString[kPoolSize];
        for (int i = 0; i < kPoolSize; ++i)
            all[i] = StringsPool[i].text;
        return all;
    }();
    if (static_cast<unsigned>(id) >= static_cast<unsigned>(kPoolSize))
        adt::assertFailHook("StringsPool[static_cast<int>(id)].id == id", __FILE__, __LINE__, __PRETTY_FUNCTION__);
    ADT_ASSERT(StringsPool[static_cast<int>(id)].id == id);
    return texts[id];
}

namespace {

const ConfigurationTypeDescriptor configurationTypes[CONFIGURATION_TYPE_COUNT] = {
    {0, ".default", nullptr},
    {1, ".просмотр оповещений пользователей", nullptr},
    {2, ".конструктор оповещений пользователей", nullptr},
    {3, ".приложение", nullptr},
    {4, ".поиск узлов в дереве метаданных", nullptr},
    {5, ".просмотр мгновенных сообщений", nullptr},
    {6, ".MDI приложение", nullptr},
    {7, ".диалог создания узла метаданных", nullptr},
    {8, ".конструктор тем стилей", nullptr},
    {9, ".дерево метаданных", nullptr},
    {10, ".закладки дерева метаданных", nullptr},
    {11, ".отложенные оповещения", ".отложеные оповещения"},
    {12, ".конструктор аудита", nullptr},
    {13, ".просмотр взаимосвязей узлов метаданных", nullptr},
    {14, ".настройка просмотра взаимосвязей узлов метаданных", nullptr},
    {15, ".конструктор подключений к серверу", nullptr},
    {16, ".интерактивный запуск репликации", nullptr},
    {17, ".настройка узла приема репликации", nullptr},
    {18, ".просмотр состояния документа согласования", nullptr},
    {19, ".конструктор согласования", nullptr},
    {20, ".конструктор наработки", nullptr},
    {21, ".просмотр расчета наработки", nullptr},
    {22, ".конструктор констант", nullptr},
    {23, ".конструктор поисков", nullptr},
    {24, ".диалог ввода значений параметров", nullptr},
    {25, ".параметры - хранимые значения", ".параметры - хранимые зачения"},
    {26, ".редактор запросов", ".коструктор запросов"},
    {27, ".конструктор узла запуска", nullptr},
    {28, ".консоль SQL", nullptr},
    {29, ".конструктор SQL скриптов", nullptr},
    {30, ".конструктор таблиц базы данных", nullptr},
    {31, ".фрейм конструктор поисков", nullptr},
    {32, ".отладчик Java скриптов", nullptr},
    {33, ".конструктор репликации", nullptr},
    {34, ".конструктор канала репликации", nullptr},
    {35, ".обмен данными(импорт/экспорт)", nullptr},
    {36, ".конструктор набора внешних файлов", nullptr},
    {37, ".сохранение набора внешних файлов", nullptr},
    {38, ".сопоставление полей данных буфера обмена", nullptr},
    {39, ".просмотр данных модальной формой", nullptr},
    {40, ".просмотр данных формой", nullptr},
    {41, ".просмотр данных MDI формой", nullptr},
    {42, ".конструктор формы", nullptr},
    {43, ".поиск в таблице/дереве данных формы", nullptr},
    {44, ".окно видимости столбцов", nullptr},
    {45, ".просмотр рисунков", nullptr},
    {46, ".инспектор объектов", nullptr},
    {47, ".конструктор модуля данных", nullptr},
    {48, ".настройка печати", nullptr},
    {49, ".прсмотр итогов", nullptr},
    {50, ".аналитическая таблица", nullptr},
    {51, ".thinform", nullptr},
    {52, ".конструктор документов", nullptr},
    {53, ".просмотр документов", nullptr},
    {54, ".просмотр справки", nullptr},
    {55, ".пользовательский словарь", nullptr},
    {56, ".конструктор стилей документов", nullptr},
    {57, ".конструктор графиков ремонта", nullptr},
    {58, ".просмотр расчета графика ремонта", nullptr},
    {59, ".пользовательская настройка запуска отчета", nullptr},
    {60, ".конструктор отчетов", nullptr},
    {61, ".настройка привязки схемы", nullptr},
    {62, ".конструктор схем", nullptr},
    {63, ".конструктор настроек хранения схем", nullptr},
    {64, ".конструктор библиотеки примитивов", nullptr},
    {65, ".конструктор библиотеки стилей", nullptr},
    {66, ".параметры печати схем", nullptr},
    {67, ".пользовательские настройки для схем", nullptr},
    {68, ".редактор исходного текста", nullptr},
    {69, ".выбор цвета", nullptr},
    {70, ".показ лога скрипта", nullptr},
    {71, ".переменные среды скрипта", ".переменный среды скипта"},
    {72, ".редактор расчетных модулей", ".конструктор расчетного модуля"},
    {73, ".редактор топологии", ".конструктор топологии"},
    {74, ".дизайнер Web форм", ".конструктор Web форм"},
    {75, ".дизайнер серверных отчётов", ".конструктор серверных отчётов"},
    {76, ".дизайнер Web стилей", nullptr},
    {77, ".дизайнер Web запросов", nullptr},
    {78, ".диалог выбора цвета", nullptr},
    {79, ".диалог с найденными обработчиками", nullptr},
    {80, ".инспектор модели данных", nullptr},
    {81, ".профили моделей данных", nullptr},
    {82, ".инспектор запросов", nullptr},
    {83, ".редактируемые внешние файлы", nullptr},
    {84, ".дерево метаданных: быстрый доступ", nullptr},
    {85, ".пустая конфигурация 1", nullptr},
    {86, ".пустая конфигурация 2", nullptr},
    {87, ".пустая конфигурация 3", nullptr},
    {88, ".пустая конфигурация 4", nullptr},
    {89, ".конструктор набора коллекции иконок", nullptr},
    {90, ".настройка запуска среды выполнения", nullptr},
    {91, ".конструктор стилей контролов для форм", nullptr},
    {92, ".история изменения данных", nullptr},
    {93, ".дизайнер SOAP-запросов", nullptr},
    {94, "", nullptr},
    {103, ".конструктор схем", nullptr},
    {104, ".вкладка с конструктором схем", nullptr},
    {0, ".default", nullptr},
    {0, ".default", nullptr},
    {0, ".default", nullptr},
    {0, ".default", nullptr},
    {0, ".default", nullptr},
    {0, ".default", nullptr},
    {0, ".default", nullptr},
    {0, ".default", nullptr},
    {0, ".default", nullptr},
    {0, ".default", nullptr},
    {0, ".default", nullptr},
    {0, ".default", nullptr},
    {109, ".настройки приложения", nullptr},
    {0, nullptr, nullptr},
    {0, nullptr, nullptr},
};

const ConfigurationTypeDescriptor emptyDescriptor{0, nullptr, nullptr};

const char* const localHostNames[] = {"Default", "LastAssemblyExportFolder", "LastAssemblyOutputFolder",
                                      "AssemblyWorkingCopyList", nullptr};

} // namespace

const ConfigurationTypeDescriptor* getConfigurationTypeDescriptor(ConfigurationType type)
{
    if (static_cast<unsigned>(type) >= static_cast<unsigned>(CONFIGURATION_TYPE_COUNT))
        return &emptyDescriptor;
    return &configurationTypes[type];
}

const char* const* localHostConfigurationNames()
{
    return localHostNames;
}

} // namespace core
