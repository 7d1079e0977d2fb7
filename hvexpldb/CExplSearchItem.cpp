/*
 * Turns the entries of a folder into catalogue items. ListFolderItems walks the folder with
 * FindFirstFileA and offers each entry to the factories in turn; a factory answers null for what
 * is not its kind. File factories choose by upper-cased extension, and the object factory also by
 * its exclusion mask and the run-time flags. Database files must in addition match a record of the
 * database manager. The factories keep nothing between entries, so one set can list many folders.
 */
#include "hvexpldb/CExplSearchItem.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "HvRender/HvRender.h"
#include "dao/ICatDatabase.h"
#include "hvexpldb/C3DSExplItem.h"
#include "hvexpldb/CANIExplItem.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CDirExplItem.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CGroupExplItem.h"
#include "hvexpldb/CMatExplItem.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/CObjExplItem.h"
#include "hvexpldb/CQ3DExplItem.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/CTextureExplItem.h"

namespace {

bool IsDirectory(const WIN32_FIND_DATAA& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

std::string Upper(std::string text)
{
    // The lambda takes unsigned char because toupper is undefined for negative values, which
    // accented letters give where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Whether `extension` (".JPG") is one of the ";"-separated list.
bool InExtensionList(const std::string& extension, const char* list)
{
    // `extension` must come upper-cased and with its point, since only the list is converted here.
    // An empty one would match an empty entry such as the middle of ".JPG;;.TGA", so it is refused
    // first.
    if (!list || extension.empty())
        return false;
    const std::string text = Upper(list);
    size_t start = 0;
    while (start <= text.size()) {
        // The last entry has no ";" after it: find gives npos, which min cuts to the text's
        // length. For ".JPG;.TGA" the entries are 0 to 4 and 5 to 9; start then becomes 10, past
        // the size of 9, and the loop ends.
        const size_t end = std::min(text.find(';', start), text.size());
        if (text.compare(start, end - start, extension) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string CExplSearchItem::FullPath(const std::string& folder, const char* name)
{
    std::string path = folder;
    // "C:\Objets" and "C:\Objets\" both give "C:\Objets\a.hvo". An empty folder gets no backslash,
    // which would turn the name into a path from the drive's root.
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path + name;
}

CExplItem* CExplSearchDir::MakeItem(const std::string& folder, const WIN32_FIND_DATAA& entry)
{
    // The search also reports "." and "..", which would otherwise become items for the listed
    // folder itself and its parent.
    if (!IsDirectory(entry) || std::strcmp(entry.cFileName, ".") == 0 || std::strcmp(entry.cFileName, "..") == 0)
        return nullptr;
    return new CDirExplItem(FullPath(folder, entry.cFileName), 0);
}

CExplItem* CExplSearchObj::MakeItem(const std::string& folder, const WIN32_FIND_DATAA& entry)
{
    if (IsDirectory(entry))
        return nullptr;
    const std::string path = FullPath(folder, entry.cFileName);
    const std::string extension = UpperExtensionOf(path);
    const CExploreApp& app = ExploreApp();
    if (extension == ".HVO")
        return new CObjExplItem(path);
    // With kNoGroups set, a .HVG file falls through the remaining tests, none of which takes it,
    // and ends as null.
    if (!(m_mask & kNoGroups) && extension == ".HVG")
        return new CGroupExplItem(path);
    if (app.HasRuntimeFlag(kRuntimeAnimations) && extension == ".GBL")
        return new CANIExplItem(path);
    if (app.HasRuntimeFlag(kRuntimeViewerFiles) && extension == ".Q3D") {
        // The host is asked for each .Q3D file; without a callback table or this callback the file
        // is not listed.
        const CatalogHostCallbacks* slots = HostSlots();
        if (slots && slots->acceptViewerFile && slots->acceptViewerFile(path.c_str()))
            return new CQ3DExplItem(path);
        return nullptr;
    }
    if (!(m_mask & kNoLmFiles)) {
        if (extension == ".LMO")
            return new CObjExplItem(path);
        // .LMG depends on two bits: either kNoLmFiles or kNoGroups keeps it out, while .LMO
        // depends on kNoLmFiles alone.
        if (!(m_mask & kNoGroups) && extension == ".LMG")
            return new CGroupExplItem(path);
    }
    if (!(m_mask & kNo3DS) && extension == ".3DS")
        return new C3DSExplItem(path);
    return nullptr;
}

CExplItem* CExplSearchTexture::MakeItem(const std::string& folder, const WIN32_FIND_DATAA& entry)
{
    if (IsDirectory(entry))
        return nullptr;
    const std::string path = FullPath(folder, entry.cFileName);
    const std::string extension = UpperExtensionOf(path);
    // GIF pictures are never textures, whatever the rendering library reads.
    if (extension.empty() || extension == ".GIF")
        return nullptr;
    // .BMP is taken before the library's list is consulted, so bitmaps are listed even when that
    // list is null.
    if (extension == ".BMP" || InExtensionList(extension, CanUseSkyDLL(0)))
        return new CTextureExplItem(path);
    return nullptr;
}

CExplItem* CExplSearchMat::MakeItem(const std::string& folder, const WIN32_FIND_DATAA& entry)
{
    if (IsDirectory(entry))
        return nullptr;
    const std::string path = FullPath(folder, entry.cFileName);
    return UpperExtensionOf(path) == ".MAT" ? new CMatExplItem(path) : nullptr;
}

CExplItem* CExplSearchMdb::MakeItem(const std::string& folder, const WIN32_FIND_DATAA& entry)
{
    if (IsDirectory(entry))
        return nullptr;
    const std::string path = FullPath(folder, entry.cFileName);
    if (UpperExtensionOf(path) != ".MDB")
        return nullptr;
    CDBManager& manager = TheDBManager();
    for (size_t index = 0; index < manager.DatabaseCount(); ++index) {
        const CRegisteredDB* record = manager.Database(index);
        // Records whose database pointer is null are passed over, as the item and the calls below
        // use that pointer. Both paths are upper-cased because Windows file names ignore case.
        if (!record->database || Upper(record->dir) != Upper(path))
            continue;
        // The database file itself: named and pictured by the database's own information.
        auto* item = new CMdbExplItem(record->database, record->id, static_cast<int32_t>(index), 0, kListKindDatabaseFile, 0);
        char name[260] = {};
        LONG ignored = 0;
        // A failed call or an empty name falls back to the file name without its extension, so the
        // item still gets a label.
        if (FAILED(record->database->GetInfo(name, sizeof name, &ignored)) || !name[0])
            item->SetName(FileNameOf(path, true));
        else
            item->SetName(name);
        LONG size = 0;
        // The first call, without a buffer, asks for the size; the second fills a buffer of that
        // size. If either does not answer S_OK, or the size is 0, the item keeps no picture bytes
        // from here.
        if (record->database->GetPicture(nullptr, &size) == S_OK && size > 0) {
            std::vector<char> picture(static_cast<size_t>(size));
            if (record->database->GetPicture(picture.data(), &size) == S_OK)
                item->SetPictureBytes(picture.data(), size);
        }
        return item;
    }
    return nullptr;
}

ExplFactories MakeListFactories()
{
    ExplFactories factories;
    factories.push_back(std::make_unique<CExplSearchDir>());
    // The 3D Studio flag is read once and fixed in the mask, so a later change needs new
    // factories. The animation and viewer flags are read again for each entry.
    const bool with3DS = ExploreApp().HasRuntimeFlag(kRuntime3DStudio);
    factories.push_back(std::make_unique<CExplSearchObj>(with3DS ? 0 : CExplSearchObj::kNo3DS));
    factories.push_back(std::make_unique<CExplSearchTexture>());
    factories.push_back(std::make_unique<CExplSearchMat>());
    factories.push_back(std::make_unique<CExplSearchMdb>());
    return factories;
}

std::vector<CExplItem*> ListFolderItems(const std::string& folder, ExplFactories& factories)
{
    std::vector<CExplItem*> items;
    WIN32_FIND_DATAA entry{};
    // FullPath with "*" makes the search pattern, for example "C:\Objets\*".
    HANDLE find = FindFirstFileA(CExplSearchItem::FullPath(folder, "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return items;
    do {
        // Items come out in the order of the search, not grouped by kind. They are plain pointers
        // made with new, which pass to the caller.
        for (auto& factory : factories)
            if (CExplItem* item = factory->MakeItem(folder, entry))
                items.push_back(item);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return items;
}
