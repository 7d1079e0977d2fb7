// The C++ source that holds a module's resource table and registers it with the module it is
// linked into.
#pragma once

#include <string>
#include <vector>

#include "ResourceRecords.h"

namespace rc {

std::string ResourceTableSource(const std::vector<Resource>& resources);

}  // namespace rc
