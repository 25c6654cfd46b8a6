// Reads ini text from outside: every line kind, binding and an edit.
#include "common/IniFile.h"

#include "adt/adt_log.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        adt::SetLogWriter([](adt::LogLevel, const char*) {});
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    common::IniOptions options;
    options.slashComments = size % 2;
    common::IniFile ini(text.c_str(), options);
    int n = 0, port = 0;
    unsigned color = 0;
    adt::LongString name, raw;
    const common::IniParam params[] = {
        {"name", common::IniParam::String, nullptr, nullptr, &name, ""},
        {"port", common::IniParam::Integer, &port, nullptr, nullptr, ""},
        {"flag", common::IniParam::Boolean, &n, nullptr, nullptr, ""},
        {"color", common::IniParam::Color, nullptr, &color, nullptr, ""},
        {"raw", common::IniParam::StringWithComment, nullptr, nullptr, &raw, ""},
    };
    ini.parse({{"server", params, 5, ""}});
    ini.changeParamValue("server", "name", "value");
    ini.changeParamValue("", "top", "1");
    while (ini.readNext() != common::IniFile::End) {
    }
    return 0;
}
