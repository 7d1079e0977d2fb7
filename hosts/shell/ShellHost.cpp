/*
 * Plays the file manager's part for a shell extension from the command line. RunShellHost checks
 * the command's shape, turns typed paths into Windows paths and takes one ShellHost through Load,
 * a single action and CheckUnload. An action that needs a handler binds it for the path, questions
 * it through its COM interface and drops it on return, so CheckUnload can then tell whether
 * something still holds the library. Load must succeed before an entry point is looked up. Results
 * and text go to one shared stream, and ParseRundllCommand and DumpKeys work without a host.
 */
#include "shell_host/ShellHost.h"

#include <cstdio>
#include <filesystem>
#include <functional>

#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "com/Guid.h"
#include "com/Malloc.h"
#include "hvshlext/HvShlExtReaders.h"
#include "shell/FileManager.h"
#include "shell/ShellExtensions.h"
#include "win/PngWriter.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinModule.h"
#include "win/WinPath.h"
#include "win/WinPaint.h"
#include "win/WinPropertySheet.h"
#include "win/WinRegistry.h"
#include "win/WinText.h"
#include "win/WinWindow.h"
#include "win/testing/RegistryDump.h"

namespace shell_host {

namespace {

// The show command handed to a rundll entry as its last argument; 1 is SW_SHOWNORMAL.
constexpr int kShowNormal = 1;

// What a file manager would hand the extension for a path a person typed: a whole path in Windows
// syntax. Windows paths (with a drive, or rooted) stay as they are; a POSIX path is made whole from
// the current folder first: a relative one names another folder to the .dir command, which starts
// its opener in the folder it opens.
std::string ShellPath(const std::string& typed)
{
    // Either test is enough: "C:\a" passes by the colon at index 1, "\a" and "\\server\a" by the
    // leading backslash. "/home/a" and "a/b" pass neither and are made whole below.
    const bool windows = (typed.size() >= 2 && typed[1] == ':') || (!typed.empty() && typed.front() == '\\');
    if (typed.empty() || windows)
        return typed;
    // With an error_code, absolute() reports a failure instead of throwing; the typed path is then
    // converted as it stands.
    std::error_code failure;
    const std::filesystem::path whole = std::filesystem::absolute(typed, failure);
    return win::ToWindowsPath(failure ? typed : whole.string());
}

std::string Hex(HRESULT result)
{
    // Ten characters and the terminator fit. The cast to unsigned shows a failure as its bit
    // pattern: E_FAIL gives 0x80004005, not a negative number.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

// Copies the window as it stands on the screen, title bar and frame included: GetWindowDC covers
// the same area that GetWindowRect measures.
bool SaveWindow(HWND window, const std::string& pngPath)
{
    // Paints what is still pending at once. No message loop runs between the making of the sheet
    // and this copy, so the picture could otherwise miss parts not yet drawn.
    UpdateWindow(window);
    RECT area;
    GetWindowRect(window, &area);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC dc = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(dc);
    // Made to match the window's DC, not the memory DC: a new memory DC holds a one-pixel
    // monochrome bitmap, and a bitmap matching it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    // The bitmap must leave the DC before its bits are read and before it is deleted.
    SelectObject(memory, old);
    const bool saved = win::SaveBitmapPng(bitmap, pngPath);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return saved;
}

// The callback given to AddPages; `pages` carries the address of the vector in CollectPages. TRUE
// tells the handler that the page was taken, and from then on the vector's owner must destroy it
// or give it to a sheet.
BOOL AddPage(HPROPSHEETPAGE page, LPARAM pages)
{
    reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(pages)->push_back(page);
    return TRUE;
}

// Binds the file's property-sheet handler and collects the pages it adds; `report` hears each call
// and its result.
HRESULT CollectPages(const std::string& windowsPath, std::vector<HPROPSHEETPAGE>& pages,
                     const std::function<HRESULT(const std::string&, HRESULT)>& report)
{
    CComPtr<IShellPropSheetExt> sheet;
    const HRESULT result = report("bind", shell::BindHandler(windowsPath, shell::HandlerService::PropertySheet,
                                                             IID_IShellPropSheetExt, reinterpret_cast<void**>(&sheet)));
    if (FAILED(result))
        return result;
    // The handler may add pages and still return a failure, so callers look at `pages` as well as
    // at the result. The interface is released on return, while the pages live on.
    return report("AddPages", sheet->AddPages(AddPage, reinterpret_cast<LPARAM>(&pages)));
}

// The sheet a file manager shows a file's pages in: titled after the file in the user's language
// ("Propriétés de chaise.hvo"), with OK, Cancel and Apply. `name` is the file's and must outlive
// the header.
PROPSHEETHEADERA FileSheet(std::vector<HPROPSHEETPAGE>& pages, const std::string& name, DWORD flags)
{
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    // PSH_PROPTITLE makes the system put its own words for "Properties" around the caption.
    // PSH_PROPSHEETPAGE is not set, so the pages are read as handles.
    header.dwFlags = PSH_PROPTITLE | flags;
    header.pszCaption = name.c_str();
    header.nPages = static_cast<UINT>(pages.size());
    // Points into the vector, which must neither grow nor go away before PropertySheetA has taken
    // the pages.
    header.phpage = pages.data();
    return header;
}

// The file's own name, the last part of its path.
std::string FileName(const std::string& windowsPath)
{
    // Both kinds of separator count: "C:\a\b.hvo" gives "b.hvo". A path that ends in a separator
    // gives an empty name.
    const size_t separator = windowsPath.find_last_of("\\/");
    return separator == std::string::npos ? windowsPath : windowsPath.substr(separator + 1);
}

// A window's text without its mnemonic marks.
std::string ShownText(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    std::string shown;
    // A single mark is skipped and a doubled one stands for itself: "&Apply" becomes "Apply", and
    // "A && B" becomes "A & B", as ++c moves to the second mark and the loop then steps past it.
    for (const char* c = text; *c; ++c)
        if (*c != '&' || c[1] == '&')
            shown += *c == '&' ? *++c : *c;
    return shown;
}

// The folder a .dir file describes, the one of its name beside it, as a person knows its path.
std::string DescribedFolder(const std::string& dirPath)
{
    const size_t separator = dirPath.find_last_of("\\/");
    const size_t dot = dirPath.find_last_of('.');
    // A dot counts only in the last part of the path: "C:\a\chaise.dir" gives "C:\a\chaise", while
    // "C:\a.b\chaise" has no extension and stays whole.
    const bool extended = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const std::string folder = extended ? dirPath.substr(0, dot) : dirPath;
    std::string posix;
    return win::ToPosixPath(folder, posix) ? posix : folder;
}

// What a Windows error code of the shell's request to open `folder` says.
std::string ErrorText(DWORD error, const std::string& folder)
{
    // Only these three codes name the folder; others show their number, as in "error 5".
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return "the folder " + folder + " does not exist";
    case ERROR_PATH_NOT_FOUND: return "the path to the folder " + folder + " does not exist";
    case ERROR_NO_ASSOCIATION: return "no program opens the folder " + folder;
    default: return "error " + std::to_string(error);
    }
}

// The extension's readers refuse what is no regular file before they read a byte: the report says
// why, as they see it, after the handler's answer and under the name the person gave.
void SayWhyNoFile(const std::string& given, const std::string& windowsPath, std::ostream& report)
{
    // An empty answer writes nothing, so this may be called whether or not the handler succeeded,
    // as the `pages` command does.
    if (const std::string why = HvShlExtWhyNoFile(windowsPath.c_str()); !why.empty())
        report << given << ": " << why << "\n";
}

// Names match exactly, case included. Others give null, for which DumpKeys returns empty text.
HKEY RootNamed(const std::string& root)
{
    if (root == "HKCR" || root == "HKEY_CLASSES_ROOT")
        return HKEY_CLASSES_ROOT;
    if (root == "HKCU" || root == "HKEY_CURRENT_USER")
        return HKEY_CURRENT_USER;
    if (root == "HKLM" || root == "HKEY_LOCAL_MACHINE")
        return HKEY_LOCAL_MACHINE;
    if (root == "HKU" || root == "HKEY_USERS")
        return HKEY_USERS;
    return nullptr;
}

}  // namespace

// Cuts the line from the front, piece by piece, and copies each piece out, so the result does not
// depend on the line's storage. `rundll32 "C:\My Dir\x.dll",Open C:\a b` gives the module C:\My
// Dir\x.dll, the entry Open and the arguments C:\a b.
std::optional<RundllCommand> ParseRundllCommand(std::string_view line)
{
    constexpr std::string_view kProgram = "rundll32 ";
    if (line.substr(0, kProgram.size()) != kProgram)
        return std::nullopt;
    line.remove_prefix(kProgram.size());
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    RundllCommand command;
    if (!line.empty() && line.front() == '"') {
        // The search starts after the opening quote. In `"a b.dll",Open` the closing quote is at
        // 8, so the module is the 7 characters from index 1.
        const size_t close = line.find('"', 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        command.module = line.substr(1, close - 1);
        line.remove_prefix(close + 1);
        // The comma must follow the quote directly; the empty test comes first because front()
        // needs a character.
        if (line.empty() || line.front() != ',')
            return std::nullopt;
    } else {
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            return std::nullopt;
        // A bare module runs to the first comma, blanks included, so a path that holds a comma
        // needs quotes. The comma stays in front, as in the quoted case, for the shared step
        // below.
        command.module = line.substr(0, comma);
        line.remove_prefix(comma);
    }
    line.remove_prefix(1);  // the comma
    const size_t blank = line.find(' ');
    // Without a blank the count is npos, which takes the whole rest as the entry and leaves the
    // arguments empty. With one, that single blank is dropped and further blanks stay in the
    // arguments.
    command.entry = line.substr(0, blank);
    if (blank != std::string_view::npos)
        command.arguments = line.substr(blank + 1);
    // Refuses lines such as ",Open" and "x.dll,", which have the right form but lack a name.
    if (command.module.empty() || command.entry.empty())
        return std::nullopt;
    return command;
}

std::string DumpKeys(const std::string& root, const std::string& key)
{
    std::string out;
    if (HKEY handle = RootNamed(root))
        win::testing::DumpRegistryKey(handle, key, out);
    return out;
}

ShellHost::ShellHost(std::ostream& report) : m_report(report)
{
    // S_FALSE, for a thread where COM already runs, counts as started too and needs its own
    // CoUninitialize. A failed call must not be balanced, hence the flag.
    m_comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ShellHost::~ShellHost()
{
    // Undoes the start in reverse: the library, loaded after COM was started, goes first. Handler
    // pointers are locals of the methods and are gone by now.
    if (m_library)
        FreeLibrary(m_library);
    if (m_comStarted)
        CoUninitialize();
}

// Hands the result back unchanged, so a call can be logged and tested in one expression.
HRESULT ShellHost::Report(const std::string& what, HRESULT result)
{
    m_report << what << " " << Hex(result) << "\n";
    return result;
}

bool ShellHost::Load()
{
    // This reference keeps the library loaded until the destructor, so that CheckUnload can still
    // call into it after the handlers are released.
    m_library = LoadLibraryA("HvShlExt.dll");
    if (!m_library)
        m_report << "LoadLibrary HvShlExt.dll failed, error " << GetLastError() << "\n";
    return m_library != nullptr;
}

HRESULT ShellHost::Register()
{
    using Entry = HRESULT (*)();
    // Needs a successful Load. A library without this export is reported as E_FAIL.
    const auto entry = reinterpret_cast<Entry>(GetProcAddress(m_library, "DllRegisterServer"));
    return Report("DllRegisterServer", entry ? entry() : E_FAIL);
}

HRESULT ShellHost::Unregister()
{
    using Entry = HRESULT (*)();
    const auto entry = reinterpret_cast<Entry>(GetProcAddress(m_library, "DllUnregisterServer"));
    return Report("DllUnregisterServer", entry ? entry() : E_FAIL);
}

HRESULT ShellHost::CheckUnload()
{
    using Entry = HRESULT (*)();
    // The usual answers are S_OK for yes and S_FALSE for no. Both pass SUCCEEDED, so the caller
    // has to compare with S_OK.
    const auto entry = reinterpret_cast<Entry>(GetProcAddress(m_library, "DllCanUnloadNow"));
    return Report("DllCanUnloadNow", entry ? entry() : E_FAIL);
}

std::string ShellHost::Find(const std::string& windowsPath, const std::string& service)
{
    const auto wanted = shell::ServiceFromName(service);
    // An unknown service name and a file without a handler end alike, as "none".
    const auto clsid = wanted ? shell::FindHandler(windowsPath, *wanted) : std::nullopt;
    return clsid ? com::GuidToString(*clsid) : "none";
}

HRESULT ShellHost::Thumbnail(const std::string& windowsPath, const std::string& pngPath, int size)
{
    CComPtr<IExtractImage> image;
    HRESULT result = Report("bind", shell::BindHandler(windowsPath, shell::HandlerService::Thumbnail, IID_IExtractImage,
                                                       reinterpret_cast<void**>(&image)));
    if (FAILED(result))
        return result;
    char16_t location[MAX_PATH] = {};
    DWORD priority = 0;
    DWORD flags = IEIFLAG_ASPECT | IEIFLAG_ORIGSIZE;
    // A square of `size` pixels, asked for at 32 bits per pixel in the call below.
    const SIZE wanted{size, size};
    result = Report("GetLocation", image->GetLocation(location, MAX_PATH, &priority, &wanted, 32, &flags));
    // E_PENDING is no failure here: it says that the extraction may be left to the background.
    // This host has none and simply calls Extract next.
    if (FAILED(result) && result != E_PENDING)
        return result;
    HBITMAP bitmap = nullptr;
    result = Report("Extract", image->Extract(&bitmap));
    // A picture that cannot be written turns a successful Extract into a failure.
    if (SUCCEEDED(result) && bitmap && !win::SaveBitmapPng(bitmap, pngPath))
        result = Report("writing " + pngPath, E_FAIL);
    // Extract gives the bitmap to its caller, so it is deleted here whether or not it was saved.
    if (bitmap)
        DeleteObject(bitmap);
    return result;
}

HRESULT ShellHost::Icons(const std::string& windowsPath, const std::string& largePng, const std::string& smallPng)
{
    CComPtr<IExtractIconA> icon;
    HRESULT result = Report("bind", shell::BindHandler(windowsPath, shell::HandlerService::Icon, IID_IExtractIconA,
                                                       reinterpret_cast<void**>(&icon)));
    if (FAILED(result))
        return result;
    char file[MAX_PATH] = {};
    int index = 0;
    UINT flags = 0;
    // The file and index go on to Extract just as the handler filled them in; nothing here reads
    // them.
    result = Report("GetIconLocation", icon->GetIconLocation(GIL_FORSHELL, file, MAX_PATH, &index, &flags));
    if (FAILED(result))
        return result;
    HICON large = nullptr;
    HICON small = nullptr;
    constexpr UINT kSizes = (16u << 16) | 32u;  // small in the high word, large in the low one
    result = Report("Extract", icon->Extract(file, static_cast<UINT>(index), &large, &small, kSizes));
    // Tests for S_OK and not for success in general: S_FALSE means that the handler leaves the
    // extraction to its caller, so there is nothing to save. Either icon may be missing, and only
    // those given are written.
    if (result == S_OK &&
        ((large && !win::SaveIconPng(large, largePng)) || (small && !win::SaveIconPng(small, smallPng))))
        result = Report("writing the icons", E_FAIL);
    if (large)
        DestroyIcon(large);
    if (small)
        DestroyIcon(small);
    return result;
}

HRESULT ShellHost::Tip(const std::string& windowsPath, std::string& tip)
{
    CComPtr<IQueryInfo> info;
    HRESULT result = Report("bind", shell::BindHandler(windowsPath, shell::HandlerService::InfoTip, IID_IQueryInfo,
                                                       reinterpret_cast<void**>(&info)));
    if (FAILED(result))
        return result;
    LPWSTR text = nullptr;
    result = Report("GetInfoTip", info->GetInfoTip(QITIPF_DEFAULT, &text));
    // Success without text leaves `tip` as the caller set it.
    if (SUCCEEDED(result) && text)
        tip = win::Utf16ToUtf8(text);
    // The handler allocates the text and the caller frees it; CoTaskMemFree accepts null, so
    // failures need no test.
    CoTaskMemFree(text);
    return result;
}

HRESULT ShellHost::Pages(const std::string& windowsPath, const std::string& pngPath, int& count)
{
    std::vector<HPROPSHEETPAGE> pages;
    HRESULT result = CollectPages(windowsPath, pages, [this](const std::string& what, HRESULT made) {
        return Report(what, made);
    });
    // Set before the early returns and from the pages themselves, so it holds even when AddPages
    // added some and then failed.
    count = static_cast<int>(pages.size());
    if (pages.empty())
        return result;
    if (pngPath.empty()) {
        // These pages never reach a sheet that would destroy them, so it is done here.
        for (HPROPSHEETPAGE page : pages)
            DestroyPropertySheetPage(page);
        return result;
    }
    // The sheet takes the pages over, and they go with it.
    const std::string name = FileName(windowsPath);
    // A modeless sheet makes PropertySheetA return the window at once instead of waiting for a
    // person.
    const PROPSHEETHEADERA header = FileSheet(pages, name, PSH_MODELESS);
    const INT_PTR made = PropertySheetA(&header);
    if (made <= 0)
        return Report("PropertySheet", E_FAIL);
    HWND window = reinterpret_cast<HWND>(made);
    m_report << "sheet \"" << ShownText(window) << "\":";
    // Lists the visible buttons in this fixed order, for example " [OK] [Cancel] [Apply]"; hidden
    // ones are left out.
    for (const int button : {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP})
        if (HWND shown = GetDlgItem(window, button); shown && IsWindowVisible(shown))
            m_report << " [" << ShownText(shown) << "]";
    m_report << "\n";
    if (!SaveWindow(window, pngPath))
        result = Report("writing " + pngPath, E_FAIL);
    // Takes the sheet's pages with it, before CheckUnload asks whether the library is free.
    DestroyWindow(window);
    return result;
}

HRESULT ShellHost::ShowPages(const std::string& windowsPath, int& count)
{
    std::vector<HPROPSHEETPAGE> pages;
    const HRESULT result = CollectPages(windowsPath, pages, [this](const std::string& what, HRESULT made) {
        return Report(what, made);
    });
    count = static_cast<int>(pages.size());
    if (pages.empty())
        return result;
    const std::string name = FileName(windowsPath);
    // Without PSH_MODELESS, PropertySheetA runs its own message loop and returns only once the
    // sheet is closed.
    const PROPSHEETHEADERA header = FileSheet(pages, name, 0);
    // 1 after OK, 0 after Cancel or the window's close box.
    const INT_PTR ended = PropertySheetA(&header);
    m_report << "PropertySheet " << ended << "\n";
    // Cancel is an ordinary end, not a failure: only a negative value is. Otherwise the result of
    // AddPages stands.
    return ended < 0 ? E_FAIL : result;
}

bool ShellHost::OpenDescribedFolder(const std::string& dirPath)
{
    HKEY key = nullptr;
    char text[2048] = {};
    // One byte less than the zeroed buffer, so the text stays terminated even if the registry
    // value was stored without its terminator.
    DWORD size = sizeof text - 1;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ".dir\\Shell\\open\\command", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        m_report << "no open command for .dir files\n";
        return false;
    }
    // A null name reads the key's default value, where the shell keeps a verb's command.
    const LONG read = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    // A failed read becomes an empty line, which ParseRundllCommand refuses, so it ends in the
    // "not a rundll command" report.
    std::string line = read == ERROR_SUCCESS ? text : "";
    const size_t argument = line.find("%1");
    // Filled in before parsing. Blanks in the path do no harm in the arguments, which run to the
    // end of the line.
    if (argument != std::string::npos)
        line.replace(argument, 2, dirPath);
    const auto command = ParseRundllCommand(line);
    if (!command) {
        m_report << "not a rundll command: " << line << "\n";
        return false;
    }
    // A reference separate from m_library, given back at the end of this method. If the module
    // does not load, the entry stays null and the report says "has no such entry".
    HMODULE module = LoadLibraryA(command->module.c_str());
    using Entry = void (*)(HWND, HINSTANCE, LPSTR, int);
    const auto entry = module ? reinterpret_cast<Entry>(GetProcAddress(module, command->entry.c_str())) : nullptr;
    // The entry reports nothing itself; the shell request it ends with leaves its outcome as the
    // last error.
    DWORD error = ERROR_SUCCESS;
    if (entry) {
        // The entry takes writable text, so it gets a copy and the report still shows the
        // arguments as parsed.
        std::string arguments = command->arguments;
        // Cleared first, so that an error left by an earlier call is not taken for the entry's
        // outcome, and read straight after the call, before other work can change it.
        SetLastError(ERROR_SUCCESS);
        entry(nullptr, module, arguments.data(), kShowNormal);
        error = GetLastError();
    }
    const std::string outcome = !entry                    ? "has no such entry"
                                : error == ERROR_SUCCESS ? "ran"
                                                         : "failed: " + ErrorText(error, DescribedFolder(dirPath));
    m_report << "rundll32 " << command->module << "," << command->entry << " " << command->arguments << " " << outcome
             << "\n";
    if (module)
        FreeLibrary(module);
    return entry != nullptr && error == ERROR_SUCCESS;
}

int RunShellHost(const std::vector<std::string>& arguments, std::ostream& out,
                 const std::function<bool(std::ostream&)>& openDisplay)
{
    const std::string command = arguments.empty() ? "" : arguments[0];
    // The number of arguments after the command. An empty list gives an empty command, which
    // matches no shape and leads to the usage text.
    const size_t given = arguments.size() - (arguments.empty() ? 0 : 1);
    struct Shape {
        const char* name;
        size_t least, most;
    };
    const Shape shapes[] = {{"register", 0, 0}, {"unregister", 0, 0}, {"dump", 1, 2},  {"find", 2, 2},
                            {"thumbnail", 2, 3}, {"icon", 3, 3},      {"tip", 1, 1},   {"pages", 1, 2},
                            {"open", 1, 1}};
    // This check lets the branches below index the arguments without testing the size again:
    // `icon`, for instance, gets here only with exactly three.
    bool known = false;
    for (const Shape& shape : shapes)
        known = known || (command == shape.name && given >= shape.least && given <= shape.most);
    if (!known) {
        out << "usage: shell-host register | unregister | dump ROOT [KEY] | find PATH SERVICE |\n"
               "       thumbnail PATH PNG [SIZE] | icon PATH LARGE.png SMALL.png | tip PATH |\n"
               "       pages PATH [PNG] | open DIRFILE\n"
               "SERVICE is thumbnail, icon, tip or pages; paths are Windows or POSIX paths.\n";
        return 2;
    }
    // Comes before the path conversion, which would spoil a registry key, and before the library
    // is loaded, which a dump does not need.
    if (command == "dump") {
        out << DumpKeys(arguments[1], given > 1 ? arguments[2] : "");
        return 0;
    }
    // Paths a person types may be POSIX ones, from the current folder; the shell's side takes
    // whole Windows paths.
    std::vector<std::string> paths(arguments);
    // Converts each argument, but the branches take only the file from `paths`. Service names,
    // sizes and PNG names come from `arguments`, as they were typed.
    for (size_t i = 1; i < paths.size(); ++i)
        paths[i] = ShellPath(paths[i]);
    // The sheet of `pages` without a picture is shown to the person, on the display they have.
    const bool onDisplay = command == "pages" && given == 1 && openDisplay && openDisplay(out);
    // The command's own outcome. CheckUnload is later asked first in the &&, so it runs and
    // reports even after a failed command.
    bool ok = true;
    {
        // The inner block ends the host, and with it the library and COM, before the program
        // returns its code.
        ShellHost host(out);
        if (!host.Load())
            return 1;
        if (command == "register") {
            ok = SUCCEEDED(host.Register());
        } else if (command == "unregister") {
            ok = SUCCEEDED(host.Unregister());
        } else if (command == "find") {
            // "none" is printed like a class id, but the program then returns 1.
            const std::string found = host.Find(paths[1], arguments[2]);
            out << found << "\n";
            ok = found != "none";
        } else if (command == "thumbnail") {
            // 96 pixels when no size is given.
            ok = SUCCEEDED(host.Thumbnail(paths[1], arguments[2], given > 2 ? std::stoi(arguments[3]) : 96));
        } else if (command == "icon") {
            ok = SUCCEEDED(host.Icons(paths[1], arguments[2], arguments[3]));
        } else if (command == "tip") {
            std::string tip;
            ok = SUCCEEDED(host.Tip(paths[1], tip));
            if (ok)
                out << tip << "\n";
            else
                SayWhyNoFile(arguments[1], paths[1], out);
        } else if (command == "pages") {
            int count = 0;
            // Without a display or with a PNG name, Pages does the work: it draws the picture, or
            // with an empty name only counts.
            if (!onDisplay) {
                ok = SUCCEEDED(host.Pages(paths[1], given > 1 ? arguments[2] : "", count));
                if (given == 1)
                    out << "no display to show the sheet on\n";
            } else {
                ok = SUCCEEDED(host.ShowPages(paths[1], count));
            }
            out << count << " pages\n";
            SayWhyNoFile(arguments[1], paths[1], out);
        } else if (command == "open") {
            ok = host.OpenDescribedFolder(paths[1]);
        }
        // The objects are released by now: nothing may hold the library any more.
        ok = host.CheckUnload() == S_OK && ok;
    }
    return ok ? 0 : 1;
}

}  // namespace shell_host
