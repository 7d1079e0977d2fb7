/*
 * Gives a folder or drive row its picture, its name and its reaction to opening. For a folder
 * these hang on one description file: the size of the bitmap at its start marks where the text
 * begins, so reading and rewriting the text both measure the picture first. Picture and name fall
 * back separately: no file gives the shared folder pictures, no text gives the folder's own name.
 * The shared picture sets are acquired by the constructor and released by the destructor.
 */
#include "hvexpldb/CDirExplItem.h"

#include "hvexpldb/CBmpName.h"
#include "hvexpldb/CDIB.h"
#include "hvexpldb/CExTreeView.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMainFrame.h"
#include "hvexpldb/CSelectObject.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "win/AtomicFile.h"
#include "win/WinFile.h"
#include "win/WinPath.h"

namespace {

constexpr unsigned IDB_FOLDER_OVERLAY_LARGE = 10269, IDB_FOLDER_OVERLAY_SMALL = 10270;
constexpr size_t kLongestDescription = 256;
constexpr const char* kEndMark = "##";

// The size of the picture at the start of a description file, 0 when it does not read.
uint32_t PictureSize(const std::string& descriptionFile)
{
    CDIB picture;
    return picture.ReadFile(descriptionFile.c_str(), 0) ? picture.FileSize() : 0;
}

}  // namespace

CDirExplItem::CDirExplItem(const std::string& path, int drive) : CExplItem(path, 0), m_drive(drive)
{
    Pictures().Acquire();
    Overlays().Acquire();
}

CDirExplItem::~CDirExplItem()
{
    Overlays().Release();
    Pictures().Release();
}

std::string CDirExplItem::DescriptionPath() const
{
    std::string path = m_path;
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path + ".dir";
}

int CDirExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    const std::string description = DescriptionPath();
    if (m_drive || GetFileAttributesA(description.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Pictures().Hand(large, small) ? 1 : 0;
    // A description file whose picture cannot be read hides the folder.
    if (!m_thumbnailsMade &&
        !MakeThumbnails(description.c_str(), 0, nullptr, Overlays().Large(), Overlays().Small()))
        return 0;
    *large = m_large;
    *small = m_small;
    return 1;
}

std::string CDirExplItem::GetDisplayName()
{
    if (m_drive)
        return m_path;
    std::string text;
    if (ReadDirDescription(DescriptionPath(), text) && !text.empty())
        return text;
    std::string path = m_path;
    // Three characters are kept so that a root such as "C:\" keeps its backslash.
    while (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    return FileNameOf(path, true);
}

int CDirExplItem::ReadDirDescription(const std::string& descriptionFile, std::string& text)
{
    text.clear();
    const uint32_t pictureSize = PictureSize(descriptionFile);
    std::string bytes;
    if (pictureSize == 0 || !ReadWholeFile(descriptionFile, bytes))
        return 0;
    // Tested before the subtraction below, which is unsigned and would wrap. A file with just its
    // picture is still a success, with empty text.
    if (bytes.size() <= size_t{pictureSize} + 1)
        return 1;
    // With a picture of 1078 bytes and "Doors##" behind it the file has 1085 bytes: the length is
    // 6, "Doors#" is copied, and the cut at '#' leaves "Doors".
    const size_t length = std::min(bytes.size() - pictureSize - 1, kLongestDescription);
    text.assign(bytes, pictureSize, length);
    text = text.substr(0, text.find('\0'));
    text = text.substr(0, text.find('#'));
    return 1;
}

int CDirExplItem::WriteDirDescription(const std::string& descriptionFile, const std::string& text)
{
    const uint32_t pictureSize = PictureSize(descriptionFile);
    std::string bytes, posix;
    if (pictureSize == 0 || !ReadWholeFile(descriptionFile, bytes) || bytes.size() < pictureSize ||
        !win::ToPosixPath(descriptionFile, posix))
        return 0;
    // Drops the old text and its end mark; the size test above keeps this from growing the file.
    bytes.resize(pictureSize);
    // With an empty text the picture stands alone, and GetDisplayName goes back to the folder's
    // name.
    if (!text.empty())
        bytes += text + kEndMark;
    return win::WriteFileAtomically(posix, bytes) ? 1 : 0;
}

void CDirExplItem::Open()
{
    std::string path = Path();
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    const size_t slash = path.find_last_of('\\');
    // The tree holds the folder under its name, below the folder listed now.
    const std::string name = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    // An open selection dialog takes the request, and the explorer's tree is then left alone.
    if (CSelectObject* dialog = CSelectObject::Current()) {
        if (!m_drive && !name.empty())
            dialog->NavigateTo(name.c_str());
        return;
    }
    const CMainFrame* frame = ExploreApp().LiveFrame();
    CExTreeView* tree = frame ? frame->ShownTree() : nullptr;
    if (!tree)
        return;
    if (m_drive) {
        tree->SelectDrive(path.substr(0, 2));
        return;
    }
    // The full path is tried first; the bare name is looked up just when that fails.
    if (!tree->SelectFolderPath(path) && !name.empty())
        tree->SelectNamedChild(name);
}

void CDirExplItem::OpenAlternate()
{
    if (m_drive)
        return;
    const std::string name = GetDisplayName();
    // The dialog keeps its own title: the catalogue has no text of its own for it.
    CBmpName dialog(nullptr, "", name.c_str());
    if (dialog.DoModal() != IDOK)
        return;
    const std::string text = static_cast<LPCSTR>(dialog.m_name);
    // An unchanged name writes nothing, so a folder name shown as a fallback is not stored as a
    // description by a mere OK.
    if (text != name && WriteDirDescription(DescriptionPath(), text))
        MarkListForRefresh();
}

SharedItemPictures& CDirExplItem::Pictures()
{
    static SharedItemPictures pictures(IDB_FOLDER_LARGE, IDB_FOLDER_SMALL);
    return pictures;
}

SharedItemPictures& CDirExplItem::Overlays()
{
    static SharedItemPictures overlays(IDB_FOLDER_OVERLAY_LARGE, IDB_FOLDER_OVERLAY_SMALL);
    return overlays;
}
