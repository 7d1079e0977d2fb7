// What names the tool that receives a window's input.
#pragma once

class CtvTool;
class CtvToolController;

class CtvToolHandler {
public:
    virtual ~CtvToolHandler() = default;

    virtual CtvTool* GetTool() = 0;
    // The tool as a tool controller when it is one; null otherwise. Handlers whose tool may be a
    // controller answer it.
    virtual CtvToolController* GetToolController() { return nullptr; }
};
