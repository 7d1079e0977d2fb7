/*
 * Carries a Windows path inside an FSSpec and turns failed file calls into QuickTime results.
 * NativePathNameToFSSpec stores the whole path in the record's name as a Pascal string, and
 * PosixPathOf later maps that name to a POSIX path, so the volume and folder numbers stay 0.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "FileSpecs.h"
#include "win/WinPath.h"

namespace quicktime_layer {

bool PosixPathOf(const FSSpec& fileSpec, std::string& posixPath)
{
    const std::string name(reinterpret_cast<const char*>(fileSpec.name + 1), fileSpec.name[0]);
    return !name.empty() && win::ToPosixPath(name, posixPath);
}

OSErr ResultOfErrno(int error, const std::string& posixPath)
{
    switch (error) {
    // ENOENT does not tell a missing file from a missing folder, so the folder is looked up:
    // "/a/b" checks "/a", "/b" checks "/", and "b" checks ".".
    case ENOENT: {
        const size_t slash = posixPath.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : posixPath.substr(0, slash);
        struct stat status{};
        return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? fnfErr : dirNFErr;
    }
    case ENOTDIR: return dirNFErr;
    case ENAMETOOLONG: return bdNamErr;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return dskFulErr;
    case EEXIST: return dupFNErr;
    default: return ioErr;
    }
}

}  // namespace quicktime_layer

OSErr NativePathNameToFSSpec(const char* path, FSSpec* fileSpec, int32_t)
{
    if (!path || !fileSpec)
        return paramErr;
    const size_t length = std::strlen(path);
    std::string posixPath;
    // The length has to fit the single byte in name[0].
    if (length == 0 || length > 255 || !win::ToPosixPath(path, posixPath))
        return bdNamErr;
    fileSpec->vRefNum = 0;
    fileSpec->parID = 0;
    fileSpec->name[0] = static_cast<unsigned char>(length);
    std::memcpy(fileSpec->name + 1, path, length);
    struct stat status{};
    // The record is already complete here, so a caller that gets fnfErr can still use it to name a
    // file not yet made.
    if (stat(posixPath.c_str(), &status) == 0)
        return noErr;
    return quicktime_layer::ResultOfErrno(errno, posixPath);
}
