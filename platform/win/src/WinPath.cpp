/*
 * Translates paths between Windows and POSIX form through one table that maps drive letters to
 * folders. Both directions read that table under its mutex, while SetDriveRoot and ClearDriveRoots
 * change it. Z: is never stored there: it stands for the POSIX root, so an absolute POSIX path
 * gets a Windows form even when no drive is mapped. A Windows path that starts with a single
 * separator takes its drive from the process's current folder, which is itself translated to find
 * the letter.
 */
#include "win/WinPath.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <mutex>
#include <optional>

namespace win {

namespace {

constexpr int kDriveCount = 26;

struct DriveTable {
    std::mutex mutex;
    std::array<std::string, kDriveCount> roots;  // empty: not mapped; Z: is handled apart
};

DriveTable& Drives()
{
    static DriveTable table;
    return table;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int DriveIndex(char letter)
{
    // The cast matters because toupper is undefined for negative char values. 'c' and 'C' both
    // give 2.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return (upper >= 'A' && upper <= 'Z') ? upper - 'A' : -1;
}

bool HasDriveLetter(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':' && DriveIndex(path[0]) >= 0;
}

// The POSIX folder of a drive (without a trailing '/', so "" for the root), if the drive is mapped.
std::optional<std::string> DriveFolder(int index)
{
    if (index == 'Z' - 'A')
        return std::string();
    DriveTable& table = Drives();
    std::lock_guard lock(table.mutex);
    if (table.roots[index].empty())
        return std::nullopt;
    // The copy is made while the lock is held, so a later remapping cannot change what the caller
    // got.
    return table.roots[index];
}

std::string WithSlashes(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string WithBackslashes(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

// Letter of the drive that holds the current folder.
int CurrentDriveIndex()
{
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer))
        return 'Z' - 'A';
    // ToWindowsPath takes the table's mutex, which is not recursive, so this must not be called
    // with that lock held.
    const std::string windows = ToWindowsPath(buffer);
    return HasDriveLetter(windows) ? DriveIndex(windows[0]) : 'Z' - 'A';
}

bool Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

}  // namespace

bool ToPosixPath(std::string_view windowsPath, std::string& posixPath, std::string* error)
{
    // Cleared before windowsPath is read, so windowsPath must not view posixPath's own text. On
    // failure the result stays empty.
    posixPath.clear();
    if (windowsPath.size() >= 2 && IsSeparator(windowsPath[0]) && IsSeparator(windowsPath[1]))
        return Fail(error, "network path \"" + std::string(windowsPath) + "\" has no local file");

    int drive = -1;
    std::string_view rest = windowsPath;
    if (HasDriveLetter(windowsPath)) {
        drive = DriveIndex(windowsPath[0]);
        rest.remove_prefix(2);
    } else if (!rest.empty() && IsSeparator(rest[0])) {
        drive = CurrentDriveIndex();
    } else {
        // A relative path stays relative and needs no drive; an empty one succeeds as empty.
        posixPath = WithSlashes(rest);
        return true;
    }

    // With C: at "/srv/c", "C:\a\b" becomes "/srv/c/a/b"; Z: has the folder "", so "Z:\etc"
    // becomes "/etc".
    const std::optional<std::string> folder = DriveFolder(drive);
    if (!folder)
        return Fail(error, std::string("drive ") + static_cast<char>('A' + drive) + ": of \"" +
                               std::string(windowsPath) + "\" is not mapped to a folder");
    // "C:name" is relative to the drive's current folder on Windows; here every drive's current
    // folder is its root.
    posixPath = *folder + "/" + WithSlashes(rest.empty() || !IsSeparator(rest[0]) ? rest : rest.substr(1));
    return true;
}

std::string ToWindowsPath(std::string_view posixPath)
{
    if (posixPath.empty() || posixPath[0] != '/')
        return WithBackslashes(posixPath);

    // The drive whose folder is the longest prefix of the path, ending at a name boundary.
    int bestDrive = 'Z' - 'A';
    size_t bestLength = 0;
    {
        DriveTable& table = Drives();
        std::lock_guard lock(table.mutex);
        for (int i = 0; i < kDriveCount; ++i) {
            const std::string& root = table.roots[i];
            // Skipping equal lengths lets the lowest letter win when two drives share a folder.
            if (root.empty() || root.size() <= bestLength || posixPath.substr(0, root.size()) != root)
                continue;
            // Without this test, a drive at "/srv/c" would also claim "/srv/cache".
            if (posixPath.size() == root.size() || posixPath[root.size()] == '/') {
                bestDrive = i;
                bestLength = root.size();
            }
        }
    }
    std::string_view rest = posixPath.substr(bestLength);
    std::string out;
    out += static_cast<char>('A' + bestDrive);
    out += ':';
    // The drive's own folder becomes "C:\", since a bare "C:" means the drive's current folder on
    // Windows.
    out += rest.empty() ? "\\" : WithBackslashes(rest);
    return out;
}

bool SetDriveRoot(char drive, std::string_view posixFolder)
{
    const int index = DriveIndex(drive);
    if (index < 0 || index == 'Z' - 'A')
        return false;
    std::string folder(posixFolder);
    // Stored roots carry no trailing slash, which the boundary test in ToWindowsPath relies on. A
    // lone "/" survives to be refused below.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!folder.empty() && (folder[0] != '/' || folder == "/"))
        return false;
    DriveTable& table = Drives();
    std::lock_guard lock(table.mutex);
    // An empty folder gets this far and unmaps the drive.
    table.roots[index] = folder;
    return true;
}

void ClearDriveRoots()
{
    DriveTable& table = Drives();
    std::lock_guard lock(table.mutex);
    for (std::string& root : table.roots)
        root.clear();
}

}  // namespace win
