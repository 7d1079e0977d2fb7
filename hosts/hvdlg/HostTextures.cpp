/*
 * Keeps, per element family, the texture name chosen for each part and mirrors it in the dialog's
 * combo boxes. UseFolder has to succeed first, since Offer and Browse do nothing while no folder
 * is set. Offer then fills the boxes and remembers them, which is what lets Select turn an entry
 * index back into a name. Browse and Set store names from a file dialog or from the caller. Names
 * and Chosen hand the result out until Forget drops the family.
 */
#include "hvdlg_host/HostTextures.h"

#include <algorithm>
#include <cstring>

#include "hvdlg_host/SampleFiles.h"
#include "win/WinCommonDialogs.h"
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"

namespace hvdlg_host {

namespace {

struct Sample {
    const char* name;
    uint8_t r, g, b;
};
// The order matters: Offer gives the first kPartSamples entries to parts that have no name yet.
constexpr Sample kSamples[] = {{"Hetre", 214, 170, 120}, {"Chene", 160, 110, 60}, {"Crepi", 230, 225, 210},
                               {"Tuiles", 170, 70, 45},   {"Ardoise", 70, 75, 85}, {"Verre", 190, 225, 245}};
constexpr char kNone[] = "<Aucun>";  // the entry of a part without a texture
constexpr size_t kPartSamples = 3;  // the parts of a new element take the first samples in turn: wood and plaster

std::string ComboText(HWND combo, int32_t index)
{
    // The length excludes the terminating zero, hence the extra byte below that is trimmed again.
    // An index outside the list gives CB_ERR, which is negative.
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text == kNone ? std::string() : text;
}

// Lists `name` in the combo box (once) and selects it.
void ShowIn(HWND combo, const std::string& name)
{
    if (!IsWindow(combo) || name.empty())
        return;
    // Starting at -1 searches the whole list.
    LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    if (at < 0)
        at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // If adding failed, `at` is still negative and the box ends up with no selection.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

}  // namespace

const std::vector<std::string>& HostTextures::SampleNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Sample& s : kSamples)
            all.push_back(s.name);
        return all;
    }();
    return names;
}

bool HostTextures::UseFolder(const std::string& folder)
{
    bool written = true;
    // The write stands left of `&&`, so the remaining files are still written after one fails.
    for (const Sample& s : kSamples)
        written = WriteSampleFile(folder + "/" + s.name + ".bmp", SolidBitmap(s.r, s.g, s.b)) && written;
    m_folder = written ? folder : std::string();
    return written;
}

// Grows the names to include `part` and never shrinks them; a negative part only makes sure the
// family exists.
HostTextures::Parts& HostTextures::PartsOf(int family, int32_t part)
{
    Parts& parts = m_parts[family];
    if (part >= 0 && static_cast<size_t>(part) >= parts.names.size())
        parts.names.resize(static_cast<size_t>(part) + 1);
    return parts;
}

void HostTextures::Offer(int family, int32_t count, const HWND* combos)
{
    if (m_folder.empty() || count <= 0 || !combos)
        return;
    // Sizing for the last part first keeps names at least as long as combos, which Select relies
    // on when it checks only combos.
    Parts& parts = PartsOf(family, count - 1);
    parts.combos.assign(combos, combos + count);
    for (int32_t part = 0; part < count; ++part) {
        HWND combo = combos[part];
        if (!IsWindow(combo))
            continue;
        for (const std::string& name : SampleNames())
            if (SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str())) < 0)
                SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // A part the host knows nothing of yet carries a sample of its own, as an element the host
        // made carries its textures.
        std::string& name = parts.names[static_cast<size_t>(part)];
        // Part 4, for example, gets sample 4 % 3 = 1, "Chene".
        if (name.empty())
            name = SampleNames()[static_cast<size_t>(part) % kPartSamples];
        ShowIn(combo, name);
    }
}

void HostTextures::Select(int family, int32_t part, int32_t index)
{
    auto found = m_parts.find(family);
    if (found == m_parts.end() || part < 0 || static_cast<size_t>(part) >= found->second.combos.size())
        return;
    HWND combo = found->second.combos[static_cast<size_t>(part)];
    if (IsWindow(combo) && index >= 0)
        found->second.names[static_cast<size_t>(part)] = ComboText(combo, index);
}

// Returns -1 when browsing is not possible, 0 when the dialog gave no file and 1 when a name was
// stored.
int32_t HostTextures::Browse(int family, int32_t part, HWND owner)
{
    if (m_folder.empty() || part < 0)
        return -1;
    char file[MAX_PATH] = "", title[MAX_PATH] = "";
    const std::string folder = win::ToWindowsPath(m_folder);
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = "Textures (*.bmp;*.jpg;*.png)\0*.bmp;*.jpg;*.png\0Tous les fichiers (*.*)\0*.*\0";
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrFileTitle = title;
    request.nMaxFileTitle = sizeof title;
    request.lpstrInitialDir = folder.c_str();
    request.lpstrTitle = "Texture";
    request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&request))
        return 0;
    std::string name = title;
    // Only the last extension goes: "a.b.bmp" becomes "a.b", while ".bmp" stays whole.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    Parts& parts = PartsOf(family, part);
    parts.names[static_cast<size_t>(part)] = name;
    if (static_cast<size_t>(part) < parts.combos.size())
        ShowIn(parts.combos[static_cast<size_t>(part)], name);
    return 1;
}

void HostTextures::Set(int family, int32_t part, const char* name)
{
    if (part < 0 || !name)
        return;
    // Keeps what follows the last '>', so "x>Hetre" is stored as "Hetre" and "<Aucun>" as an empty
    // name.
    const char* last = std::strrchr(name, '>');
    PartsOf(family, part).names[static_cast<size_t>(part)] = last ? last + 1 : name;
}

// The pointers lead into the stored strings themselves. They hold only until the family's names
// change, Names is called for it again or Forget removes it. On false the outputs stay untouched.
bool HostTextures::Names(int family, char*** names, int32_t* count)
{
    auto found = m_parts.find(family);
    if (found == m_parts.end() || found->second.names.empty() || !names || !count)
        return false;
    Parts& parts = found->second;
    parts.handed.clear();
    for (std::string& name : parts.names)
        parts.handed.push_back(name.data());
    *names = parts.handed.data();
    *count = static_cast<int32_t>(parts.handed.size());
    return true;
}

std::vector<std::string> HostTextures::Chosen(int family) const
{
    // Looks up without inserting, so asking about an unknown family adds no entry.
    auto found = m_parts.find(family);
    return found == m_parts.end() ? std::vector<std::string>() : found->second.names;
}

void HostTextures::Forget(int family) { m_parts.erase(family); }

}  // namespace hvdlg_host
