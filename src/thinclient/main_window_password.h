#pragma once
// The dialog in which the user sets a new password when the server demands it at login.
// The entries and the server's password rules are checked here; only a verifier derived
// from the new password goes to the server (request 106).

#include "syswin/user_form.h"

#include "gui/gui_window.h"

#include "core/NetTask.h"

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

#include <memory>

class Fl_Input;
namespace gui {
class Button;
class GridLayout;
class Label;
} // namespace gui

class AskNewPasswordDialog : public gui::Window, public core::RequestCallback {
public:
    explicit AskNewPasswordDialog(bool administrator);
    ~AskNewPasswordDialog() override;

    void calc_size(int& w, int& h) override;
    int handle(int event) override;
    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

    // The OK action; throws the password rule a new password breaks.
    void changePassword();
    static void changePasswordTimeout(void* data);

    gui::Group* group;
    gui::Label* oldLabel;
    Fl_Input* oldField;
    gui::Label* newLabel;
    Fl_Input* newField;
    gui::Label* confirmLabel;
    Fl_Input* confirmField;
    gui::Button* okButton;
    gui::Button* exitButton;
    std::unique_ptr<gui::ServerProps> rules;
    adt::MemoryBuffer body;
    bool administrator;
};

// The body of request 106 for a user, a new password and a salt (8 bytes for servers
// below 5.2.2043, else 16); both texts in the single-byte code page.
void buildPasswordChangeBody(const adt::LongString& userUtf8, const adt::LongString& userAnsi,
                             const adt::LongString& passwordAnsi, int32_t serverVersion, const adt::LongString& saltText,
                             adt::MemoryBuffer& out);
