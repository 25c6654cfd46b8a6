#include "common/auth_common.h"

#include "adt/adt_exception.h"

#include <cstring>

const char* const S_BAD_LOGIN = "Неверное имя пользователя или неправильный пароль";
const char* const S_BAD_CREDENTIAL = "Невозможно получить удостоверение пользователя";

bool Authentication::process(adt::TaggedWriter& out)
{
    if (!processing)
        return false;
    adt::MemoryBuffer token;
    write(token);
    if (!token.IsEmpty()) {
        adt::MemoryTaggedWriter nested;
        nested.Put(1, kind);
        nested.Put(202, token);
        out.Put(45, nested);
    }
    return processing;
}

bool Authentication::process(adt::TaggedReader& in)
{
    adt::MemoryTaggedReader nested;
    in.Get(45, nested);
    adt::MemoryBuffer token;
    if (nested.NextTag() == 1) {
        uint32_t unused;
        nested.Get(unused);
        nested.NextTag();
    }
    nested.Get(202, token);
    if (processing)
        read(std::move(token));
    return processing;
}

void Authentication::error(const char* text, const char* detail)
{
    processing = false;
    errorText = text ? text : "";
    errorDetail = detail ? detail : "";
    throw adt::DetailedException(errorText.c_str(), errorDetail.c_str());
}

void parseAuthenticationService(const char* text, adt::LongString& service, adt::LongString& host,
                                adt::LongString& realm)
{
    service.Clear();
    host.Clear();
    realm.Clear();
    if (!text)
        return;
    auto part = [](const char* from, const char* to) { return adt::LongString(from, static_cast<int>(to - from)); };
    const char* end = text + std::strlen(text);
    if (const char* slash = std::strchr(text, '/')) {
        service = part(text, slash);
        const char* rest = slash + 1;
        if (const char* at = std::strchr(rest, '@')) {
            host = part(rest, at);
            realm = part(at + 1, end);
        } else {
            host = part(rest, end);
        }
        return;
    }
    if (const char* at = std::strchr(text, '@')) {
        service = part(text, at);
        host = part(at + 1, end);
        return;
    }
    service = text;
}
