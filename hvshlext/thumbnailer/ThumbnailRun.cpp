#include "ThumbnailRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "hvshlext/HvShlExtReaders.h"
#include "shell/FileManager.h"
#include "shell/ShellExtensions.h"
#include "win/FileUriList.h"
#include "win/PngWriter.h"
#include "win/WinGdiObjects.h"
#include "win/WinModule.h"
#include "win/WinPath.h"
#include "win/WinRegistry.h"

namespace thumbnailer {

namespace {

using Entry = HRESULT (*)();

// Whether one of the shell extension's readers takes the file and finds a picture in it. The
// thumbnail handler shows a stand-in picture for a file it cannot read or that holds none; a
// desktop wants no thumbnail then, so that it shows the file's type instead.
bool HoldsReadablePicture(const std::string& windowsPath)
{
    HvObjectInfo object{};
    object.size = sizeof object;
    object.flags = kHvObjectThumbnail;
    bool found = HvShlExtReadObjectInfo(windowsPath.c_str(), &object) && object.thumbnail;
    HvShlExtFreeObjectInfo(&object);
    HvProjectInfo project{};
    project.size = sizeof project;
    project.flags = kHvProjectPicture1 | kHvProjectPicture2;
    found = found || (HvShlExtReadProjectInfo(windowsPath.c_str(), &project) && (project.picture1 || project.picture2));
    HvShlExtFreeProjectInfo(&project);
    HvFolderInfo folder{};
    folder.size = sizeof folder;
    folder.flags = kHvFolderPicture;
    found = found || (HvShlExtReadDir(windowsPath.c_str(), &folder) && folder.picture);
    HvShlExtFreeFolderInfo(&folder);
    return found;
}

// COM started on this thread for the run, and the shell extension loaded by name beside the
// program, as a file manager has it; both undone in the reverse order.
class ServerSession {
public:
    ServerSession()
    {
        m_comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        m_server = LoadLibraryA("HvShlExt.dll");
    }
    ~ServerSession()
    {
        if (m_server)
            FreeLibrary(m_server);
        if (m_comStarted)
            CoUninitialize();
    }
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    bool Loaded() const { return m_server != nullptr; }
    HRESULT Register() const
    {
        const auto entry = reinterpret_cast<Entry>(GetProcAddress(m_server, "DllRegisterServer"));
        return entry ? entry() : E_FAIL;
    }

private:
    bool m_comStarted = false;
    HMODULE m_server = nullptr;
};

std::string Hex(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

// The thumbnail as a cache entry: a PNG that names its file and that file's modification time, by
// which every consumer of the cache tells whether it is still the file's. A consumer that keeps the
// thumbnailer's file as its cache entry (pcmanfm's library) adds neither; the others save the
// picture again with their own and drop these.
std::string CacheEntryPng(HBITMAP bitmap, const std::filesystem::path& input, std::string& error)
{
    struct stat file{};
    if (stat(input.c_str(), &file) != 0) {
        error = input.string() + ": " + std::strerror(errno);
        return {};
    }
    const std::string png = win::EncodeBitmapPng(bitmap, {{"Thumb::URI", win::FileUriOfPosixPath(input.string())},
                                                          {"Thumb::MTime", std::to_string(file.st_mtime)}});
    if (png.empty())
        error = input.string() + ": the thumbnail could not be encoded";
    return png;
}

// Writes the whole PNG into the file at `path` itself, never through a file renamed over it: a
// thumbnail service may have made that file and read it back through the descriptor it keeps open,
// which a rename would leave on its old, empty content. The bytes are complete before the file is
// touched, written from its start and the file cut to their length; when that fails, a file made
// here is removed again and one that was there is left empty, which consumers take for a failure,
// as they do the failing exit status that follows.
bool WriteInPlace(const std::string& path, const std::string& bytes, std::string& error)
{
    bool made = true;
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);  // thumbnails are private
    if (file < 0 && errno == EEXIST) {
        made = false;
        file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (file < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    errno = 0;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = pwrite(file, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            break;
        written += static_cast<size_t>(step);
    }
    bool whole = written == bytes.size() && ftruncate(file, static_cast<off_t>(bytes.size())) == 0;
    const int failure = whole || errno == 0 ? EIO : errno;
    if (close(file) != 0 && whole) {
        whole = false;
        error = "cannot write " + path + ": " + std::strerror(errno);
    } else if (!whole) {
        error = "cannot write " + path + ": " + std::strerror(failure);
    }
    if (!whole && (made ? unlink(path.c_str()) : truncate(path.c_str(), 0)) != 0)
        error += " (and it could not be " + std::string(made ? "removed" : "emptied") + ")";
    return whole;
}

}  // namespace

bool MakeThumbnail(const std::string& inputPath, const std::string& outputPath, int size, std::string& error)
{
    std::error_code failed;
    const std::filesystem::path input = std::filesystem::absolute(inputPath, failed);
    const std::string windowsPath = win::ToWindowsPath(input.string());
    if (const std::string refusal = failed ? "no such file" : HvShlExtWhyNoFile(windowsPath.c_str()); !refusal.empty()) {
        error = inputPath + ": " + refusal;
        return false;
    }
    if (!HoldsReadablePicture(windowsPath)) {
        error = inputPath + ": not a 3D object, project, scene or folder-description file with a readable picture";
        return false;
    }

    ServerSession session;
    if (!session.Loaded()) {
        error = "the shell extension HvShlExt.dll (libHvShlExt.so) is not beside the program";
        return false;
    }
    if (!shell::FindHandler(windowsPath, shell::HandlerService::Thumbnail)) {
        // Registered for this run only, in memory: nothing is written, so nothing is left behind
        // however the run ends, and the user's settings stay in force.
        win::KeepRegistryInMemory();
        const HRESULT registered = session.Register();
        if (FAILED(registered)) {
            error = "registering the shell extension for this run failed, " + Hex(registered);
            return false;
        }
    }

    CComPtr<IExtractImage> image;
    HRESULT result = shell::BindHandler(windowsPath, shell::HandlerService::Thumbnail, IID_IExtractImage,
                                        reinterpret_cast<void**>(&image));
    if (FAILED(result)) {
        error = inputPath + ": no thumbnail handler could be bound, " + Hex(result);
        return false;
    }
    char16_t location[MAX_PATH] = {};
    DWORD priority = 0;
    DWORD flags = 0;
    const SIZE wanted{size, size};
    result = image->GetLocation(location, MAX_PATH, &priority, &wanted, 32, &flags);
    HBITMAP bitmap = nullptr;
    if (SUCCEEDED(result) || result == E_PENDING)
        result = image->Extract(&bitmap);
    if (FAILED(result) || !bitmap) {
        error = inputPath + ": the thumbnail handler gave no picture, " + Hex(result);
        return false;
    }
    const std::string png = CacheEntryPng(bitmap, input, error);
    DeleteObject(bitmap);
    return !png.empty() && WriteInPlace(outputPath, png, error);
}

}  // namespace thumbnailer
