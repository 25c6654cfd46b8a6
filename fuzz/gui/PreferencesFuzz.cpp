// The preference store driven by arbitrary group paths, keys and values: each
// record is an operation byte and three fields separated by NUL bytes. Values
// must read back as they were stored.
#include <FL/Fl_Preferences.H>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const uint8_t* data, size_t size)
{
    std::vector<std::string> out(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0)
            out.emplace_back();
        else
            out.back() += (char)data[i];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> f = split(data, size);
    Fl_Preferences root(Fl_Preferences::USER, "velt", "fuzz");
    for (size_t i = 0; i + 3 < f.size(); i += 4) {
        if (f[i].empty()) continue;
        int op = (unsigned char)f[i][0] % 9;
        const std::string& path = f[i + 1];
        const std::string& key = f[i + 2];
        const std::string& value = f[i + 3];
        Fl_Preferences group(root, path.c_str());
        switch (op) {
        case 0: {
            group.set(key.c_str(), value.c_str());
            char* back = nullptr;
            group.get(key.c_str(), back, "");
            if (!back || value != back) abort();
            free(back);
            break;
        }
        case 1: {
            group.set(key.c_str(), value.data(), (int)value.size());
            void* back = nullptr;
            group.get(key.c_str(), back, nullptr, 0);
            if (!value.empty() && (!back || memcmp(back, value.data(), value.size()))) abort();
            free(back);
            break;
        }
        case 2: {
            char small[8];
            group.get(key.c_str(), small, value.c_str(), (int)(value.size() % 9));
            break;
        }
        case 3: {
            int iv;
            double dv;
            group.set(key.c_str(), (int)value.size());
            group.get(key.c_str(), iv, 0);
            group.get(value.c_str(), dv, 0.5);
            break;
        }
        case 4:
            root.groupExists(path.c_str());
            root.deleteGroup(key.c_str());
            break;
        case 5:
            group.deleteEntry(key.c_str());
            group.size(value.c_str());
            break;
        case 6: {
            Fl_Preferences byIndex(root, (int)value.size() - 1);
            byIndex.groups();
            for (int g = 0; g < byIndex.groups(); g++) byIndex.group(g);
            for (int e = 0; e < byIndex.entries(); e++) byIndex.entry(e);
            break;
        }
        case 7: {
            unsigned char bytes[4] = {0, 0, 0, 0};
            group.get(key.c_str(), bytes, "abcd", 4, (int)(value.size() % 5));
            break;
        }
        default:
            if (value.size() % 2) group.clear(); else root.deleteAllGroups();
            break;
        }
    }
    return 0;
}
