#include "support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace velt::test {

static const char* const kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                    "XDG_RUNTIME_DIR", "TMPDIR"};

TempHome::TempHome()
{
    std::string base = std::filesystem::temp_directory_path().string() + "/velt-test-XXXXXX";
    if (!mkdtemp(base.data()))
        throw std::runtime_error("mkdtemp failed");
    root_ = base;
    for (const char* v : kVars) {
        const char* old = std::getenv(v);
        saved_[v] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    std::filesystem::create_directories(root_ + "/.config");
    std::filesystem::create_directories(root_ + "/.cache");
    std::filesystem::create_directories(root_ + "/.local/share");
    std::filesystem::create_directories(root_ + "/run");
    std::filesystem::create_directories(root_ + "/tmp");
    std::filesystem::permissions(root_ + "/run", std::filesystem::perms::owner_all);
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ + "/.cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/.local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
}

TempHome::~TempHome()
{
    for (auto& [name, value] : saved_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

std::string sourceDir()
{
    const char* d = std::getenv("VELT_SOURCE_DIR");
    return d ? d : VELT_TEST_SOURCE_DIR;
}

} // namespace velt::test
