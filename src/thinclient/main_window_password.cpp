#include "main_window_password.h"

#include "net/ServerConnection.h"

#include "core/AsyncErrorQueue.h"
#include "core/NetTask.h"

#include "gui/gui_button.h"
#include "gui/gui_edit.h"
#include "gui/gui_label.h"
#include "gui/gui_layout.h"

#include "common/sec_passwd.h"

#include "adt/adt_tagged.h"
#include "adt/adt_unicode.h"

#include <FL/Fl.H>

#include <cstring>

namespace {

constexpr int REQUEST_CHANGE_USER_PASSWORD = 106;
// From this server version the change travels as SHA-256 with a 16-byte salt.
constexpr int32_t SHA256_PASSWORD_VERSION = 84019195;

void okCallback(Fl_Widget* w, void*)
{
    for (Fl_Widget* p = w; p; p = p->parent())
        if (auto* dialog = dynamic_cast<AskNewPasswordDialog*>(p)) {
            dialog->changePassword();
            return;
        }
}

void exitCallback(Fl_Widget* w, void*)
{
    for (Fl_Widget* p = w; p; p = p->parent())
        if (auto* dialog = dynamic_cast<AskNewPasswordDialog*>(p)) {
            dialog->modalResult(2);
            return;
        }
}

Fl_Input* secretField()
{
    auto* field = new gui::Edit("");
    field->type(FL_SECRET_INPUT);
    field->adjustHeight();
    return field;
}

void placeCell(gui::Alignable* w, int column, int row, int colSpan, bool stretch)
{
    gui::Ranking* r = w->rank();
    r->column = column;
    r->row = row;
    r->colSpan = colSpan;
    if (stretch)
        r->hSizing = 1;
}

// The salt: the rules' salt text cut or padded with blanks, else a fresh one.
void makeSalt(const adt::LongString& saltText, unsigned size, unsigned char* out)
{
    if (!saltText.IsEmpty()) {
        std::memset(out, ' ', size);
        const unsigned n = static_cast<unsigned>(saltText.Length()) < size ? static_cast<unsigned>(saltText.Length())
                                                                          : size;
        std::memcpy(out, saltText.c_str(), n);
        return;
    }
    if (size == MD5_SALT_LEN)
        security::GenerateSalt(reinterpret_cast<char*>(out));
    else
        security::Sha256GenerateSalt(out);
}

// A field that is typed into: Enter presses OK.
class DialogGroup : public gui::Group {
public:
    DialogGroup() : gui::Group(nullptr, gui::wsPanel) {}
};

} // namespace

void buildPasswordChangeBody(const adt::LongString& userUtf8, const adt::LongString& userAnsi,
                             const adt::LongString& passwordAnsi, int32_t serverVersion, const adt::LongString& saltText,
                             adt::MemoryBuffer& out)
{
    out.Clear();
    adt::TaggedBufferWriter w(out);
    w.PutAnsiUtf8(33, userUtf8);
    if (serverVersion < SHA256_PASSWORD_VERSION) {
        unsigned char salt[MD5_SALT_LEN + 1] = {0};
        makeSalt(saltText, MD5_SALT_LEN, salt);
        unsigned char verifier[16];
        security::CalculateH1(verifier, userAnsi.c_str(), passwordAnsi.c_str(), reinterpret_cast<char*>(salt));
        w.PutRaw(30, verifier, sizeof verifier);
        w.PutRaw(31, salt, MD5_SALT_LEN);
    } else {
        unsigned char salt[SHA256_SALT_LEN] = {0};
        makeSalt(saltText, SHA256_SALT_LEN, salt);
        unsigned char verifier[SHA256_HASH_LEN];
        security::Sha256CalculateH1(verifier, userAnsi.c_str(), passwordAnsi.c_str(), salt);
        w.PutRaw(115, verifier, sizeof verifier);
        w.PutRaw(116, salt, SHA256_SALT_LEN);
    }
    w.Flush();
}

AskNewPasswordDialog::AskNewPasswordDialog(bool admin)
    : gui::Window(adt::LongString("Задание нового пароля"), 60), administrator(admin)
{
    group = new DialogGroup();
    auto* grid = new gui::GridLayout();
    grid->newLayout(4, 4, 0, 0);
    grid->_hSpacing = grid->_vSpacing = 5;
    grid->_marginLeft = grid->_marginRight = grid->_marginTop = grid->_marginBottom = 10;
    grid->columnRanging(1, gui::lrStretch);
    grid->rowGap(3, 10);
    group->setLayout(grid);

    oldLabel = new gui::Label("Введите старый пароль", gui::wsEdit);
    oldField = secretField();
    newLabel = new gui::Label("Введите новый пароль", gui::wsEdit);
    newField = secretField();
    confirmLabel = new gui::Label("Подтверждение пароля", gui::wsEdit);
    confirmField = secretField();
    okButton = new gui::Button("ОК", 0);
    exitButton = new gui::Button("Выход", 0);
    Fl_Group::current(nullptr);

    placeCell(oldLabel, 0, 0, 1, false);
    placeCell(newLabel, 0, 1, 1, false);
    placeCell(confirmLabel, 0, 2, 1, false);
    placeCell(okButton, 2, 3, 1, false);
    placeCell(exitButton, 3, 3, 1, false);
    *group << oldLabel << newLabel << confirmLabel << okButton << exitButton;
    int row = 0;
    for (Fl_Input* field : {oldField, newField, confirmField}) {
        group->add(field);
        field->resize(0, 0, 200, 24);
        (void)row++;
    }
    oldLabel->hide();
    oldField->hide();
    okButton->shortcut(0xFF0D);
    okButton->callback(okCallback);
    exitButton->callback(exitCallback);
    add(group);
    int w = 0, h = 0;
    calc_size(w, h);
    resize((std::max(0, Fl::w() - w)) / 2, 100, w, h);
}

AskNewPasswordDialog::~AskNewPasswordDialog()
{
    Fl::remove_timeout(changePasswordTimeout, this);
}

void AskNewPasswordDialog::calc_size(int& w, int& h)
{
    for (gui::Label* l : {newLabel, confirmLabel})
        l->set_calc_size();
    const int labelW = std::max(newLabel->w(), confirmLabel->w());
    const int innerW = 10 + labelW + 5 + 260 + 10;
    const int innerH = 10 + 3 * (24 + 5) + 10 + okButton->h() + 10;
    group->size(innerW, innerH);
    // The fields fill the columns right of the labels, one per row.
    int y = 10 + 24 + 5;
    for (Fl_Input* field : {newField, confirmField}) {
        field->resize(10 + labelW + 5, y, 260, 24);
        y += 29;
    }
    w = innerW + client_dw();
    h = innerH + client_dh();
}

int AskNewPasswordDialog::handle(int event)
{
    if (event == FL_KEYDOWN && (Fl::event_key() == 0xFF0D || Fl::event_key() == 0xFF8D)) {
        changePassword();
        return 1;
    }
    return gui::Window::handle(event);
}

void AskNewPasswordDialog::changePasswordTimeout(void* data)
{
    if (data)
        static_cast<AskNewPasswordDialog*>(data)->changePassword();
}

void AskNewPasswordDialog::changePassword()
{
    const adt::LongString password(newField->value() ? newField->value() : "");
    const adt::LongString confirmation(confirmField->value() ? confirmField->value() : "");
    if (!(password == confirmation)) {
        core::globalAsyncErrors.add(adt::LongString("Вы неправильно подтвердили пароль"));
        return;
    }
    if (!rules)
        rules.reset(new gui::ServerProps());
    if (rules->ready() == 1) {
        Fl::remove_timeout(changePasswordTimeout, this);
        Fl::add_timeout(0.0, changePasswordTimeout, this);
        return;
    }
    if ((rules->flags & gui::ServerProps::MustDiffer) && serverConnection &&
        serverConnection->checkNewPassword(password.c_str())) {
        core::globalAsyncErrors.add(adt::LongString("Новый пароль должен отличаться от старого"));
        return;
    }
    const adt::LongString user = serverConnection ? serverConnection->connectionInfo().userName : adt::LongString();
    adt::LongString userAnsi, passwordAnsi;
    adt::Utf8LongStringToAnsiLongString(user, userAnsi);
    gui::PasswordValidator(*rules).validate(userAnsi, administrator, false, password);
    adt::Utf8LongStringToAnsiLongString(password, passwordAnsi);
    buildPasswordChangeBody(user, userAnsi, passwordAnsi, agentServerVersionNumber, rules->salt, body);
    if (!serverConnection)
        return;
    auto* task = new core::RequestCallbackTask(REQUEST_CHANGE_USER_PASSWORD, application::currentUserId(), this);
    task->params.Assign(body.Data(), body.Size());
    task->header.body = task->params.Data();
    task->header.bodySize = static_cast<uint32_t>(task->params.Size());
    serverConnection->addNetTask(task);
}

void AskNewPasswordDialog::requestComplete(core::RequestCallbackTask* task)
{
    core::RequestCallback::requestComplete(task);
    if (serverConnection)
        serverConnection->userPasswordChanged(newField->value() ? newField->value() : "");
    modalResult(1);
}

void AskNewPasswordDialog::requestError(core::RequestCallbackTask* task)
{
    core::globalAsyncErrors.add(task->failureText, task->failureDetail);
    core::RequestCallback::requestError(task);
}
