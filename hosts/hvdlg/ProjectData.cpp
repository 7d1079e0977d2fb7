/*
 * Shows a modal dialog, built in memory, for editing three project texts and stores them in the
 * caller's data only on OK. EditProjectData lays out the template and passes the address of the
 * data as the creation parameter. The procedure keeps that pointer in the dialog's DWLP_USER slot,
 * fills the edits from it and copies them back before it ends the dialog. The data has to live
 * only as long as the call, which returns after the dialog has closed.
 */
#include "hvdlg_host/ProjectData.h"

#include <algorithm>

#include "DialogTemplateBuilder.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

namespace hvdlg_host {

namespace {

constexpr WORD kButtonClass = 0x80, kEditClass = 0x81, kStaticClass = 0x82;

// Over the middle of the dialog that asked for the data, as far as the screen allows: the template
// alone would put it at the owner's top-left corner.
void CentreOnOwner(HWND dialog)
{
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT around{}, own{};
    if (!owner || !GetWindowRect(owner, &around) || !GetWindowRect(dialog, &own))
        return;
    const int width = own.right - own.left, height = own.bottom - own.top;
    // An owner from 100 to 900 and a dialog 300 wide give (1000 - 300) / 2 = 350. The inner max
    // keeps the upper bound at 0 for a dialog wider than the screen, as std::clamp needs low <=
    // high.
    const int x = std::clamp<int>((around.left + around.right - width) / 2, 0,
                                  std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
    const int y = std::clamp<int>((around.top + around.bottom - height) / 2, 0,
                                  std::max(0, GetSystemMetrics(SM_CYSCREEN) - height));
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR ProjectProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Still null for messages that arrive before WM_INITDIALOG has stored the pointer.
    auto* data = reinterpret_cast<ProjectData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        data = reinterpret_cast<ProjectData*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetDlgItemTextA(dialog, kProjectClient, data->client.c_str());
        SetDlgItemTextA(dialog, kProjectPlanner, data->planner.c_str());
        SetDlgItemTextA(dialog, kProjectTitle, data->project.c_str());
        CentreOnOwner(dialog);
        // TRUE lets Windows set the focus to the first tab stop, the client edit.
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && data) {
            char text[256];
            for (auto [id, field] : {std::pair{kProjectClient, &data->client}, std::pair{kProjectPlanner, &data->planner},
                                     std::pair{kProjectTitle, &data->project}}) {
                GetDlgItemTextA(dialog, id, text, sizeof text);
                *field = text;
            }
        }
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // The command id becomes the result of DialogBoxIndirectParamA, which EditProjectData
            // compares with IDOK.
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

bool EditProjectData(HWND owner, ProjectData& data)
{
    testdialogs::DialogTemplateBuilder form(false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0,
                                            0, 220, 90, "Données du projet");
    form.Font(8, "MS Sans Serif");
    const struct {
        const char* label;
        int id;
    } rows[] = {{"Maître d'ouvrage :", kProjectClient}, {"Maître d'oeuvre :", kProjectPlanner}, {"Projet :", kProjectTitle}};
    short y = 8;
    for (const auto& row : rows) {
        form.Item(kStaticClass, "", row.label, static_cast<DWORD>(-1), WS_CHILD | WS_VISIBLE, 7, static_cast<short>(y + 2),
                  70, 10);
        form.Item(kEditClass, "", "", static_cast<DWORD>(row.id),
                  WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 80, y, 133, 12);
        // The rows start at 8, 26 and 44, so the last edit ends at 56, above the buttons at 70.
        y = static_cast<short>(y + 18);
    }
    form.Item(kButtonClass, "", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 109, 70, 50, 14);
    form.Item(kButtonClass, "", "Annuler", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 163, 70, 50, 14);
    const testdialogs::TemplateInMemory bytes(form.Bytes());
    // A dialog that could not be created also yields false, as its result is 0 or -1.
    return DialogBoxIndirectParamA(nullptr, bytes.As<DLGTEMPLATE>(), owner, ProjectProcedure,
                                   reinterpret_cast<LPARAM>(&data)) == IDOK;
}

}  // namespace hvdlg_host
