#pragma once
// Helpers of the core tests: captured log lines, bytes as strings.

#include "adt/adt_log.h"
#include "adt/adt_membuf.h"

#include <string>
#include <vector>

namespace coretest {

// Collects the log lines written while it lives instead of writing them to files.
class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        adt::SetLogWriter(write);
    }
    ~LogCapture() { adt::SetLogWriter(nullptr); }

    struct Line {
        adt::LogLevel level;
        std::string text;
    };
    static std::vector<Line>& lines()
    {
        static std::vector<Line> all;
        return all;
    }
    bool contains(const std::string& part, adt::LogLevel level) const
    {
        for (const Line& l : lines())
            if (l.level == level && l.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    size_t count(adt::LogLevel level) const
    {
        size_t n = 0;
        for (const Line& l : lines())
            n += l.level == level;
        return n;
    }

private:
    static void write(adt::LogLevel level, const char* text) { lines().push_back({level, text ? text : ""}); }
};

inline std::string str(const adt::MemoryBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

inline void assign(adt::MemoryBuffer& b, const std::string& s)
{
    b.Assign(s.data(), s.size());
}

} // namespace coretest
