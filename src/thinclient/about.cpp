#include "about.h"

#include "main.h"
#include "main_window.h"
#include "main_window_parts.h"

#include "net/ServerConnection.h"

#include "core/AppVersion.h"
#include "core/VersionInfo.h"

#include "gui/gui_button.h"
#include "gui/gui_label.h"
#include "gui/gui_system.h"

#include "adt/adt_log.h"

#include <FL/Fl.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace {

constexpr int MARGIN = 10;

void aboutCloseCallback(Fl_Widget*, void*)
{
    if (ClientMainWindow* w = clientMainWindow())
        w->closeAbout();
}

template <void (AboutWindow::*F)()>
void windowCallback(Fl_Widget* button, void*)
{
    for (Fl_Widget* p = button; p; p = p->parent()) {
        if (auto* window = dynamic_cast<AboutWindow*>(p)) {
            (window->*F)();
            return;
        }
    }
}

void sizeLabel(gui::Label* label, int& w, int& h)
{
    fl_font(label->labelfont(), label->labelsize());
    int tw = 0, th = 0;
    fl_measure(label->label() ? label->label() : "", tw, th);
    w = tw + label->client_dw() + 2 * MARGIN;
    h = th + label->client_dh() + 2 * MARGIN;
    label->size(w, h);
}

} // namespace

adt::LongString aboutVersionText(int major, int minor, int build, const adt::LongString& suffix, int number)
{
    adt::StringBuffer b;
    appendVersion(b, major, minor, build, suffix, number);
    return adt::LongString(b.c_str(), b.Length());
}

adt::LongString aboutInformation(const adt::LongString& header, const adt::LongString& serverLines)
{
    adt::StringBuffer b;
    if (!header.IsEmpty())
        b << header << "\n\n";
    const core::VersionInfo& v = core::app_version;
    b << "Клиент: " << " v " << aboutVersionText(v.major, v.minor, v.build, v.letters, v.revision) << " ["
      << core::VersionInfo::commit_date() << "]";
    if (serverConnection) {
        if (useServerTimeZone)
            b << " часовой пояс " << clientTimeZone;
        b << "\nСервер: " << application::serverName();
        if (agentServerVersionNumber != 0) {
            const core::VersionInfo& s = agent_server_version;
            b << " (v. " << aboutVersionText(s.major, s.minor, s.build, s.letters, s.revision) << ")";
        }
        if (useServerTimeZone)
            b << " часовой пояс " << serverTimeZone;
        b << "\nБаза данных: " << application::agentName();
        b << "\nПользователь: " << serverConnection->connectionInfo().userName;
        b << "\n" << serverLines;
    }
    b << "\nИсполняемый файл: " << exeFileName;
    adt::StringBuffer log;
    adt::GetSystemLogFullFileName(log);
    b << "\nЛог: " << log << ".log";
    return adt::LongString(b.c_str(), b.Length());
}

AboutImagePanel::AboutImagePanel() : gui::Group(nullptr, gui::wsIcon)
{
    adt::MemoryBuffer bytes;
    bytes.Assign(aboutLogoPng, aboutLogoPngSize);
    surface.setImage(bytes, false);
    const int pw = std::max(fl_pixel_width, 1);
    if (!surface.empty())
        surface.scaled(0, 0, surface.w() * pw / 5, surface.h() * pw / 5);
    size(surface.w() / pw, surface.h() / pw + 10);
}

void AboutImagePanel::draw()
{
    gui::Group::draw();
    const int pw = std::max(fl_pixel_width, 1);
    if (!surface.empty())
        surface.draw(x() + (w() - surface.w() / pw) / 2, y() + (h() - surface.h() / pw) / 2);
}

AboutPanel::AboutPanel() : gui::Group(nullptr, gui::wsPanel)
{
    const core::VersionInfo& v = core::app_version;
    adt::StringBuffer text;
    text << "ВЕЛТ v " << aboutVersionText(v.major, v.minor, v.build, v.letters, v.revision) << "\n"
         << "© 2012–2024 ВЕЛТ";
    versionLabel = new gui::Label(text.c_str(), gui::wsEdit);
    versionLabel->copy_label(text.c_str());
    titleLabel = new gui::Label("ВЕЛТ-клиент (средства администрирования)", gui::wsEdit);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    sizeLabel(versionLabel, w1, h1);
    sizeLabel(titleLabel, w2, h2);
    add(versionLabel);
    add(titleLabel);
    versionLabel->position(0, 0);
    titleLabel->position(0, h1);
    panelWidth = std::max(w1, w2);
    panelHeight = h1 + h2;
    size(panelWidth, panelHeight);
}

AboutWindow::AboutWindow() : gui::Window(adt::LongString("О программе"), 52)
{
    if (mainWindow)
        mainWindow->registerViewportSizeListener(this);
    preferredWidth = gui::WidgetDeafultSizes::_w[gui::wsWindow];
    preferredHeight = gui::WidgetDeafultSizes::_h[gui::wsWindow] + 100;

    content = new gui::Group(nullptr, gui::wsPanel);
    auto* grid = new gui::GridLayout();
    grid->newLayout(5, 4, 0, 0);
    grid->_hSpacing = grid->_vSpacing = MARGIN;
    grid->_marginLeft = grid->_marginRight = grid->_marginTop = grid->_marginBottom = MARGIN;
    grid->columnRanging(1, gui::lrStretch);
    grid->rowRanging(2, gui::lrStretch);
    content->setLayout(grid);

    picture = new AboutImagePanel();
    titlePanel = new AboutPanel();
    closeButton = new gui::Button("Закрыть", 0);
    changesButton = new gui::Button("Изменения", 0);
    diagnosticsButton = new gui::Button("Диагностика", 0);
    exportButton = new gui::Button("Экспорт в файл", 0);
    textArea = new Fl_Multiline_Output(0, 0, 100, 100);
    Fl_Group::current(nullptr);
    if (textArea->parent())
        textArea->parent()->remove(textArea);

    auto place = [](gui::Alignable* w, int column, int row, int colSpan, int rowSpan, bool stretch) {
        gui::Ranking* r = w->rank();
        r->column = column;
        r->row = row;
        r->colSpan = colSpan;
        r->rowSpan = rowSpan;
        if (stretch)
            r->hSizing = r->vSizing = 1;
    };
    place(picture, 0, 0, 1, 2, false);
    place(titlePanel, 1, 0, 2, 2, false);
    place(diagnosticsButton, 1, 3, 1, 1, false);
    place(exportButton, 1, 3, 1, 1, false);
    place(changesButton, 2, 3, 1, 1, false);
    place(closeButton, 3, 3, 2, 1, false);
    *content << picture << titlePanel << diagnosticsButton << exportButton << changesButton << closeButton;
    content->add(textArea);
    exportButton->hide();

    closeButton->callback(aboutCloseCallback);
    changesButton->callback(windowCallback<&AboutWindow::showUpdates>);
    diagnosticsButton->callback(windowCallback<&AboutWindow::collectDiagnostics>);
    exportButton->callback(windowCallback<&AboutWindow::exportDiagnostics>);

    add(content);
    updateInfo();
    changeHistory = adt::LongString(aboutChangeHistory);
    viewportSizeChanged();
}

AboutWindow::~AboutWindow()
{
    if (mainWindow)
        mainWindow->unregisterViewportSizeListener(this);
}

void AboutWindow::placeFor(int vw, int vh, int preferredW, int preferredH, int& x, int& y, int& w, int& h)
{
    w = std::min(static_cast<int>(vw * 0.95), preferredW);
    const int a = std::max(vh - 50, 50);
    h = std::min(static_cast<int>(a * 0.95), preferredH);
    x = (vw - w) / 2;
    y = (a - h) / 2;
}

void AboutWindow::viewportSizeChanged()
{
    int x = 0, y = 0, w = 0, h = 0;
    placeFor(gui::viewport_w(), gui::viewport_h(), preferredWidth, preferredHeight, x, y, w, h);
    resize(x, y, w, h);
    // The text area takes the middle row; the layout places the rest.
    const int top = std::max(picture->h(), titlePanel->panelHeight) + 2 * MARGIN + client_dy();
    const int bottom = closeButton->h() + 2 * MARGIN;
    content->resize(x + client_dx(), y + client_dy(), w - client_dw(), h - client_dh());
    textArea->resize(content->x() + MARGIN, y + top, content->w() - 2 * MARGIN,
                     std::max(content->y() + content->h() - bottom - (y + top), 20));
    content->relayout();
    gui::damage_viewport();
}

void AboutWindow::setAboutInfo(const char* lines, const char* header)
{
    serverLines = lines ? adt::LongString(lines) : adt::LongString();
    serverHeader = header ? adt::LongString(header) : adt::LongString();
    updateInfo();
}

void AboutWindow::showText(const adt::LongString& text)
{
    if (textArea->value() && text == textArea->value())
        return;
    textArea->value(text.c_str());
    textArea->position(0);
    textArea->do_callback();
}

void AboutWindow::updateInfo()
{
    infoText = aboutInformation(serverHeader, serverLines);
    if (viewMode == 0)
        showText(infoText);
}

void AboutWindow::showUpdates()
{
    if (viewMode == 0) {
        textArea->align(textArea->align() | FL_ALIGN_WRAP);
        changesButton->copy_label("Легенда");
        showText(changeHistory);
        viewMode = 1;
        diagnosticsButton->hide();
        exportButton->hide();
    } else {
        textArea->align(textArea->align() & ~FL_ALIGN_WRAP);
        changesButton->copy_label("Изменения");
        showText(infoText);
        viewMode = 0;
        diagnosticsButton->show();
    }
    gui::damage_viewport();
}

void AboutWindow::collectDiagnostics()
{
    if (viewMode != 0)
        return;
    adt::StringBuffer b(4096);
    b << infoText << "\n\n";
    mainWindowParts().diagInfoAppendInto(b);
    diagnosticsText = adt::LongString(b.c_str(), b.Length());
    showText(diagnosticsText);
    diagnosticsButton->hide();
    exportButton->show();
    gui::damage_viewport();
}

void AboutWindow::exportDiagnostics()
{
    if (viewMode != 0)
        return;
    mainWindowParts().diagInfoExportToFile(diagnosticsText);
    exportButton->hide();
    diagnosticsButton->show();
    gui::damage_viewport();
}

const char aboutChangeHistory[] =
    "Легенда: \"+\" новая возможность, \"-\" исправление, \"!\" изменение, требующее внимательной проверки\n"
    "История изменений ВЕЛТ-клиента\n"
    "--- 5.2.3034 ---  01.03.2024\n"
    "+ Главное окно: вход, вкладки, строка состояния, окно \"О программе\"\n"
    "+ Смена пароля при входе по требованию сервера\n"
    "! Пароль и ключи доступа не пишутся в лог и не передаются в командной строке\n";
