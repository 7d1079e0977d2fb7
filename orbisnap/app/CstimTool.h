// The base of the wizard's pan tools: a plain tool of the views. (The select tool is a strip
// selection tool, which is a tool already.)
#pragma once

#include "framework/CtvTool.h"

class CstimTool : public CtvTool {
public:
    ~CstimTool() override = default;

protected:
    // The binding of the pan tools: the left button without modifier keys.
    static constexpr int kLeftButtonBinding = 0;
};
