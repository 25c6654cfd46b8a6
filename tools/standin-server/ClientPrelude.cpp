#include "ClientPrelude.h"

#include <cstring>

namespace standin {

namespace {

enum Width : int { Any = -1, Nested = -2 };

struct Row {
    uint8_t tag;
    bool required;
    int width; // bytes, or Any, or Nested
    // A 32-bit value the element must hold; 0 means any.
    uint32_t value;
};

// The order the client writes its prelude in.
constexpr Row kRows[] = {
    {7, true, 4, 0},      // protocol version, checked apart
    {30, true, 4, 0},     // connection token
    {78, true, 4, 6},     //
    {97, true, 8, 0},     // session id
    {44, true, Any, 0},   // host
    {20, true, Any, 0},   // user
    {135, false, Any, 0}, // key name
    {26, true, Any, 0},   // operating-system user
    {142, false, Any, 0}, // JWT
    {27, true, Any, 0},   // computer
    {41, true, Any, 0},   // domain
    {129, false, 8, 0},   // effective user
    {42, false, 0, 0},    // single sign-on
    {31, false, 4, 1},    // pack traffic
    {125, false, 4, 1},   // heavy requests wait
    {134, true, 4, 0},    // 2, or 3 with a JWT
    {128, true, Nested, 0}, // product descriptor
    {71, true, 16, 0},    // client version
    {131, true, 4, 4},    //
    {138, false, 4, 0},   // offset from UTC
    {14, true, Any, 0},   // agent
    {9, true, 0, 0},      // end mark
};

uint32_t u32(const Element& e)
{
    uint32_t v;
    std::memcpy(&v, e.payload.data(), 4);
    return v;
}

PreludeVerdict refuse(const std::string& what)
{
    PreludeVerdict v;
    v.ok = false;
    v.message = "Неверный формат пролога клиента: " + what;
    return v;
}

} // namespace

PreludeVerdict checkClientPrelude(const std::vector<Element>& prelude)
{
    // The signature was checked as it was read.
    size_t at = 1;
    if (prelude.size() > 1 && prelude[1].tag == 7 && prelude[1].payload.size() == 4 && u32(prelude[1]) != kProtocolVersion) {
        PreludeVerdict v;
        v.ok = false;
        v.code = kVersionMismatchCode;
        v.message = "Несовпадение версий протокола взаимодействия клиента(" + std::to_string(u32(prelude[1])) +
                    ") и сервера(" + std::to_string(kProtocolVersion) + ")";
        return v;
    }
    bool jwt = false, sso = false, named = false;
    uint32_t kind = 0;
    for (const Row& row : kRows) {
        if (at >= prelude.size() || prelude[at].tag != row.tag) {
            if (!row.required)
                continue;
            if (at < prelude.size())
                return refuse("элемент " + std::to_string(prelude[at].tag) + " вместо " + std::to_string(row.tag));
            return refuse("нет элемента " + std::to_string(row.tag));
        }
        const Element& e = prelude[at++];
        if (row.width >= 0 && e.payload.size() != static_cast<size_t>(row.width))
            return refuse("элемент " + std::to_string(e.tag) + " длиной " + std::to_string(e.payload.size()) +
                          " байт вместо " + std::to_string(row.width));
        if (row.width == Nested) {
            try {
                parseElements(e.payload);
            } catch (const WireError&) {
                return refuse("элемент " + std::to_string(e.tag) + " не читается");
            }
        }
        if (row.value && u32(e) != row.value)
            return refuse("элемент " + std::to_string(e.tag) + " со значением " + std::to_string(u32(e)));
        switch (e.tag) {
        case 20:
            named = !e.payload.empty();
            break;
        case 142:
            jwt = true;
            break;
        case 42:
            sso = true;
            break;
        case 134:
            kind = u32(e);
            break;
        default:
            break;
        }
    }
    if (kind != (jwt ? 3u : 2u))
        return refuse("элемент 134 со значением " + std::to_string(kind));
    if (!named && !sso && !jwt) {
        PreludeVerdict v;
        v.ok = false;
        v.message = "Не указано имя пользователя";
        return v;
    }
    return {};
}

} // namespace standin
