#include "ThumbnailRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "hvshlext/HvShlExtReaders.h"
#include "shell/FileManager.h"
#include "shell/ShellExtensions.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinGdiObjects.h"
#include "win/WinModule.h"
#include "win/WinPath.h"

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

}  // namespace

bool MakeThumbnail(const std::string& inputPath, const std::string& outputPath, int size, std::string& error)
{
    std::error_code failed;
    const std::filesystem::path input = std::filesystem::absolute(inputPath, failed);
    if (failed || !std::filesystem::is_regular_file(input, failed)) {
        error = inputPath + ": no such file";
        return false;
    }
    const std::string windowsPath = win::ToWindowsPath(input.string());
    if (!HoldsReadablePicture(windowsPath)) {
        error = inputPath + ": not a 3D object, project, scene or folder-description file with a readable picture";
        return false;
    }

    // Declared before the session, so that the private registry outlives the server's use of it.
    std::unique_ptr<win::TemporaryFolder> privateRegistry;
    ServerSession session;
    if (!session.Loaded()) {
        error = "the shell extension HvShlExt.dll (libHvShlExt.so) is not beside the program";
        return false;
    }
    if (!shell::FindHandler(windowsPath, shell::HandlerService::Thumbnail)) {
        privateRegistry = std::make_unique<win::TemporaryFolder>();
        setenv("HALVO_CONFIG_DIR", privateRegistry->PosixPath().c_str(), 1);
        const HRESULT registered = session.Register();
        if (FAILED(registered)) {
            error = "registering the shell extension in a private registry failed, " + Hex(registered);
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
    const bool written = win::SaveBitmapPng(bitmap, outputPath);
    DeleteObject(bitmap);
    if (!written)
        error = "cannot write " + outputPath;
    return written;
}

}  // namespace thumbnailer
