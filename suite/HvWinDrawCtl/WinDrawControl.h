// The window-drawing control object: dispatch methods, its window and the events it raises.
// Private to HvWinDrawCtl (HvWinDrawCtl.h describes it to hosts).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "HvWinDrawCtl/HvWinDrawCtl.h"
#include "HvWinMacro/CFeApi.h"
#include "WinDrawLayout.h"
#include "WinDrawPainter.h"
#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/ControlWindow.h"
#include "com/DispatchImpl.h"

class WinDrawControl final
    : public com::ComObject<com::DispatchImpl<WinDrawControl>, com::ConnectionPointContainerImpl, IControlWindow> {
public:
    WinDrawControl() { AddConnectionPoint(m_events); }
    ~WinDrawControl() override { DestroyControlWindow(); }
    static const com::DispatchTable& DispatchMembers();

    HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, DWORD style, HWND* window) override;
    HRESULT MoveControlWindow(const RECT* rect) override;
    HRESULT DestroyControlWindow() override;
    HRESULT GetControlWindow(HWND* window) override;

    // The control whose window this is (or whose window is this host's child); null for others.
    static WinDrawControl* FromWindow(HWND window);
    WinDrawLayout CurrentLayout() const;
    int PaintCount() const { return m_paints; }

private:
    void SetProgramPath(const std::string& path);
    void LoadMakroFiles(const std::string& file, const std::string& saveFile);
    HRESULT SaveMakroFile();
    void BeginUpdate();
    void EndUpdate();
    void Refresh();
    void Changed();  // repaints, or remembers to once the update ends
    std::string FullPath(const std::string& file) const;

    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void ButtonDown(POINT point);
    void MouseMove(POINT point);
    void ButtonUp(POINT point);
    void DoubleClick(POINT point);
    void Fire(LONG event, std::optional<LONG> argument = std::nullopt);

    struct Drag {
        int dimension;
        WinDrawLayout layout;  // the mapping of the drag's start, kept while the drawing rescales
        CFeApi before;
        bool moved = false;
    };

    CFeApi m_model;
    bool m_loaded = false;
    std::string m_programPath, m_file, m_saveFile;
    int m_updateDepth = 0;
    bool m_repaintPending = false;
    bool m_editMode = false;
    WinDrawStyle m_style;
    std::optional<Drag> m_drag;
    HWND m_window = nullptr;
    int m_paints = 0;
    com::ConnectionPoint m_events{*this, kWinDrawControlEvents};
};

// Every method call the controls of the process received, as "Name(arguments)".
std::vector<std::string>& WinDrawCallLog();
