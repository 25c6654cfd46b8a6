// Answers of the desktop portal: a file URI (first byte 0) or a whole
// marshalled Response message (first byte 1).
#include <dbus/dbus.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "nfd/nfd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    if (data[0] == 0) {
        std::string uri(reinterpret_cast<const char*>(data + 1), size - 1);
        char* path = nullptr;
        if (AllocAndCopyFilePath(uri.c_str(), path) == NFD_OKAY) free(path);
        return 0;
    }
    DBusError err;
    dbus_error_init(&err);
    DBusMessage* m = dbus_message_demarshal(reinterpret_cast<const char*>(data + 1), int(size - 1), &err);
    dbus_error_free(&err);
    if (!m) return 0;
    DBusMessageIter it;
    ReadResponseUris(m, it);
    unsigned n = ReadResponseUrisUncheckedGetArraySize(m);
    for (unsigned i = 0; i <= n && i < 8; i++) {
        char* path = nullptr;
        if (NFD_PathSet_GetPathN(m, i, &path) == NFD_OKAY) free(path);
    }
    dbus_message_unref(m);
    return 0;
}
