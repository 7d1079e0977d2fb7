/*
 * Shows one folder of macros as a list with pictures. FillList runs the whole chain: the folder is
 * read into m_eintraege, sorted, turned into two image lists and then inserted as items. An
 * entry's index serves as its item number and its picture number too, so sorting after the
 * pictures are made, or items in another order, would pair labels with wrong pictures and paths.
 * The current entry is the one under the control's selection mark, which custom drawing shows in
 * red.
 */
#include "hvdlg/window/CMakroListCtrl.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "HvWinMacro/CFeApi.h"
#include "hvdlg/core/CDib.h"
#include "hvdlg/core/CDrawDibBild.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/window/FensterMakroResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CBitmap.h"
#include "mfc/CDC.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"
#include "win/WinFile.h"
#include "win/WinGdi.h"
#include "win/WinText.h"

namespace {

// The description text after the folder's bitmap is read at most this long; its last byte read
// gives way to the terminator.
constexpr int64_t kLaengsterText = 256;
constexpr COLORREF kMarkiert = RGB(255, 0, 0);
constexpr COLORREF kNormal = RGB(0, 0, 0);

bool IstDatei(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The leading bitmap of a folder's description file. A bitmap that claims to reach beyond the file
// (its bfSize) is damaged like one that cannot be read: its text would start past the end.
bool LiesOrdnerBild(const CString& dirPath, CDrawDibBild& bild, uint64_t* dateiLaenge = nullptr)
{
    if (!IstDatei(dirPath) || !bild.LiesDatei(dirPath, 0))
        return false;
    CFile file;
    if (!file.Open(dirPath, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    const uint64_t laenge = file.GetLength();
    file.Abort();
    if (dateiLaenge)
        *dateiLaenge = laenge;
    return bild.DateiGroesse() <= laenge;
}

// Same name, other extension: ".afm" (or, without it, ".cfm") becomes `extension`; "" when the
// path ends in neither.
CString MitEndung(const char* path, const char* extension)
{
    // The ending is compared without regard to case and counts as four characters: "Bad.AFM" has
    // seven, Left(3) keeps "Bad", and ".bmp" makes it "Bad.bmp".
    CString result(path);
    const int length = result.GetLength();
    if (length < 4)
        return CString();
    const CString ending = result.Right(4);
    if (ending.CompareNoCase(".afm") != 0 && ending.CompareNoCase(".cfm") != 0)
        return CString();
    return result.Left(length - 4) + extension;
}

// Two bitmaps of the display's colour depth, each with a picture drawn stretched over it.
template <class Zeichne>
bool ZeichneBeide(CBitmap& large, CBitmap& small, Zeichne zeichne)
{
    HDC screen = ::GetDC(nullptr);
    CDC speicher;
    // The bitmaps are made from the screen's DC because a fresh memory DC holds a monochrome
    // bitmap and would pass that depth on. The chain stops at the first failure, so `large` may
    // already hold a bitmap when false is returned.
    const bool ok = speicher.Attach(::CreateCompatibleDC(screen)) &&
                    large.Attach(::CreateCompatibleBitmap(screen, CMakroListCtrl::kGrossesBild,
                                                          CMakroListCtrl::kGrossesBild)) &&
                    small.Attach(::CreateCompatibleBitmap(screen, CMakroListCtrl::kKleinesBild,
                                                          CMakroListCtrl::kKleinesBild));
    ::ReleaseDC(nullptr, screen);
    if (!ok)
        return false;
    for (auto [bitmap, size] : {std::pair{&large, CMakroListCtrl::kGrossesBild},
                                std::pair{&small, CMakroListCtrl::kKleinesBild}}) {
        CBitmap* before = speicher.SelectObject(bitmap);
        zeichne(speicher, size);
        // A bitmap still selected into a DC can neither go into an image list nor be deleted, so
        // the previous one is put back after each picture.
        speicher.SelectObject(before);
    }
    return true;
}

void LadeResourceBilder(UINT largeId, UINT smallId, CBitmap& large, CBitmap& small)
{
    AFX_MANAGE_STATE(AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)));
    // A failed ZeichneBeide may have left a bitmap behind; both objects must be empty before they
    // take the stock pictures.
    large.DeleteObject();
    small.DeleteObject();
    large.LoadBitmap(largeId);
    small.LoadBitmap(smallId);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMakroListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

CMakroListCtrl::~CMakroListCtrl() = default;

void CMakroListCtrl::FillList(const char* folder, int32_t iconView, int32_t doorMode)
{
    ReadFolder(folder, doorMode);
    SortEntries();
    CreatePictures();
    InsertItems();
    // InsertItems leaves the control in icon view, so the view asked for has to be set after it.
    SetIconView(iconView);
}

void CMakroListCtrl::ReadFolder(const char* folder, int32_t doorMode)
{
    m_eintraege.clear();
    const CString base(folder ? folder : "");
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(base + "\\*.*", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !std::strcmp(found.cFileName, ".") ||
                !std::strcmp(found.cFileName, ".."))
                continue;
            MakroListEintrag entry;
            entry.pfad = base + "\\" + found.cFileName;
            entry.ordner = 1;
            // The result can be ignored: the label holds at least the folder's name, whatever
            // becomes of the description file.
            ReadFolderDescription(entry.pfad, entry.text);
            m_eintraege.push_back(entry);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    for (const char* pattern : {"\\*.afm", "\\*.cfm"}) {
        search = FindFirstFileA(base + pattern, &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            MakroListEintrag entry;
            entry.pfad = base + "\\" + found.cFileName;
            char info[256] = "";
            // Starts at 0, so a file whose kind is not filled in counts as a window macro and is
            // listed outside door mode.
            int kind = 0;
            const int read = CFeApi::GetFileInfos(entry.pfad, info, &kind);
            // Both sides are reduced to yes or no first, so a kind of 2 still matches a door mode
            // of 1.
            if ((kind != 0) != (doorMode != 0))
                continue;
            // A file that gives no designation goes under its own name: a click on it says why
            // it does not load.
            entry.text = read && info[0] ? info : found.cFileName;
            m_eintraege.push_back(entry);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
}

int32_t CMakroListCtrl::ReadFolderDescription(const char* folder, CString& label)
{
    const CString path(folder ? folder : "");
    // The folder's name is set first and stays whenever a later step gives up. For "C:\Makro\Bad"
    // the last backslash is at 8, so the label is "Bad"; without a backslash, -1 + 1 gives 0 and
    // the whole path is taken.
    label = path.Mid(path.ReverseFind('\\') + 1);
    const CString dirPath = path + ".dir";
    CDrawDibBild bild;
    uint64_t laenge = 0;
    if (!LiesOrdnerBild(dirPath, bild, &laenge))
        return 0;
    const int64_t bfSize = bild.DateiGroesse();
    if (bfSize <= 0)
        return 1;
    // The file's last byte is never read: the text ends one before it, and its own last byte
    // read is replaced by the terminator.
    int64_t n = static_cast<int64_t>(laenge) - bfSize - 1;
    // In a file of 1100 bytes with a bfSize of 1078, n is 21: 21 bytes are read and 20 kept. With
    // nothing left to read, the folder's name stands and the result is still 1, since the bitmap
    // was good.
    if (n <= 0)
        return 1;
    n = std::min(n, kLaengsterText);
    std::string text(static_cast<size_t>(n), '\0');
    CFile file;
    if (!file.Open(dirPath, CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    UINT read = 0;
    // Seek and Read report errors by throwing. Setting read to 0 sends that case through the
    // length check below, as n is at least 1 here.
    try {
        file.Seek(static_cast<LONG>(bfSize), CFile::begin);
        read = file.Read(text.data(), static_cast<UINT>(n));
    } catch (CException* e) {
        e->Delete();
        read = 0;
    }
    file.Abort();
    if (read != static_cast<UINT>(n))
        return 0;
    text.resize(static_cast<size_t>(n - 1));
    // The explicit length 2 makes the zero byte part of the search set; a plain literal would end
    // before it. "Bad#alt" gives "Bad", and a text with neither character is kept whole.
    text = text.substr(0, text.find_first_of(std::string("#\0", 2)));
    label = win::Windows1252ToUtf8(text).c_str();
    return 1;
}

void CMakroListCtrl::SortEntries()
{
    // Folders carry 1 and macros 0, so the larger flag goes first. Entries whose labels differ
    // only in case compare as equal, and std::sort promises no order between them.
    std::sort(m_eintraege.begin(), m_eintraege.end(), [](const MakroListEintrag& a, const MakroListEintrag& b) {
        if (a.ordner != b.ordner)
            return a.ordner > b.ordner;
        return a.text.CompareNoCase(b.text) < 0;
    });
}

void CMakroListCtrl::CreatePictures()
{
    const int count = static_cast<int>(m_eintraege.size());
    m_grosseBilder.DeleteImageList();
    m_kleineBilder.DeleteImageList();
    m_grosseBilder.Create(kGrossesBild, kGrossesBild, ILC_COLOR16, 0, std::max(count, 1));
    m_kleineBilder.Create(kKleinesBild, kKleinesBild, ILC_COLOR16, 0, std::max(count, 1));
    for (const MakroListEintrag& entry : m_eintraege) {
        // The image lists copy what they are given, so these bitmaps can go at the end of each
        // round. Each entry must add one picture to each list, or the later indexes would shift.
        CBitmap large, small;
        if (entry.ordner)
            LoadFolderPicture(entry.pfad, large, small);
        else
            LoadMakroPicture(entry.pfad, large, small);
        m_grosseBilder.Add(&large, static_cast<CBitmap*>(nullptr));
        m_kleineBilder.Add(&small, static_cast<CBitmap*>(nullptr));
    }
    if (m_hWnd) {
        SetImageList(&m_grosseBilder, LVSIL_NORMAL);
        SetImageList(&m_kleineBilder, LVSIL_SMALL);
    }
}

void CMakroListCtrl::LoadMakroPicture(const char* path, CBitmap& large, CBitmap& small)
{
    // An empty name, a missing or unreadable bitmap or a failed drawing each end the chain and
    // lead to the stock picture.
    const CString picture = MitEndung(path, ".bmp");
    CDib dib;
    if (!picture.IsEmpty() && IstDatei(picture) && dib.LiesDatei(picture) &&
        ZeichneBeide(large, small, [&](CDC& dc, int size) { dib.Zeichne(&dc, 0, 0, size, size); }))
        return;
    LadeResourceBilder(IDB_FM_MAKRO_GROSS, IDB_FM_MAKRO_KLEIN, large, small);
}

void CMakroListCtrl::LoadFolderPicture(const char* path, CBitmap& large, CBitmap& small)
{
    CDrawDibBild bild;
    // Goes through the same check as ReadFolderDescription, so a description file refused for its
    // label is refused for its picture too.
    if (LiesOrdnerBild(CString(path) + ".dir", bild) &&
        ZeichneBeide(large, small, [&](CDC& dc, int size) { bild.ZeichneGestreckt(&dc, size, size); }))
        return;
    LadeResourceBilder(IDB_FM_ORDNER_GROSS, IDB_FM_ORDNER_KLEIN, large, small);
}

void CMakroListCtrl::InsertItems()
{
    if (!m_hWnd)
        return;
    DeleteAllItems();
    SetIconView(1);
    for (size_t i = 0; i < m_eintraege.size(); ++i)
        InsertItem(static_cast<int>(i), m_eintraege[i].text, static_cast<int>(i));
}

void CMakroListCtrl::SetIconView(int32_t iconView)
{
    if (!m_hWnd)
        return;
    const DWORD style = static_cast<DWORD>(GetStyle());
    // Any value but 1 gives the list view. The old type bits must be cleared, because LVS_ICON is
    // 0 and would change nothing by being or-ed in.
    const DWORD view = iconView == 1 ? LVS_ICON : LVS_LIST;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>((style & ~LVS_TYPEMASK) | view));
}

int32_t CMakroListCtrl::GetSelectedPath(CString& path) const
{
    // The mark is -1 when nothing is marked. The upper bound matters as well, because m_eintraege
    // can be read anew while the control still shows the old items.
    const int mark = m_hWnd ? GetSelectionMark() : -1;
    if (mark < 0 || mark >= static_cast<int>(m_eintraege.size())) {
        path.Empty();
        return 0;
    }
    path = m_eintraege[static_cast<size_t>(mark)].pfad;
    return 1;
}

int32_t CMakroListCtrl::IsSelectedFolder() const
{
    // A result of 0 means a macro or no marked entry; GetSelectedPath tells the two apart.
    const int mark = m_hWnd ? GetSelectionMark() : -1;
    return mark >= 0 && mark < static_cast<int>(m_eintraege.size()) ? m_eintraege[static_cast<size_t>(mark)].ordner
                                                                      : 0;
}

int32_t CMakroListCtrl::SelectByText(const char* text)
{
    if (!m_hWnd || !text)
        return 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        // The comparison respects case, unlike the sort. Only the mark moves; the item's selected
        // state is left alone.
        if (GetItemText(i, 0) == text) {
            SetSelectionMark(i);
            return 1;
        }
    }
    return 0;
}

void CMakroListCtrl::OnCustomDraw(NMHDR* notice, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(notice);
    *result = CDRF_DODEFAULT;
    // The control sends the item stage only if the first stage asks for it. There the colour is
    // set and the default drawing uses it; with a mark of -1 no item matches and all stay black.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
    } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        draw->clrText = static_cast<int>(draw->nmcd.dwItemSpec) == GetSelectionMark() ? kMarkiert : kNormal;
    }
}
