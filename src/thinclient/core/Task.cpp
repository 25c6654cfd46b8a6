#include "core/Task.h"

#include "adt/adt_tagged.h"

#include <cstdint>

namespace core {

double Task::progress() const
{
    if (_progressMin == _progressMax)
        return 0;
    return (static_cast<double>(_progressPos) - _progressMin) / (static_cast<double>(_progressMax) - _progressMin);
}

void Task::processRequestState(const adt::MemoryBuffer& state)
{
    adt::TaggedBufferReader reader(state);
    while (adt::Tag tag = reader.NextTag()) {
        adt::LongString text;
        int32_t value = 0;
        switch (tag) {
        case 1:
            reader.GetUtf8(text);
            caption(text);
            break;
        case 2:
            reader.GetUtf8(text);
            this->text(text);
            break;
        case 3:
            reader.GetUtf8(text);
            appendLogLine(text.c_str());
            break;
        case 4:
            reader.Get(value);
            progressMin(value);
            break;
        case 5:
            reader.Get(value);
            progressMax(value);
            break;
        case 6:
            reader.Get(value);
            progressPos(value);
            break;
        case 8:
            reader.GetUtf8(text);
            instruction(text);
            break;
        default:
            break;
        }
    }
}

} // namespace core
