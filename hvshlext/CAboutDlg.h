// The information dialog of the shell extension: its version and two links, to the format's web
// site and to its maker's.
#pragma once

#include "hvshlext/CHyperLink.h"
#include "win/WinTypes.h"

class CAboutDlg {
public:
    CAboutDlg() = default;
    ~CAboutDlg();
    CAboutDlg(const CAboutDlg&) = delete;
    CAboutDlg& operator=(const CAboutDlg&) = delete;

    // Runs the dialog modally, owned by `owner`; 1 after OK, 2 after Cancel, -1 when it cannot
    // be made.
    INT_PTR DoModal(HWND owner);

private:
    static INT_PTR DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog(HWND dialog);
    // The link in the place of the static control `placeholder`, which it hides.
    void PlaceLink(HWND dialog, CHyperLink& link, int placeholder, const char* text, const char* target);

    HBRUSH m_face = nullptr;
    CHyperLink m_formatLink;
    CHyperLink m_makerLink;
};
