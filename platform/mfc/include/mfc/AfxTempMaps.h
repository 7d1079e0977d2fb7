// Temporary wrappers (CWnd::FromHandle, CDC::FromHandle, CGdiObject::FromHandle and
// CMenu::FromHandle for handles that no object of the program wraps) live until the application
// is idle: CWinApp::OnIdle frees them. A pointer to one must not be kept across messages.
#pragma once

#include <cstddef>

void AfxDeleteTempMaps();
// How many temporary wrappers exist now.
size_t AfxTempMapCount();
