#include "hvshlext/InfoTips.h"

#include <cstring>

#include "com/CComPtr.h"
#include "com/Malloc.h"
#include "hvshlext/HvShlExtClasses.h"
#include "hvshlext/HvShlExtReaders.h"
#include "hvshlext/HvShlExtText.h"
#include "win/WinFile.h"
#include "win/WinText.h"

namespace hvshlext {

namespace {

// Strings other than day and month names are loaded with at most 255 characters.
std::string String(UINT id) { return HvShlExtLoadString(id, 255); }

bool Present(const char* text) { return text && *text; }

// "\n" + each of the strings 2 to 8 of a group that is there.
void AppendGroupLines(std::string& text, char* const (&group)[kHvProjectStrings])
{
    for (int i = 2; i < kHvProjectStrings; ++i)
        if (Present(group[i]))
            text += std::string("\n") + group[i];
}

// An architect or building-owner group: its heading line with the title before the name, then its
// other lines; nothing without a name.
void AppendPerson(std::string& text, UINT heading, char* const (&group)[kHvProjectStrings])
{
    if (!Present(group[0]))
        return;
    text += "\n" + String(heading) + ": ";
    if (Present(group[1]))
        text += std::string(group[1]) + " ";
    text += group[0];
    AppendGroupLines(text, group);
}

// The size of the file as the file system reports it; 0 when it cannot be told.
uint64_t FileBytes(const std::string& path)
{
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(find);
    return (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

// The text of the tip, or false when the file gives none.
bool ComposeTip(REFCLSID tipClass, const std::string& path, std::string& text, size_t& limit)
{
    if (tipClass == CLSID_HvoNameTip) {
        HvObjectInfo object{};
        object.size = sizeof object;
        object.flags = kHvObjectName;
        const bool read = HvShlExtReadObjectInfo(path.c_str(), &object) != 0;
        text = object.name;
        HvShlExtFreeObjectInfo(&object);
        limit = kNameTipUnits;
        return read;
    }
    if (tipClass == CLSID_DirNameTip) {
        HvFolderInfo folder{};
        folder.size = sizeof folder;
        folder.flags = kHvFolderText;
        const bool read = HvShlExtReadDir(path.c_str(), &folder) != 0;
        text = folder.text;
        HvShlExtFreeFolderInfo(&folder);
        limit = kNameTipUnits;
        return read;
    }
    HvProjectInfo project{};
    project.size = sizeof project;
    project.flags = tipClass == CLSID_WdsNameTip ? kHvProjectText : kHvProjectData;
    bool read = HvShlExtReadProjectInfo(path.c_str(), &project) != 0;
    if (tipClass == CLSID_WdsNameTip) {
        text = project.text;
        read = read && !text.empty();
    } else if (read) {
        text = ProjectSummary(project, FileBytes(path));
    }
    HvShlExtFreeProjectInfo(&project);
    limit = kDescriptionTipUnits;
    return read;
}

}  // namespace

std::string ProjectSummary(const HvProjectInfo& project, uint64_t fileBytes)
{
    std::string text = String(kHvStringProjectType);
    if (Present(project.project[0])) {
        text += "\n" + String(kHvStringProject) + ": " + project.project[0];
        text += "\nErstellt: " + HvShlExtFormatDate(project.created);
        AppendGroupLines(text, project.project);
    }
    AppendPerson(text, kHvStringArchitect, project.architect);
    AppendPerson(text, kHvStringClient, project.client);
    char size[64];
    HvShlExtFormatSize(fileBytes, size, sizeof size);
    text += "\n" + String(kHvStringSize) + ": " + size;
    return text;
}

std::u16string TipText(const std::string& text, size_t limit)
{
    std::u16string wide = win::Utf8ToUtf16(text);
    if (limit == 0)
        return {};
    if (wide.size() > limit - 1) {
        size_t length = limit - 1;
        // A high surrogate left at the end would lose its partner: it goes too.
        if (length > 0 && wide[length - 1] >= 0xD800 && wide[length - 1] <= 0xDBFF)
            --length;
        wide.resize(length);
    }
    return wide;
}

HRESULT GetInfoTip(REFCLSID tipClass, const std::string& path, LPWSTR* tip)
{
    if (!tip || path.empty())
        return E_INVALIDARG;
    *tip = nullptr;
    std::string text;
    size_t limit = 0;
    if (!ComposeTip(tipClass, path, text, limit))
        return E_FAIL;
    const std::u16string wide = TipText(text, limit);
    CComPtr<IMalloc> malloc;
    if (FAILED(CoGetMalloc(1, &malloc)) || !malloc)
        return E_FAIL;
    const size_t bytes = (wide.size() + 1) * sizeof(char16_t);
    auto* copy = static_cast<LPWSTR>(malloc->Alloc(bytes));
    if (!copy)
        return E_FAIL;
    std::memcpy(copy, wide.c_str(), bytes);
    *tip = copy;
    return S_OK;
}

}  // namespace hvshlext
