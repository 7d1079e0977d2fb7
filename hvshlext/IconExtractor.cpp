/*
 * Supplies the shell with icons for files, either a fixed one for the class or one made from the
 * file's own picture. The constructor chooses a row of kIconClasses by class id, and that row
 * steers the later calls. Extract keeps the icon it made in m_madeLast, from which the small icon
 * is also served, so the object carries state between calls. The caller receives copies, while the
 * originals stay with the object.
 */
#include "hvshlext/IconExtractor.h"

#include <algorithm>
#include <cstring>

#include "detail/PictureRecord.h"
#include "hvshlext/HvShlExtClasses.h"
#include "hvshlext/HvShlExtPictures.h"
#include "hvshlext/HvShlExtServer.h"
#include "hvshlext/HvShlExtSettings.h"
#include "shell/ShellExtensions.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinResource.h"
#include "win/WinText.h"

namespace hvshlext {

// Group icons and the mark put on the icons of folder descriptions.
constexpr UINT kObjectIcon = 203;
constexpr UINT kProjectIcon = 232;
constexpr UINT kSceneIcon = 241;
constexpr UINT kFolderMark = 220;

struct IconClass {
    const CLSID* clsid;
    UINT fixedIcon;
    PictureSource source;
    UINT overlay;       // a bitmap resource, 0 for none
    bool namesTheFile;  // GetIconLocation gives the bound path
};

namespace {

const IconClass kIconClasses[] = {
    {&CLSID_HvoIcon, kObjectIcon, PictureSource::Object, 0, false},
    {&CLSID_DirIcon, kObjectIcon, PictureSource::Folder, kFolderMark, true},
    {&CLSID_HvpIcon, kProjectIcon, PictureSource::Project, 0, false},
    {&CLSID_WdsIcon, kSceneIcon, PictureSource::Project, 0, false},
};

// An id not in the table gets the first row, so there is always a row to refer to. The table is
// static, which lets the constructor keep the address.
const IconClass& ClassOf(const CLSID& clsid)
{
    const auto found = std::find_if(std::begin(kIconClasses), std::end(kIconClasses),
                                    [&](const IconClass& entry) { return *entry.clsid == clsid; });
    return found != std::end(kIconClasses) ? *found : kIconClasses[0];
}

// A copy for the shell, which destroys what it is given: the handler's own icons stay its own.
HICON HandOut(HICON icon) { return icon ? CopyIcon(icon) : nullptr; }

}  // namespace

IconExtractor::IconExtractor(const CLSID& handler) : m_class(&ClassOf(handler))
{
    // Loaded without LR_SHARED, so the destructor has to destroy it.
    m_fixed = static_cast<HICON>(
        LoadImageA(ResourceModule(), MAKEINTRESOURCEA(m_class->fixedIcon), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

IconExtractor::~IconExtractor()
{
    if (m_madeLast)
        DestroyIcon(m_madeLast);
    if (m_fixed)
        DestroyIcon(m_fixed);
}

HRESULT IconExtractor::GetIconLocation(const std::string& boundPath, UINT flags, LPSTR iconFile, UINT length,
                                       int* index, UINT* outFlags) const
{
    if (!index || !outFlags)
        return E_INVALIDARG;
    // GIL_FORSHELL is the one flag accepted; GIL_OPENICON, for example, ends in E_FAIL.
    if (flags & ~GIL_FORSHELL)
        return E_FAIL;
    // A length of 0 must stay out, as length - 1 would wrap round to a huge number.
    if (iconFile && length > 0) {
        // Cut to the buffer without splitting a character, always terminated.
        const size_t copied = m_class->namesTheFile ? win::Utf8CutLength(boundPath, length - 1) : 0;
        std::memcpy(iconFile, boundPath.data(), copied);
        iconFile[copied] = '\0';
    }
    *index = 0;
    // Asked for every file and never cached: each file has its own picture.
    *outFlags = GIL_NOTFILENAME | GIL_PERINSTANCE | GIL_DONTCACHE;
    return S_OK;
}

HRESULT IconExtractor::Extract(const std::string& boundPath, HICON* large, HICON* small, UINT iconSize)
{
    if (!large && !small)
        return S_FALSE;
    if (large) {
        // The fixed icon stands unless every step below succeeds: previews on, record read, icon
        // made.
        HICON shown = m_fixed;
        if (HvShlExtGetShowPreviews() != 0) {
            PictureRecord record(m_class->source);
            if (record.Read(boundPath.c_str())) {
                HBITMAP overlay = m_class->overlay
                                      ? LoadBitmapA(ResourceModule(), MAKEINTRESOURCEA(m_class->overlay))
                                      : nullptr;
                // The low word is the side in pixels: 0x00100030 gives 48. The overlay's pixels
                // are in the icon after this call, so the bitmap can be deleted.
                HICON made = HvShlExtBitmapToIcon(record.Picture(), LOWORD(iconSize), overlay);
                if (overlay)
                    DeleteObject(overlay);
                if (m_madeLast)
                    DestroyIcon(m_madeLast);
                // Stored even when null, so that the member does not keep the handle just
                // destroyed.
                m_madeLast = made;
                if (made)
                    shown = made;
            }
        }
        *large = HandOut(shown);
    }
    // Comes after the large icon, so an icon made in this same call serves here too.
    if (small)
        *small = HandOut(m_madeLast ? m_madeLast : m_fixed);
    return S_OK;
}

}  // namespace hvshlext
