// Records the server sends that core reads itself: the update offer and the progress note
// of a running request. The first byte picks which one the rest is. A bad record may be
// refused with an exception, never crash or hang.
#include "core/Task.h"
#include "core/VersionInfo.h"

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"

namespace {

void quiet(adt::LogLevel, const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    adt::SetLogWriter(quiet);
    adt::MemoryBuffer bytes;
    bytes.Assign(data + 1, size - 1);
    try {
        if (data[0] & 1) {
            core::Task task;
            task.processRequestState(bytes);
            (void)task.progress();
        } else {
            core::ProductUpdateInfo info;
            adt::TaggedBufferReader reader(bytes);
            info.load(reader);
            adt::MemoryTaggedWriter out;
            info.storeForUpadate(out);
        }
    } catch (const adt::Exception&) {
    }
    return 0;
}
