// The relative-directory algorithms with the spelling of directories left open, shared by the
// native and slash-form functions of Paths.h and the portable paths of CtvPath. Used inside this
// folder only.
#pragma once

#include "core/CtvString.h"

namespace relative_paths {

using Spelling = CtvString (*)(const CtvString&);

// ResolveRelativeDirectory, with `toNative` turning the joined text into the result.
CtvString Resolve(const CtvString& relDir, const CtvString& baseDir, Spelling toNative);
// GetRelativeDirectory, with `toSlashDirectory` spelling both directories before they are compared.
CtvString Relate(const CtvString& targetDir, const CtvString& baseDir, Spelling toSlashDirectory);

}  // namespace relative_paths
