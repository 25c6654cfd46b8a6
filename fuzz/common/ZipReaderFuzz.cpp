// Opens outside bytes as a ZIP archive and extracts every entry, with and
// without a password.
#include "common/ZipReader.h"

#include "adt/adt_exception.h"
#include "adt/adt_log.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        adt::SetLogWriter([](adt::LogLevel, const char*) {});
        return true;
    }();
    (void)quiet;
    zip::ZipReader::getCentralDirOffset(data, size);
    for (const char* password : {"", "secret"}) {
        adt::MemoryBuffer buffer;
        buffer.Assign(data, size);
        try {
            zip::ZipReader reader(std::move(buffer), password);
            for (uint64_t i = 0; i < reader.entryCount(); ++i) {
                zip::ZipEntry* e = reader.getEntry(static_cast<int>(i));
                e->hasSafeName();
                adt::MemoryBuffer out;
                try {
                    reader.getContentEntry(static_cast<int>(i), out);
                } catch (const adt::Exception&) {
                }
            }
        } catch (const adt::Exception&) {
        }
    }
    return 0;
}
