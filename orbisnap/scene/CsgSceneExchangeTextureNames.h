// The file titles of the texture images of one project save. Images are named after their
// materials, and material names are free text: a name may hold characters that file systems
// refuse, and two materials may share a name (or differ only in case, which is one file on the
// systems projects travel to). Each title handed out is safe and differs from every other one of
// the save without regard to case.
#pragma once

#include <set>
#include <string>

#include "core/CtvString.h"

class CsgSceneExchangeTextureNames {
public:
    // The safe form of the name, with "_2", "_3"... appended when that title was handed out
    // already in this save. The title is then taken.
    CtvString Take(const CtvString& materialName);

    // Characters that a Windows file name cannot hold (\ / : * ? " < > | and control characters)
    // become "_", trailing dots and blanks are dropped, and an empty result is "Material".
    static CtvString MakeSafe(const CtvString& name);

private:
    std::set<std::u16string> m_taken;  // lower-cased
};
