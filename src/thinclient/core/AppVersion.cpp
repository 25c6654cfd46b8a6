#include "core/AppVersion.h"

namespace core {

VersionInfo app_version;

void versionText(const VersionInfo& v, adt::StringBuffer& out)
{
    out << v.major;
    if (!(v.major != 0 && v.minor == 0))
        out << "." << v.minor;
    out << "." << v.build;
    if (!v.letters.IsEmpty())
        out << v.letters << v.revision;
}

} // namespace core
