// The window-drawing control of the window-macro editor, seen through its host window: each method
// is a dispatch call on the control by its id. Texts go as BSTR, numbers as 32-bit integers. A
// wrapper without a window (the control could not be made) calls nothing.
#pragma once

#include <cstdint>

#include "com/Guid.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CWnd.h"

// {1C0B9378-6BC6-47E6-B2CF-004DA46649B3}
constexpr CLSID kFenZeiCtrlClass{0x1C0B9378, 0x6BC6, 0x47E6, {0xB2, 0xCF, 0x00, 0x4D, 0xA4, 0x66, 0x49, 0xB3}};

// The events the control raises (the editor's event sink map takes these ids; 6 to 9 count as a
// change like 4).
enum FenZeiEreignis : int32_t {
    kFenZeiFluegelClicked = 1,
    kFenZeiSprosseClicked = 2,
    kFenZeiZMaszClicked = 3,
    kFenZeiCommonChange = 4,
    kFenZeiZMaszChanged = 5,
};

class HVDLG_API CFenZeiCtrl : public CWnd {
    DECLARE_DYNCREATE(CFenZeiCtrl)
public:
    CFenZeiCtrl() = default;

    using CWnd::Create;
    BOOL Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetProgramPath(const char* path);
    void LoadMakroFiles(const char* file, const char* saveFile);
    // When it returns, the file the control shows holds the macro as changed in the control.
    void SaveMakroFile(int32_t flags);
    void EndUpdate();
    void BeginUpdate();
    void SetEditMode(int32_t mode);
    void Refresh();
    void SetActiveFluegel(int32_t sash);
    void SetMassEinheit(int32_t unit);
    void SetActiveZMasz(int32_t dimension);
};
