#include "win/WinModule.h"

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "win/WinError.h"
#include "win/WinPath.h"

namespace {

struct Modules {
    // Recursive: the loader runs a library's constructors (and, on closing, its destructors) under
    // this lock, and those may load libraries or watch them themselves.
    std::recursive_mutex mutex;
    std::vector<std::string> searchPath;
    // Every handle given out, with the references LoadLibraryA holds on it (GetModuleHandleA's
    // handles hold none). A handle not in here is refused rather than handed to the loader.
    std::map<void*, int> references;
    std::vector<std::pair<win::ModuleObserver, void*>> observers;
};

Modules& TheModules()
{
    static Modules modules;
    return modules;
}

std::string ProgramFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string program(path, static_cast<size_t>(length));
    return program.substr(0, program.find_last_of('/'));
}

// The file names a Windows module name stands for: "Tiles.dll" and "Tiles" both for
// libTiles.so, then Tiles.so; a name already ending in ".so" for itself.
std::vector<std::string> FileNamesFor(std::string_view name)
{
    if (name.size() > 3 && name.substr(name.size() - 3) == ".so")
        return {std::string(name)};
    std::string_view stem = name;
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string_view::npos)
        stem = stem.substr(0, dot);  // ".dll", ".ocx", or a trailing dot meaning no extension
    return {"lib" + std::string(stem) + ".so", std::string(stem) + ".so"};
}

bool IsFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Windows file names ignore case, Linux ones do not. When no file of a folder has one of the
// names exactly, the one file whose name equals one of them ignoring case stands for it. Two such
// files (libTiles.so and libTILES.so) leave the choice open, so the folder offers none and says
// so through `ambiguous`.
std::vector<std::string> FilesIgnoringCase(const std::string& folder, const std::vector<std::string>& files,
                                           bool& ambiguous)
{
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return {};
    std::vector<std::string> found;
    while (const dirent* entry = readdir(directory))
        for (const std::string& file : files)
            if (strcasecmp(entry->d_name, file.c_str()) == 0)
                found.emplace_back(entry->d_name);
    closedir(directory);
    std::vector<std::string> paths;
    for (const std::string& file : found)
        if (IsFile(folder + "/" + file))
            paths.push_back(folder + "/" + file);
    if (paths.size() > 1) {
        ambiguous = true;
        return {};
    }
    return paths;
}

// Where to look for a module name, most likely first. Without a folder given, the library's own
// names are tried in every folder in turn, and where a folder has none of them exactly, a name
// that differs only in case.
std::vector<std::string> CandidatePaths(std::string_view name, const std::vector<std::string>& searchPath,
                                        bool* ambiguous = nullptr)
{
    std::vector<std::string> folders;
    const size_t separator = name.find_last_of("\\/");
    const bool hasDrive = name.size() >= 2 && name[1] == ':';
    if (separator != std::string_view::npos || hasDrive) {
        const size_t folderEnd = separator != std::string_view::npos ? separator + 1 : 2;
        std::string folder;
        if (!win::ToPosixPath(name.substr(0, folderEnd), folder))
            return {};
        folders.push_back(folder.empty() ? "." : folder);
        name = name.substr(folderEnd);
    } else {
        folders.push_back(ProgramFolder());
        folders.insert(folders.end(), searchPath.begin(), searchPath.end());
    }
    std::vector<std::string> paths;
    const std::vector<std::string> files = FileNamesFor(name);
    for (std::string folder : folders) {
        if (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const std::string prefix = folder == "/" ? folder : folder + "/";
        bool exact = false;
        for (const std::string& file : files) {
            paths.push_back(prefix + file);
            exact = exact || IsFile(paths.back());
        }
        if (!exact && ambiguous) {
            const std::vector<std::string> other = FilesIgnoringCase(folder, files, *ambiguous);
            paths.insert(paths.end(), other.begin(), other.end());
        }
    }
    return paths;
}

void* ProgramHandle()
{
    static void* const program = dlopen(nullptr, RTLD_NOW);
    return program;
}

// Tells the observers, without the lock (they may load or free libraries themselves). Attaching
// stops at the first refusal.
bool Notify(HMODULE module, bool attach)
{
    std::vector<std::pair<win::ModuleObserver, void*>> observers;
    {
        std::lock_guard<std::recursive_mutex> guard(TheModules().mutex);
        observers = TheModules().observers;
    }
    for (const auto& [observer, context] : observers)
        if (!observer(module, attach, context) && attach)
            return false;
    return true;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Modules& modules = TheModules();
    void* loaded = nullptr;
    bool firstLoad = false;
    bool foundFile = false;
    bool ambiguous = false;
    {
        std::lock_guard<std::recursive_mutex> guard(modules.mutex);
        for (const std::string& path : CandidatePaths(fileName, modules.searchPath, &ambiguous)) {
            if (!IsFile(path))
                continue;
            foundFile = true;
            void* before = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (before)
                dlclose(before);
            if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                ++modules.references[handle];
                loaded = handle;
                firstLoad = !before;
                break;
            }
        }
    }
    if (!loaded) {
        // A file that is there but does not load (another architecture, a missing dependency) is
        // told apart from no file at all.
        SetLastError(foundFile ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (firstLoad && !Notify(static_cast<HMODULE>(loaded), true)) {
        {
            std::lock_guard<std::recursive_mutex> guard(modules.mutex);
            auto found = modules.references.find(loaded);
            if (found != modules.references.end() && --found->second == 0)
                modules.references.erase(found);
        }
        dlclose(loaded);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<HMODULE>(loaded);
}

BOOL FreeLibrary(HMODULE module)
{
    Modules& modules = TheModules();
    bool last = false;
    {
        std::lock_guard<std::recursive_mutex> guard(modules.mutex);
        const auto found = modules.references.find(module);
        if (found == modules.references.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (found->second == 0)
            return TRUE;  // loaded by someone else: it stays as long as they hold it
        last = found->second == 1;  // the last reference LoadLibraryA gave out
    }
    if (last)
        Notify(module, false);
    std::lock_guard<std::recursive_mutex> guard(modules.mutex);
    const auto found = modules.references.find(module);
    if (found == modules.references.end())
        return TRUE;
    dlclose(module);
    if (--found->second == 0)
        modules.references.erase(found);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    Modules& modules = TheModules();
    std::lock_guard<std::recursive_mutex> guard(modules.mutex);
    if (!module || !modules.references.count(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (reinterpret_cast<uintptr_t>(procName) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = dlsym(module, procName);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    Modules& modules = TheModules();
    std::lock_guard<std::recursive_mutex> guard(modules.mutex);
    void* handle = nullptr;
    if (!moduleName) {
        handle = ProgramHandle();
    } else {
        // By the file name the loader knows it under (its soname), then by the places we look.
        std::vector<std::string> names = FileNamesFor(moduleName);
        const std::string_view name(moduleName);
        if (name.find_first_of("\\/") != std::string_view::npos || (name.size() >= 2 && name[1] == ':'))
            names.clear();
        for (const std::string& path : CandidatePaths(moduleName, modules.searchPath))
            names.push_back(path);
        for (const std::string& candidate : names) {
            handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (handle) {
                dlclose(handle);  // the look-up must not keep the library loaded
                break;
            }
        }
    }
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    modules.references.emplace(handle, 0);
    return static_cast<HMODULE>(handle);
}

BOOL DisableThreadLibraryCalls(HMODULE) { return TRUE; }

namespace win {

void SetModuleSearchPath(std::vector<std::string> posixFolders)
{
    Modules& modules = TheModules();
    std::lock_guard<std::recursive_mutex> guard(modules.mutex);
    modules.searchPath = std::move(posixFolders);
}

void AddModuleObserver(ModuleObserver observer, void* context)
{
    std::lock_guard<std::recursive_mutex> guard(TheModules().mutex);
    TheModules().observers.emplace_back(observer, context);
}

void RemoveModuleObserver(ModuleObserver observer, void* context)
{
    std::lock_guard<std::recursive_mutex> guard(TheModules().mutex);
    auto& observers = TheModules().observers;
    for (auto it = observers.begin(); it != observers.end(); ++it)
        if (it->first == observer && it->second == context) {
            observers.erase(it);
            return;
        }
}

}  // namespace win
