#include "common/eddsa_sign.h"

#include "common/eddsa_putty.h"

#include <climits>

bool createEddsaSign(const adt::LongString& keyText, void* data, unsigned long length, adt::MemoryBuffer& signature,
                     adt::LongString& error)
{
    error.Clear();
    if (length > INT_MAX - 1024) {
        error = "The data to sign is too large";
        return false;
    }
    size_t capacity = length + 1024;
    signature.SetSize(capacity);
    int written = 0;
    if (!putty_sign(keyText.c_str(), data, static_cast<int>(length), reinterpret_cast<char*>(signature.Data()),
                    static_cast<unsigned>(capacity), &written)) {
        error = reinterpret_cast<const char*>(signature.Data());
        signature.SetSize(0);
        return false;
    }
    signature.SetSize(static_cast<size_t>(written));
    return true;
}
