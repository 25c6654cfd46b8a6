#pragma once
// The server's password policy and the check of a new password against it. The policy
// comes from what the server sent at login and from its runtime settings (content 2).

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

#include <cstdint>

namespace gui {

struct ServerProps {
    enum Flags : uint8_t {
        MustDiffer = 0x01, // a new password must differ from the old one
        Complex = 0x02,    // complexity rules apply
    };

    uint8_t flags = 0;
    int32_t minLength = 0;
    int32_t adminMinLength = 0;
    int32_t serviceMinLength = 0;
    adt::LongString salt; // the server's password salt text, empty when none

    ServerProps() { clear(); }

    // The login values, no salt, not ready.
    void clear();
    // 0 when the policy is complete; 1 while the runtime settings are being fetched (ask
    // again later). Loads them once.
    int ready();
    bool initialized() const { return _ready; }
    int32_t limit(bool admin, bool service) const;
    // Applies the runtime settings content (elements 2, 4, 9, 34, 35) over the login
    // values; a damaged stream keeps what was read before the damage.
    void applySettings(const adt::MemoryBuffer& content);

private:
    bool _ready = false;
};

// Where ServerProps gets the runtime settings content: 0 available (copied into
// `content`), 1 being fetched, 2 not to be had. Default: 2 (the login values stand).
struct ServerPropsHooks {
    int (*runtimeContent)(double id, adt::MemoryBuffer& content);
};
ServerPropsHooks& serverPropsHooks();

class PasswordValidator {
public:
    explicit PasswordValidator(ServerProps& props) : sp(props) {}
    // Returns when the password is acceptable; throws adt::Exception with the first rule
    // it breaks.
    void validate(const adt::LongString& login, bool admin, bool service, adt::LongString password);

    // The key of a character on an unshifted US keyboard (Russian letters by their place
    // in the Russian layout); 0 when none.
    static char getQwerty(const char* utf8, unsigned length);
    static bool isAdjacentKeyboardSymbols(const char keys[3]);

private:
    ServerProps& sp;
};

} // namespace gui
