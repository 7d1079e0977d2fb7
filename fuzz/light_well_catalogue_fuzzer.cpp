// The light-well dialog's catalogue reader over any file. Whatever the file holds, every window
// size may only point at light wells of the list and every size can be found again
// by its key as a record stores it.
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "hvdlg/window/CLichtschachtDlg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "Helmark.ini");
    std::vector<CLichtschachtDlg::KatalogEintrag> sizes, wells;
    CLichtschachtDlg::LeseKatalog(file.windows.c_str(), sizes, wells);
    for (const CLichtschachtDlg::KatalogEintrag& entry : sizes) {
        for (int well : entry.schaechte)
            fuzz::Require(well >= 0 && well < static_cast<int>(wells.size()), "a light well outside the list");
        // A record keeps the key behind its mark, whatever the key starts with.
        const std::string stored = ">" + std::string(entry.schluessel);
        const int found = CLichtschachtDlg::SucheEintrag(sizes, stored.c_str());
        fuzz::Require(found >= 0 && sizes[static_cast<size_t>(found)].schluessel.CompareNoCase(entry.schluessel) == 0,
                      "a window size cannot be found by its own key");
    }
    for (const CLichtschachtDlg::KatalogEintrag& entry : wells)
        fuzz::Require(entry.schaechte.empty(), "a light well with light wells");
    // Reading the same file again gives the same lists.
    std::vector<CLichtschachtDlg::KatalogEintrag> sizesAgain, wellsAgain;
    CLichtschachtDlg::LeseKatalog(file.windows.c_str(), sizesAgain, wellsAgain);
    fuzz::Require(sizesAgain.size() == sizes.size() && wellsAgain.size() == wells.size(), "a second read differs");
    return 0;
}
