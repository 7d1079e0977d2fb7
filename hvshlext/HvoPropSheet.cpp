/*
 * Runs the property page of a 3D object file: it hosts an ActiveX viewer, shows the figures and
 * picture read from the file, and edits the preview setting. SetUp works on the first selected
 * file, so the list must not be empty. The object record is prepared in the constructor, filled in
 * SetUp and freed in the destructor, and the picture control borrows its bitmap in between. A
 * click on the check box only marks a change; the setting is stored in Apply.
 */
#include "hvshlext/HvoPropSheet.h"

#include <charconv>
#include <string>

#include "com/AxHost.h"
#include "com/Bstr.h"
#include "com/CComPtr.h"
#include "hvshlext/HvShlExtPictures.h"
#include "hvshlext/HvShlExtReaders.h"
#include "hvshlext/HvShlExtSettings.h"
#include "hvshlext/HvShlExtText.h"
#include "win/WinBitmap.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace {

constexpr int kName = 202;
constexpr int kPreviews = 204;
constexpr int kThumbnail = 206;
constexpr int kWidth = 207;
constexpr int kHeight = 208;
constexpr int kDepth = 209;
constexpr int kSurfaces = 210;
constexpr int kLamps = 211;
constexpr int kPoints = 212;
constexpr int kTextures = 213;
constexpr int kSubObjects = 215;
constexpr int kMaterials = 217;
constexpr int kViewerFrame = 220;
constexpr int kLargestThumbnail = 64;

constexpr uint32_t kAllObjectItems = kHvObjectCounts | kHvObjectThumbnail | kHvObjectName | kHvObjectExtents;

// Calls the method at `place` of the interface's method table. The viewer's interface is known by
// its places only: each call names the argument types that place takes.
template <class... Arguments>
HRESULT CallPlace(IUnknown* object, size_t place, Arguments... arguments)
{
    using Method = HRESULT (*)(IUnknown*, Arguments...);
    // A COM object begins with the pointer to its method table. Places count from 0 and IUnknown
    // takes the first three, so place 8 is the ninth entry. The argument types make up the
    // signature called, and the compiler cannot check them against the real method.
    void* const* table = *reinterpret_cast<void* const* const*>(object);
    return reinterpret_cast<Method>(table[place])(object, arguments...);
}

// "%.2f m" with a point whatever the locale.
std::string Metres(float value)
{
    // The largest float has 39 digits before the point, so 64 bytes hold any value; 1.256 reads
    // "1.26 m".
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 2);
    return std::string(text, end.ptr) + " m";
}

}  // namespace

HvoPropSheet::HvoPropSheet() : CShellPropSheetPage(105, 203, "Objektinfo")
{
    // The readers refuse a record whose size differs, and fill only the items flagged here.
    m_object.size = sizeof m_object;
    m_object.flags = kAllObjectItems;
}

HvoPropSheet::~HvoPropSheet()
{
    // This gives back the reference that QueryInterface took in StartViewer.
    if (m_viewer)
        m_viewer->Release();
    HvShlExtFreeObjectInfo(&m_object);
}

void HvoPropSheet::SetUp()
{
    StartViewer();
    CheckDlgButton(PageWindow(), kPreviews, HvShlExtGetShowPreviews() ? BST_CHECKED : BST_UNCHECKED);
    if (HvShlExtReadObjectInfo(Files().front().c_str(), &m_object))
        ShowObject();
    else
        ShowUnreadable();
}

void HvoPropSheet::StartViewer()
{
    HWND page = PageWindow();
    HWND frame = GetDlgItem(page, kViewerFrame);
    RECT area{};
    GetWindowRect(frame, &area);
    // The frame's rectangle comes in screen coordinates, but a child window is placed in its
    // parent's; the RECT is converted as its two corner points.
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&area), 2);
    if (!AtlAxWinInit())
        return;
    // The AtlAxWin class exists only after AtlAxWinInit, and it takes the window text as the name
    // of the control to create.
    HWND host = CreateWindowExA(0, "AtlAxWin", kViewerProgId, WS_CHILD | WS_VISIBLE, area.left, area.top,
                                area.right - area.left, area.bottom - area.top, page, nullptr, nullptr, nullptr);
    if (!host)
        return;
    CComPtr<IUnknown> control;
    if (FAILED(AtlAxGetControl(host, &control)) ||
        FAILED(control->QueryInterface(IID_Q3DViewer, reinterpret_cast<void**>(&m_viewer)))) {
        // As an ActiveX host that cannot make its control: no window is left over the frame.
        DestroyWindow(host);
        return;
    }
    VARIANT_BOOL shown = VARIANT_FALSE;
    CallPlace(m_viewer, 8, LONG{1});
    CallPlace(m_viewer, 14, LONG{1});
    // An input BSTR stays with the caller, so it is freed as soon as the call returns.
    BSTR path = com::BstrFromUtf8(Files().front());
    CallPlace(m_viewer, 134, path, &shown);
    SysFreeString(path);
    CallPlace(m_viewer, 36, LONG{-1});
    CallPlace(m_viewer, 46, LONG{0});
    CallPlace(m_viewer, 9, static_cast<DWORD>(GetSysColor(COLOR_BTNFACE)));
    CallPlace(m_viewer, 28, &shown);
    // The calls at places 134 and 28 share this variable, so the test sees what it holds after the
    // later one.
    if (shown == VARIANT_FALSE)
        CallPlace(m_viewer, 77, 25.0f);
    // The frame is hidden only now, so every early return above leaves it visible in the viewer's
    // place.
    ShowWindow(frame, SW_HIDE);
}

void HvoPropSheet::ShowObject()
{
    HWND page = PageWindow();
    SetDlgItemTextA(page, kName, m_object.name);
    if (m_object.thumbnail) {
        BITMAP shape{};
        GetObjectA(m_object.thumbnail, sizeof shape, &shape);
        // One side above 64 is enough: a 128 x 32 picture becomes 64 x 64, losing its proportions,
        // while 48 x 48 is shown as it is. If scaling fails, the original stays in the record and
        // is shown.
        if (shape.bmWidth > kLargestThumbnail || shape.bmHeight > kLargestThumbnail) {
            HBITMAP small = HvShlExtScaleBitmap(m_object.thumbnail, shape.bmWidth, shape.bmHeight, kLargestThumbnail,
                                                kLargestThumbnail);
            if (small) {
                DeleteObject(m_object.thumbnail);
                m_object.thumbnail = small;  // the record frees it with the page object
            }
        }
        // STM_SETIMAGE does not hand over the bitmap, so the record must keep it for as long as
        // the control shows it.
        SendDlgItemMessageA(page, kThumbnail, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_object.thumbnail));
    }
    SetDlgItemTextA(page, kWidth, Metres(m_object.width).c_str());
    SetDlgItemTextA(page, kHeight, Metres(m_object.height).c_str());
    SetDlgItemTextA(page, kDepth, Metres(m_object.depth).c_str());
    const struct {
        int id;
        int32_t value;
    } counts[] = {{kSurfaces, m_object.surfaces}, {kPoints, m_object.points},       {kLamps, m_object.lamps},
                  {kMaterials, m_object.materials}, {kSubObjects, m_object.objects}, {kTextures, m_object.textures}};
    for (const auto& count : counts)
        SetDlgItemTextA(page, count.id, std::to_string(count.value).c_str());
}

void HvoPropSheet::ShowUnreadable()
{
    // The template's "Sans nom", zero sizes and picture would describe an empty object.
    HWND page = PageWindow();
    SetDlgItemTextA(page, kName, HvShlExtLoadString(kHvStringUnreadable).c_str());
    for (int id : {kWidth, kHeight, kDepth, kSurfaces, kPoints, kLamps, kMaterials, kSubObjects, kTextures})
        SetDlgItemTextA(page, id, "");
    ShowWindow(GetDlgItem(page, kThumbnail), SW_HIDE);
}

bool HvoPropSheet::Command(int id)
{
    if (id != kPreviews)
        return false;
    // Each click flips the box, so a second one brings back the stored state and the sheet is told
    // that nothing has changed.
    m_previewsChanged = !m_previewsChanged;
    TellSheet(m_previewsChanged);
    return true;
}

void HvoPropSheet::Apply()
{
    if (!m_previewsChanged)
        return;
    HWND page = PageWindow();
    const UINT state = IsDlgButtonChecked(page, kPreviews);
    // Any other button state leaves the setting as it was.
    if (state == BST_CHECKED || state == BST_UNCHECKED)
        HvShlExtSetShowPreviews(state == BST_CHECKED ? 1 : 0);
    HvShlExtShowRestartNote(page);
    // The box now matches the setting, so the next click counts as a change again.
    m_previewsChanged = false;
}
