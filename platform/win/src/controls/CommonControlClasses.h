// The window procedures of the common controls, and their registration. Private to the layer.
#pragma once

#include "win/WinTypes.h"

namespace win::detail {

LRESULT UpDownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HeaderProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TreeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StatusBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TooltipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ToolbarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxExProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RichEditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The common controls' classes join the system's (InitCommonControls).
void RegisterCommonControlClasses();

}  // namespace win::detail
