/*
 * Fills a list with a room's areas and shows the chosen one's values, which travel from the engine
 * through a section of the settings file into the controls. The free functions at the end drive
 * one shared page: loading creates its window, activation fills the list, unloading destroys it,
 * and activation without a page does nothing. Each row carries its area's kind and index as item
 * data, which is how a selection finds its way back to the engine. The joint colour and tile id
 * are kept in members because their two controls are painted later, on a draw request.
 */
#include "tegulon/forms/PropPageRaum.h"

#include <memory>
#include <string>

#include "tegulon/Forms.h"
#include "tegulon/Main.h"
#include "tegulon/Program.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/resource.h"
#include "win/WinControlStyles.h"
#include "win/WinGdi.h"
#include "win/WinPaint.h"
#include "win/WinProfile.h"

namespace tegulon {

namespace {

constexpr const char* kPropertiesSection = "TMP Properties";
constexpr int kValueSize = 256;

// The room's areas by kind, in the order the list shows them, with the text before each number.
struct AreaKind {
    int32_t key;
    const char* text;
    bool runningNumber;  // ceilings are numbered by row, floors and walls by area index
};
constexpr AreaKind kKinds[] = {{kKeyCeiling, "Numéro de Zone (Plafond)", true},
                               {kKeyFloor, "Numéro de Zone (Sous-sol)", false},
                               {kKeyWallSide, "Numéro de Zone (Mur)", false}};
// Item data: key × 65536 + area index.
constexpr int32_t kKeyShift = 65536;

// A missing key gives the fallback; a value longer than 255 characters is cut to fit the buffer.
std::string Property(const char* key, const char* fallback)
{
    char value[kValueSize] = {};
    GetPrivateProfileStringA(kPropertiesSection, key, fallback, value, sizeof value, Program().sIniFile.c_str());
    return value;
}

int32_t RoomId() { return MainForm() ? static_cast<int32_t>(MainForm()->propPageElementID) : 0; }

std::unique_ptr<PropPageRaum> g_page;

}  // namespace

BEGIN_MESSAGE_MAP(PropPageRaum, CDialog)
    ON_LBN_SELCHANGE(IDC_PR_LIST, OnRowClick)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

PropPageRaum::PropPageRaum() : CDialog(IDD_PROPPAGERAUM) {}

bool PropPageRaum::Load() { return Create(IDD_PROPPAGERAUM, nullptr) != FALSE; }

void PropPageRaum::OnTabActivate()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_PR_LIST);
    // A filled list is left alone, so coming back to the page keeps the selection; an empty one is
    // tried again at each activation.
    if (::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0)
        return;
    const int32_t room = RoomId();
    for (const AreaKind& kind : kKinds) {
        const int32_t areas = Zudedor().GetAnzBereicheForElement(room, kind.key);
        int row = 0;
        for (int32_t index = 0; index < areas; ++index) {
            if (!Zudedor().GetPropertyPageInfo(nullptr, room, index, kind.key, 1))
                continue;
            // Counts listed areas only. If the engine declines index 1 of three, ceilings read 1
            // and 2, while floors and walls read 1 and 3.
            ++row;
            // The number follows the text directly.
            const std::string text = kind.text + std::to_string(kind.runningNumber ? row : index + 1);
            // The returned position is used for the item data because a sorted list box may insert
            // the row anywhere.
            const LRESULT at = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            ::SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), kind.key * kKeyShift + index);
        }
    }
    if (::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
        // Choosing the first row shows its area, as a click does.
        ::SendMessageA(list, LB_SETCURSEL, 0, 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the handler is called directly.
        OnRowClick();
    }
}

void PropPageRaum::OnRowClick()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_PR_LIST);
    const LRESULT row = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (row < 0)
        return;
    const int32_t data = static_cast<int32_t>(::SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    int32_t index = 0, key = 0;
    // Undoes the packing: a key of 3 with index 2 is stored as 196610 and splits into 2 and 3.
    Zudedor().SplitLoHi(data, &index, &key);
    // The engine writes the area's description into the settings file's section.
    if (!Zudedor().GetPropertyPageInfo(nullptr, RoomId(), index, key, 0))
        return;
    SetDlgItemText(IDC_PR_FLIESE, Property("Fliese", "").c_str());
    SetDlgItemText(IDC_PR_TYP, Property("Bereich", "").c_str());
    SetDlgItemText(IDC_PR_FLAECHE, Property("Fläche", "").c_str());
    SetDlgItemText(IDC_PR_FUGE, Property("Fugenbreite", "").c_str());
    // The colour is read as a decimal COLORREF, red in the lowest byte: "255" is pure red, and
    // text that is no number gives 0, black.
    m_jointColour = static_cast<COLORREF>(std::strtoul(Property("Fugenfarbe", "0").c_str(), nullptr, 10));
    m_tileId = static_cast<int32_t>(std::strtol(Property("FliesenID", "0").c_str(), nullptr, 10));
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_PR_FARBE), nullptr, TRUE);
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_PR_PICTURE), nullptr, TRUE);
}

void PropPageRaum::OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem)
{
    if (id == IDC_PR_FARBE) {
        HBRUSH brush = CreateSolidBrush(m_jointColour);
        FillRect(drawItem->hDC, &drawItem->rcItem, brush);
        // This brush was created here and must be freed at each draw; the system colour brush used
        // below belongs to Windows and is not deleted.
        DeleteObject(brush);
    } else if (id == IDC_PR_PICTURE) {
        FillRect(drawItem->hDC, &drawItem->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        Zudedor().PaintFlieseInPropPage(drawItem->hwndItem, drawItem->hDC, m_tileId);
    }
}

HWND LoadPropPageRaum()
{
    g_page = std::make_unique<PropPageRaum>();
    if (!g_page->Load()) {
        g_page.reset();
        return nullptr;
    }
    return g_page->GetSafeHwnd();
}

void PropPageRaumOnTabActivate()
{
    if (g_page)
        g_page->OnTabActivate();
}

void UnloadPropPageRaum()
{
    // The window goes first, while the object that handles its messages still exists.
    if (g_page && g_page->GetSafeHwnd())
        g_page->DestroyWindow();
    g_page.reset();
}

}  // namespace tegulon
