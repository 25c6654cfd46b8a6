#pragma once
// A fresh home for one test: HOME, the XDG folders and TMPDIR point into a new
// temporary folder for the object's lifetime and are restored afterwards.
#include <map>
#include <optional>
#include <string>

namespace velt::test {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return root_; }
    // A path inside the temporary home (no check that it exists).
    std::string file(const std::string& relative) const { return root_ + "/" + relative; }

private:
    std::string root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Source folder of the checkout, for fixtures (tests get VELT_SOURCE_DIR from CTest).
std::string sourceDir();

} // namespace velt::test
