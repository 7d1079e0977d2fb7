// Folder description files: the text behind the picture is read (at most 256 bytes, cut at '#'),
// and a new text written behind the same picture reads back as written.
#include <string>

#include "FuzzInput.h"
#include "hvexpldb/CDirExplItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "folder.dir");
    std::string text;
    if (!CDirExplItem::ReadDirDescription(file.windows, text))
        return 0;
    fuzz::Require(text.size() <= 256, "a description beyond 256 bytes");
    fuzz::Require(text.find('#') == std::string::npos, "a description not cut at '#'");
    if (CDirExplItem::WriteDirDescription(file.windows, "Chaises") &&
        CDirExplItem::ReadDirDescription(file.windows, text))
        fuzz::Require(text == "Chaises", "a written description reads back otherwise");
    return 0;
}
