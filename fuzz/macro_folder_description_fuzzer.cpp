// The macro browser's folder descriptions: a bitmap file followed by the folder's label up to a
// "#". Input: the bytes of a ".dir" file. The label is the folder's name whenever the file is not
// read; once read it is at most 255 characters of the text and holds no "#". The folder's pictures
// are made either way, from the file's bitmap or the library's own.
#include <string>

#include "FuzzInput.h"
#include "hvdlg/window/CMakroListCtrl.h"
#include "mfc/CBitmap.h"
#include "mfc/CString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile input = fuzz::WriteInput(data, size, "Dossier.dir");
    const std::string folder = input.windows.substr(0, input.windows.size() - 4);

    CMakroListCtrl list;
    CString label;
    const int32_t read = list.ReadFolderDescription(folder.c_str(), label);
    const std::string text(label);
    if (!read) {
        fuzz::Require(text == "Dossier", "an unread description changed the label");
    } else {
        fuzz::Require(text.find('#') == std::string::npos, "the label runs past its '#'");
        // Windows-1252 takes at most three UTF-8 bytes a character.
        fuzz::Require(text.size() <= 3 * 255, "the label is longer than the text it may come from");
    }
    CBitmap large, small;
    list.LoadFolderPicture(folder.c_str(), large, small);
    fuzz::Require(large.m_hObject != nullptr && small.m_hObject != nullptr, "a folder without its pictures");
    return 0;
}
