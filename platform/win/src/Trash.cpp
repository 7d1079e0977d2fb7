// SHFileOperationA's deletion: into the freedesktop trash of the user, or for good.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "UserFolders.h"
#include "win/WinError.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/WinShell.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxList = 1 << 20;  // a list without its final zero stops here

// A path in a .trashinfo: bytes outside the unreserved set are %-escaped, '/' stays.
std::string EscapePath(const std::string& path)
{
    // The output grows byte by byte, so "a b" gives "a%20b" and the two UTF-8 bytes of "é" give
    // "%C3%A9". The unsigned char in the loop matters: isalnum must not get a negative value, and
    // a sign-extended byte would print more than two digits.
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string Now()
{
    const std::time_t now = std::time(nullptr);
    // Local time without a zone suffix; the text takes 19 characters, well inside the buffer.
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Reserves a free name in the trash by creating its .trashinfo exclusively, then moves the item
// under that name; the .trashinfo goes again when the move fails.
bool MoveToTrash(const std::string& posix)
{
    const std::string trash = win::DataHomeFolder() + "/Trash";
    if (!win::MakeFolders(trash + "/files") || !win::MakeFolders(trash + "/info"))
        return false;
    const std::string base = fs::path(posix).filename().string();
    // The first try uses the item's own name, later ones a number: "a.txt", then "a.txt.2",
    // "a.txt.3" and so on up to 9999.
    for (int n = 1; n < 10000; ++n) {
        const std::string name = n == 1 ? base : base + "." + std::to_string(n);
        const std::string info = trash + "/info/" + name + ".trashinfo";
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            // A taken name only moves the search on to the next number; any other error would meet
            // the other numbers too and ends it.
            if (errno == EEXIST)
                continue;
            return false;
        }
        const std::string text = "[Trash Info]\nPath=" + EscapePath(posix) + "\nDeletionDate=" + Now() + "\n";
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        const std::string target = trash + "/files/" + name;
        std::error_code error;
        // rename would replace a file already at the target, so an occupied place under files
        // counts as a failure, as does a .trashinfo that was not written whole.
        if (written && !fs::exists(target, error)) {
            fs::rename(posix, target, error);
            if (error == std::errc::cross_device_link) {
                // Another file system: a copy, then the original goes.
                error.clear();
                fs::copy(posix, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
                if (!error)
                    fs::remove_all(posix, error);
            }
            if (!error)
                return true;
        }
        ::unlink(info.c_str());
        return false;
    }
    return false;
}

}  // namespace

// Checks the request and converts the whole list, asks once for all of it, then handles the items
// in order. The first failure ends the run, and the items before it stay deleted.
int SHFileOperationA(LPSHFILEOPSTRUCTA operation)
{
    if (!operation || !operation->pFrom)
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    operation->fAnyOperationsAborted = FALSE;
    if (operation->wFunc != FO_DELETE)
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    std::vector<std::string> items;
    // pFrom holds zero-terminated names one after another, ended by an empty one. For "C:\a",
    // "C:\b" the offset goes 0, 5, 10, and the zero at 10 ends the loop.
    size_t at = 0;
    while (at < kMaxList && operation->pFrom[at]) {
        const std::string windowsPath = operation->pFrom + at;
        at += windowsPath.size() + 1;
        std::string posix;
        // One path that cannot be mapped refuses the whole request here, before anything has been
        // deleted.
        if (!win::ToPosixPath(windowsPath, posix))
            return static_cast<int>(ERROR_INVALID_PARAMETER);
        items.push_back(posix);
    }
    if (items.empty())
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    const bool undo = (operation->fFlags & FOF_ALLOWUNDO) != 0;
    if (!(operation->fFlags & FOF_NOCONFIRMATION)) {
        const std::string what =
            items.size() == 1 ? "\"" + fs::path(items[0]).filename().string() + "\"" : "these " + std::to_string(items.size()) + " items";
        const std::string question =
            undo ? "Do you want to move " + what + " to the trash?" : "Do you want to delete " + what + " for good?";
        if (MessageBoxA(operation->hwnd, question.c_str(), undo ? "Move to Trash" : "Delete", MB_YESNO | MB_ICONQUESTION) !=
            IDYES) {
            operation->fAnyOperationsAborted = TRUE;
            return DE_CANCELLED;
        }
    }
    for (const std::string& posix : items) {
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is missing still counts
        // as present and can be deleted.
        if (!fs::exists(fs::symlink_status(posix, error)))
            return static_cast<int>(ERROR_FILE_NOT_FOUND);
        // Folders are passed over without an error, so a list of nothing but folders returns 0.
        if ((operation->fFlags & FOF_FILESONLY) && fs::is_directory(posix, error))
            continue;
        // remove_all returns a count, which the comma drops; the error code alone decides.
        const bool gone = undo ? MoveToTrash(posix) : (fs::remove_all(posix, error), !error);
        if (!gone)
            return static_cast<int>(ERROR_ACCESS_DENIED);
    }
    return 0;
}
