// The file manager's part for the shell extension, for tests and by hand: loads
// libHvShlExt.so ("HvShlExt.dll") by name, registers and unregisters it, dumps registry keys,
// finds, creates and binds a file's handler as a file manager does and asks it for a thumbnail,
// icons, an info tip or property pages, and runs the registered .dir open command.
//
// The registry is the one HALVO_CONFIG_DIR points at. Each step writes one line to the report:
// what was called and its HRESULT ("DllRegisterServer 0x00000000").
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "win/WinTypes.h"

namespace shell_host {

// A rundll line, "rundll32 <module>,<entry> <arguments>": the module's path bare or in double
// quotes (then it may hold blanks), the entry up to the first blank, the arguments the rest of the
// line as rundll passes it. nullopt for a line of another form.
struct RundllCommand {
    std::string module;
    std::string entry;
    std::string arguments;
};
std::optional<RundllCommand> ParseRundllCommand(std::string_view line);

// Keys of a root as text, one line per key and per value (the format of
// win::testing::DumpRegistryKey). `root` is HKCR, HKCU, HKLM or HKU; `key` empty for all of it.
std::string DumpKeys(const std::string& root, const std::string& key);

class ShellHost {
public:
    explicit ShellHost(std::ostream& report);
    // Releases the library; CheckUnload should have been asked first.
    ~ShellHost();
    ShellHost(const ShellHost&) = delete;
    ShellHost& operator=(const ShellHost&) = delete;

    // Loads the library by name (beside the program, then in the module search path).
    bool Load();
    HRESULT Register();
    HRESULT Unregister();
    // The class id registered for the service ("thumbnail", "icon", "tip", "pages"), or "none".
    std::string Find(const std::string& windowsPath, const std::string& service);
    // Each writes the PNG files or the text only when the handler gave them.
    HRESULT Thumbnail(const std::string& windowsPath, const std::string& pngPath, int size);
    HRESULT Icons(const std::string& windowsPath, const std::string& largePng, const std::string& smallPng);
    HRESULT Tip(const std::string& windowsPath, std::string& tip);
    // The pages the handler adds; with a PNG path, a picture of the sheet that shows them, as the
    // file manager shows it (titled after the file in the user's language, with OK, Cancel and
    // Apply), its title and buttons written to the report.
    HRESULT Pages(const std::string& windowsPath, const std::string& pngPath, int& count);
    // Runs that sheet until the person closes it; the report says how ("PropertySheet 1" after
    // OK, 0 after Cancel).
    HRESULT ShowPages(const std::string& windowsPath, int& count);
    // Runs the registered open command of .dir files with the file in place of %1; false, saying
    // why in the report, when the folder was not opened.
    bool OpenDescribedFolder(const std::string& dirPath);
    // DllCanUnloadNow once everything is released: S_OK when nothing holds the library.
    HRESULT CheckUnload();

private:
    HRESULT Report(const std::string& what, HRESULT result);

    std::ostream& m_report;
    HMODULE m_library = nullptr;
    bool m_comStarted = false;
};

// The program: shell-host <command> [arguments], one command per run; 0 when it succeeded and
// the library could be unloaded at the end, 1 otherwise, 2 for a wrong command line. `openDisplay`
// puts the windows on the person's display for `pages` without a picture, which then runs the
// sheet there; false (saying why) when there is none, and the pages are only counted.
int RunShellHost(const std::vector<std::string>& arguments, std::ostream& out,
                 const std::function<bool(std::ostream&)>& openDisplay = {});

}  // namespace shell_host
