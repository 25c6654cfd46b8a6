#include "syswin/user_form.h"

#include "net/ServerConnection.h"

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_hooks.h"
#include "adt/adt_tagged.h"

#include <cstring>
#include <map>

namespace gui {

namespace {

// The runtime content that holds the server's password settings.
constexpr double PASSWORD_SETTINGS_ID = 2;

int noRuntimeContent(double, adt::MemoryBuffer&)
{
    return 2;
}

const char* const qwertyKeyboard[4] = {"`1234567890-=\\", "qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};

// Russian letters (both cases) and the other characters of the Russian layout, by the
// unshifted US key that carries them.
const std::map<char32_t, char>& russianKeys()
{
    static const std::map<char32_t, char> keys = [] {
        std::map<char32_t, char> m;
        const char32_t lower[] = U"ёйцукенгшщзхъфывапролджэячсмитьбю";
        const char keysOf[] = "`qwertyuiop[]asdfghjkl;'zxcvbnm,.";
        for (size_t i = 0; lower[i]; ++i) {
            const char32_t lo = lower[i];
            const char32_t up = lo == U'ё' ? U'Ё' : lo - 0x20;
            m[lo] = keysOf[i];
            m[up] = keysOf[i];
        }
        m[U'№'] = '3';
        return m;
    }();
    return keys;
}

unsigned utf8Length(const char* s, unsigned left)
{
    const unsigned char c = static_cast<unsigned char>(*s);
    unsigned n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (n > left)
        n = left;
    for (unsigned i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return i;
    }
    return n;
}

char32_t decode(const char* s, unsigned n)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    switch (n) {
    case 2:
        return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3:
        return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    case 4:
        return (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) |
               (p[3] & 0x3F);
    default:
        return p[0];
    }
}

unsigned codePointCount(const adt::LongString& s)
{
    unsigned count = 0;
    const char* p = s.c_str();
    unsigned left = static_cast<unsigned>(s.Length());
    while (left) {
        const unsigned n = utf8Length(p, left);
        p += n;
        left -= n;
        ++count;
    }
    return count;
}

int32_t readInt(adt::TaggedReader& reader)
{
    int32_t value = 0;
    reader.Get(value);
    return value;
}

} // namespace

ServerPropsHooks& serverPropsHooks()
{
    static ServerPropsHooks hooks{noRuntimeContent};
    static const adt::HookRegistrar registrar(hooks, "gui::ServerPropsHooks");
    return hooks;
}

void ServerProps::clear()
{
    flags = 0;
    if (serverAuthPasswordDifferent)
        flags |= MustDiffer;
    if (serverAuthPasswordComplex)
        flags |= Complex;
    minLength = serverAuthPasswordMinLength;
    adminMinLength = serverAuthPasswordAdminLength;
    serviceMinLength = serverAuthPasswordServiceLength;
    salt = adt::LongString();
    _ready = false;
}

int ServerProps::ready()
{
    if (_ready)
        return 0;
    adt::MemoryBuffer content;
    if (serverPropsHooks().runtimeContent(PASSWORD_SETTINGS_ID, content) == 1)
        return 1;
    clear();
    applySettings(content);
    if (minLength < 0)
        minLength = 0;
    if (adminMinLength < minLength)
        adminMinLength = minLength;
    if (serviceMinLength < minLength)
        serviceMinLength = minLength;
    _ready = true;
    return 0;
}

void ServerProps::applySettings(const adt::MemoryBuffer& content)
{
    if (content.Size() == 0)
        return;
    adt::TaggedBufferReader reader(content);
    try {
        for (adt::Tag tag = reader.NextTag(); tag != 0; tag = reader.NextTag()) {
            const unsigned size = reader.CurrentTagSize();
            switch (tag) {
            case 2:
                if (size == 4 && minLength <= 0)
                    minLength = readInt(reader);
                break;
            case 34:
                if (size == 4 && adminMinLength <= 0)
                    adminMinLength = readInt(reader);
                break;
            case 35:
                if (size == 4 && serviceMinLength <= 0)
                    serviceMinLength = readInt(reader);
                break;
            case 4: {
                uint32_t bits = 0;
                if (size == 1) {
                    uint8_t b = 0;
                    reader.Get(b);
                    bits = b;
                } else if (size == 4) {
                    reader.Get(bits);
                }
                flags |= static_cast<uint8_t>(bits & (MustDiffer | Complex));
                break;
            }
            case 9:
                reader.GetUtf8(salt);
                break;
            default:
                break;
            }
        }
    } catch (const adt::Exception&) {
        // A damaged settings stream: the rules read so far stand.
    }
}

int32_t ServerProps::limit(bool admin, bool service) const
{
    if (admin)
        return adminMinLength;
    if (service)
        return serviceMinLength;
    return minLength;
}

char PasswordValidator::getQwerty(const char* utf8, unsigned length)
{
    if (length == 1) {
        const char c = utf8[0];
        for (const char* row : qwertyKeyboard) {
            if (c != 0 && std::strchr(row, c))
                return c;
        }
        return 0;
    }
    const auto& keys = russianKeys();
    auto found = keys.find(decode(utf8, length));
    return found == keys.end() ? 0 : found->second;
}

bool PasswordValidator::isAdjacentKeyboardSymbols(const char keys[3])
{
    const char run[4] = {keys[0], keys[1], keys[2], 0};
    for (const char* row : qwertyKeyboard) {
        if (std::strstr(row, run))
            return true;
    }
    return false;
}

void PasswordValidator::validate(const adt::LongString& login, bool admin, bool service, adt::LongString password)
{
    ADT_ASSERT(sp.initialized());
    const int32_t minimum = sp.limit(admin, service);
    if (minimum != 0 && codePointCount(password) < static_cast<unsigned>(minimum)) {
        adt::StringBuffer text;
        text << "Длина пароля должна быть не менее " << minimum << " символов";
        throw adt::Exception(text.c_str());
    }
    if (!(sp.flags & ServerProps::Complex))
        return;

    const char* p = password.c_str();
    const unsigned total = static_cast<unsigned>(password.Length());
    if (login.Length() == 0 || (total >= static_cast<unsigned>(login.Length()) && std::strstr(p, login.c_str())))
        throw adt::Exception("Пароль не должен содержать имени пользователя");

    // Runs of three neighbouring keys, typed left to right.
    char window[3];
    int held = 0;
    for (unsigned i = 0; i < total;) {
        const unsigned n = utf8Length(p + i, total - i);
        const char key = getQwerty(p + i, n);
        i += n;
        if (!key) {
            held = 0;
            continue;
        }
        window[held++] = key;
        if (held == 3) {
            if (isAdjacentKeyboardSymbols(window))
                throw adt::Exception("Не допускается использование трех и более смежных символов клавиатуры");
            window[0] = window[1];
            window[1] = window[2];
            held = 2;
        }
    }

    // Runs of equal characters, and the character classes present.
    enum { Upper = 1, Lower = 2, Digit = 4, Special = 8 };
    unsigned classes = 0;
    for (unsigned i = 0; i < total;) {
        const unsigned n = utf8Length(p + i, total - i);
        const unsigned n2 = i + n < total ? utf8Length(p + i + n, total - i - n) : 0;
        const unsigned n3 = i + n + n2 < total ? utf8Length(p + i + n + n2, total - i - n - n2) : 0;
        if (n2 == n && n3 == n && std::memcmp(p + i, p + i + n, n) == 0 &&
            std::memcmp(p + i, p + i + 2 * n, n) == 0)
            throw adt::Exception("Не допускается использование трех и более идущих подряд одинаковых символов");
        if (n == 1) {
            const char c = p[i];
            if (c >= 'A' && c <= 'Z')
                classes |= Upper;
            else if (c >= 'a' && c <= 'z')
                classes |= Lower;
            else if (c >= '0' && c <= '9')
                classes |= Digit;
            else
                classes |= Special;
        }
        i += n;
    }
    if (classes != (Upper | Lower | Digit | Special))
        throw adt::Exception("Пароль должен состоять из набора букв разных регистров, цифр, специальных символов");
}

} // namespace gui
