// What names the tool that receives a window's input.
#pragma once

class CtvTool;

class CtvToolHandler {
public:
    virtual ~CtvToolHandler() = default;

    virtual CtvTool* GetTool() = 0;
};
