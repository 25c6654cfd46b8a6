#pragma once
// The About window: the product picture, the client's name, version and copyright, and a
// read-only text with the client and connection details, the executable and log paths
// and what the server sent; from it a diagnostics report and the change history.

#include "gui/gui_group.h"
#include "gui/gui_main_window.h"
#include "gui/gui_surface.h"
#include "gui/gui_window.h"

#include "adt/adt_strings.h"

class Fl_Input;
namespace gui {
class Button;
class Label;
} // namespace gui

extern const unsigned char aboutLogoPng[];
extern const unsigned aboutLogoPngSize;
extern const char aboutChangeHistory[];

class AboutImagePanel : public gui::Group {
public:
    AboutImagePanel();
    void draw() override;
    gui::Surface surface;
};

class AboutPanel : public gui::Group {
public:
    AboutPanel();
    gui::Label* versionLabel;
    gui::Label* titleLabel;
    int panelWidth = 0;
    int panelHeight = 0;
};

class AboutWindow : public gui::Window, public gui::ViewportSizeListener {
public:
    AboutWindow();
    ~AboutWindow() override;

    int handle(int event) override { return gui::Window::handle(event); }
    void viewportSizeChanged() override;

    void setAboutInfo(const char* lines, const char* header);
    void updateInfo();
    void showUpdates();
    void collectDiagnostics();
    void exportDiagnostics();
    // The window's place for a viewport of this size.
    static void placeFor(int vw, int vh, int preferredW, int preferredH, int& x, int& y, int& w, int& h);

    gui::Group* content;
    AboutImagePanel* picture;
    AboutPanel* titlePanel;
    gui::Button* closeButton;
    gui::Button* changesButton;
    adt::LongString infoText;
    adt::LongString changeHistory;
    int viewMode = 0;
    gui::Button* diagnosticsButton;
    gui::Button* exportButton;
    adt::LongString diagnosticsText;
    Fl_Input* textArea;
    adt::LongString serverLines;
    adt::LongString serverHeader;
    int preferredWidth;
    int preferredHeight;

private:
    void showText(const adt::LongString& text);
};

// The "Клиент: ..." line and the rest of the information text.
adt::LongString aboutInformation(const adt::LongString& header, const adt::LongString& serverLines);
// The version as the About window writes it: major, ".minor" unless a non-zero major has
// minor 0, ".build", then the suffix and its number when the suffix is not empty.
adt::LongString aboutVersionText(int major, int minor, int build, const adt::LongString& suffix, int number);
