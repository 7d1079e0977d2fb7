// The "Projektinfo" page of scenes: the file and the scene's description, with the project page's
// two settings.
#pragma once

#include <string>
#include <vector>

#include "hvshlext/HvpPropSheet.h"

class WdsPropSheet final : public HvpPropSheet {
public:
    WdsPropSheet() : HvpPropSheet(211, 241, kHvProjectText) {}

    // The lines of a description: each carriage return ends a line and takes the character after
    // it along (the line feed), except at the end of the text; the last line is kept whole.
    static std::vector<std::string> DescriptionLines(const std::string& text);

protected:
    void ShowProject() override;
};
