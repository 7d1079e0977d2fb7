// The host's textures for the dialogs' texture parts: sample textures in a folder of the program,
// offered in the combo boxes a dialog hands over, chosen there or through "Parcourir..." in the
// host's file dialog, and handed back by name. One set of parts per dialog family at a time.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace hvdlg_host {

class HostTextures {
public:
    // The sample textures' names, as the combo boxes list them.
    static const std::vector<std::string>& SampleNames();

    // Writes the sample textures into `folder` (POSIX) and offers them from now on; false when a
    // file could not be written. Without a folder nothing is offered.
    bool UseFolder(const std::string& folder);
    const std::string& Folder() const { return m_folder; }

    // A dialog's combo boxes, one per part: each lists the samples after its own entries and shows
    // the part's texture, a sample of its own for a part the host gave none yet.
    void Offer(int family, int32_t parts, const HWND* combos);
    // The entry `index` of a part's combo box became the part's texture.
    void Select(int family, int32_t part, int32_t index);
    // "Parcourir...": the file dialog in the textures' folder; the file chosen becomes the part's
    // texture and its combo box's selection. 1 when one was chosen, 0 when the person cancelled,
    // -1 without a folder.
    int32_t Browse(int family, int32_t part, HWND owner);
    // The dialog gave a part its texture by name ("...>Name" counts from its last ">").
    void Set(int family, int32_t part, const char* name);
    // The textures of the family's parts, valid until the next call; false when the host knows
    // none of that family.
    bool Names(int family, char*** names, int32_t* count);
    // What each part holds, "" for none.
    std::vector<std::string> Chosen(int family) const;
    void Forget(int family);

private:
    struct Parts {
        std::vector<std::string> names;
        std::vector<HWND> combos;
        std::vector<char*> handed;  // what Names handed out last
    };
    Parts& PartsOf(int family, int32_t part);

    std::string m_folder;
    std::map<int, Parts> m_parts;
};

}  // namespace hvdlg_host
