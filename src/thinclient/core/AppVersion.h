#pragma once
// The running client's version; the program entry sets it at start-up.

#include "core/VersionInfo.h"

#include "adt/adt_strings.h"

namespace core {

extern VersionInfo app_version;

// major, "." minor (left out when major is set and minor is 0), "." build, then the
// channel letters and the number when there are letters.
void versionText(const VersionInfo& version, adt::StringBuffer& out);

} // namespace core
