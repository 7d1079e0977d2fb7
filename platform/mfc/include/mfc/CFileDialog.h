// The open and save dialogs of the class library, explorer style: the derived class hears the
// dialog's notices through OnInitDone, OnFileNameChange, OnFolderChange, OnTypeChange and
// OnFileNameOK, and its own child template (m_ofn.lpTemplateName) is the window it wraps.
#pragma once

#include <string>

#include "mfc/CArray.h"
#include "mfc/CDialog.h"
#include "mfc/CString.h"
#include "win/WinCommonDialogs.h"

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // The filter separates its descriptions and patterns with '|' and ends with "||".
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                         CWnd* parent = nullptr, DWORD size = 0);

    OPENFILENAMEA m_ofn{};
    BOOL m_bOpenFileDialog = TRUE;

    // An answer larger than m_ofn's buffer is taken whole all the same: no name is lost to the
    // buffer's size.
    INT_PTR DoModal() override;

    // While the dialog runs, what it shows now; afterwards, what it answered.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // The chosen files one by one (a multiple selection gives folder + name for each).
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& position) const;

    void SetControlText(int id, LPCSTR text);
    void HideControl(int id);
    void SetDefExt(LPCSTR extension);

protected:
    virtual void OnInitDone() {}
    virtual void OnFileNameChange() {}
    virtual void OnFolderChange() {}
    virtual void OnTypeChange() {}
    // TRUE refuses the name and keeps the dialog open.
    virtual BOOL OnFileNameOK() { return FALSE; }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    static UINT_PTR Hook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
    // The answer: the caller's buffer, or the whole answer when it did not fit.
    const char* Answer() const;

    std::string m_fileBuffer;
    char m_fileTitle[260] = "";
    std::string m_filter;
    std::string m_defaultExtension;
    std::string m_wholeAnswer;
};

class CColorDialog : public CDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    CHOOSECOLORA m_cc{};
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF colour) { m_cc.rgbResult = colour; }
    // The custom colours of the program, which every colour dialog shares.
    static COLORREF* GetSavedCustomColors();
};
