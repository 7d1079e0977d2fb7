// The texts of the info-tip handlers: an object's name, a folder's or a scene's description, and
// the several-line summary of a project.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "com/Unknown.h"
#include "hvshlext/HvShlExtInfo.h"

namespace hvshlext {

// Longest tips, in UTF-16 units with the terminator.
constexpr size_t kNameTipUnits = 128;
constexpr size_t kDescriptionTipUnits = 1024;

// The tip that the handler `tipClass` (one of the four tip classes) gives for the file at `path`
// (a Windows path), handed out as task memory: E_INVALIDARG for a null `tip` or an empty path,
// E_FAIL when the file cannot be read, a scene has no description, or memory runs out.
HRESULT GetInfoTip(REFCLSID tipClass, const std::string& path, LPWSTR* tip);

// The summary of a project read with its project data, for a file of `fileBytes` bytes: lines
// separated by "\n", the strings absent or empty left out.
std::string ProjectSummary(const HvProjectInfo& project, uint64_t fileBytes);

// `text` as UTF-16 cut to at most `limit` units with the terminator (so limit - 1 of text), never
// between the two halves of a surrogate pair.
std::u16string TipText(const std::string& text, size_t limit);

}  // namespace hvshlext
