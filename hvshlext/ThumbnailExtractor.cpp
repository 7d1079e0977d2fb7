/*
 * Answers the shell's two thumbnail calls for several handler classes, which differ only by a row
 * in a table. The constructor looks up the row and creates a picture record for its kind of
 * source. GetLocation then reports the file and remembers the wanted size, and Extract reads the
 * picture, falls back to a resource bitmap if there is none, and scales it. GetLocation has to
 * come first, because until then the size is 0 by 0.
 */
#include "hvshlext/ThumbnailExtractor.h"

#include <algorithm>

#include "detail/PictureRecord.h"
#include "hvshlext/HvShlExtClasses.h"
#include "hvshlext/HvShlExtPictures.h"
#include "hvshlext/HvShlExtServer.h"
#include "shell/ShellExtensions.h"
#include "win/WinBitmap.h"
#include "win/WinFile.h"
#include "win/WinGdiObjects.h"
#include "win/WinResource.h"
#include "win/WinText.h"

namespace hvshlext {

namespace {

// Fallback pictures (bitmap resources) when a file holds none.
constexpr UINT kObjectFallback = 219;
constexpr UINT kProjectFallback = 233;
constexpr UINT kSceneFallback = 240;

struct ThumbnailClass {
    const CLSID* clsid;
    PictureSource source;
    UINT fallback;
    bool folder;  // bound to a folder, whose .dir file beside it is read
};

const ThumbnailClass kThumbnailClasses[] = {
    {&CLSID_HvoImage, PictureSource::Object, kObjectFallback, false},
    {&CLSID_DirImage, PictureSource::Folder, kObjectFallback, false},
    {&CLSID_FolderImage, PictureSource::Folder, kObjectFallback, true},
    {&CLSID_HvpImage, PictureSource::Project, kProjectFallback, false},
    {&CLSID_WdsImage, PictureSource::Project, kSceneFallback, false},
};

// An unknown class id gets the first row, so the returned reference is always valid.
const ThumbnailClass& ClassOf(const CLSID& clsid)
{
    const auto found = std::find_if(std::begin(kThumbnailClasses), std::end(kThumbnailClasses),
                                    [&](const ThumbnailClass& entry) { return *entry.clsid == clsid; });
    return found != std::end(kThumbnailClasses) ? *found : kThumbnailClasses[0];
}

}  // namespace

ThumbnailExtractor::ThumbnailExtractor(const CLSID& handler)
{
    const ThumbnailClass& entry = ClassOf(handler);
    m_folder = entry.folder;
    m_fallback = entry.fallback;
    m_record = std::make_unique<PictureRecord>(entry.source);
}

// Defined here because the unique_ptr needs the complete PictureRecord to delete it.
ThumbnailExtractor::~ThumbnailExtractor() = default;

std::string ThumbnailExtractor::PicturePath(const std::string& boundPath) const
{
    if (!m_folder)
        return boundPath;
    // Worked out from the bound path each time, so that asking twice names the same file.
    std::string path = boundPath + ".dir";
    // A folder C:\a\b gives C:\a\b.dir. The comparison is strict to leave room for the closing
    // NUL.
    return path.size() < MAX_PATH ? path : std::string();
}

HRESULT ThumbnailExtractor::GetLocation(const std::string& boundPath, LPWSTR path, DWORD length, DWORD* priority,
                                        const SIZE* size, DWORD* flags)
{
    if (!path || !priority || !flags || !size)
        return E_INVALIDARG;
    const std::string picturePath = PicturePath(boundPath);
    // A folder without its .dir file is turned down here, so Extract's fallback is not offered for
    // it.
    if (m_folder && (picturePath.empty() || GetFileAttributesA(picturePath.c_str()) == INVALID_FILE_ATTRIBUTES))
        return E_FAIL;
    // The name goes whole into the caller's buffer or not at all.
    const std::u16string wide = win::Utf8ToUtf16(picturePath);
    // `length` counts UTF-16 units including the NUL: a name of 10 units needs a buffer of 11.
    if (wide.size() >= length)
        return E_FAIL;
    std::copy(wide.begin(), wide.end(), path);
    path[wide.size()] = u'\0';
    // Stored before the asynchronous return as well, since Extract needs it in both cases.
    m_size = *size;
    if (*flags & IEIFLAG_ASYNC) {
        *flags &= ~IEIFLAG_ASYNC;
        // Tells the shell that the extraction may run in the background; it is not a failure.
        return E_PENDING;
    }
    return S_OK;
}

HRESULT ThumbnailExtractor::Extract(const std::string& boundPath, HBITMAP* thumbnail)
{
    if (!thumbnail)
        return E_INVALIDARG;
    const std::string picturePath = PicturePath(boundPath);
    // The result is not needed: what counts is whether the record holds a picture afterwards. The
    // read also releases the previous picture.
    m_record->Read(picturePath.c_str());
    if (!m_record->Picture())
        m_record->Adopt(LoadBitmapA(ResourceModule(), MAKEINTRESOURCEA(m_fallback)));
    HBITMAP picture = m_record->Picture();
    // Stays all zero when even the fallback could not be loaded.
    BITMAP shape{};
    if (picture)
        GetObjectA(picture, sizeof shape, &shape);
    *thumbnail = HvShlExtScaleBitmap(picture, shape.bmWidth, shape.bmHeight, m_size.cx, m_size.cy);
    return S_OK;
}

}  // namespace hvshlext
