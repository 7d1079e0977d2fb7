/*
 * Takes paths apart, converts them between spellings and makes them relative or absolute. Besides
 * the system's backslash spelling there is a slash form for directories, such as "/C:/a/", with a
 * "/" before the drive and one at the end. MakeRelativePath and MakeAbsolutePath split off the
 * file name with SplitPath's helpers, pass the directories to Relate and Resolve, which receive
 * the spelling function as an argument, and put the name back. GetRelativePath takes another way
 * and compares lists of directory names. No state is kept between calls.
 */
#include "Paths.h"

#include <string>
#include <vector>

#include "detail/RelativePaths.h"
#include "win/WinError.h"
#include "win/WinFile.h"
#include "win/WinShell.h"

namespace {

constexpr char16_t kSeparators[] = u"\\/";
constexpr int kMaxPathCharacters = MAX_PATH - 1;  // what the system calls take, without the terminator

bool IsSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

CtvString Lowered(const CtvString& text)
{
    CtvString lower(text);
    return lower.MakeLower();
}

// Zero or negative times gives the empty text, which Relate relies on when its step count does not
// come out positive.
CtvString Repeated(const CtvString& text, int times)
{
    CtvString result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// The names of a directory, empty ones (from doubled or outer separators) left out.
std::vector<CtvString> Components(const CtvString& dir)
{
    std::vector<CtvString> names;
    CtvString current;
    for (int i = 0; i < dir.GetLength(); ++i) {
        const char16_t unit = dir.GetAt(i);
        if (!IsSeparator(unit)) {
            current += unit;
        } else if (!current.IsEmpty()) {
            names.push_back(current);
            current.Empty();
        }
    }
    if (!current.IsEmpty())
        names.push_back(current);
    return names;
}

// Drops "." names and folds each ".." into the name before it (unless that is a ".." too).
void Simplify(std::vector<CtvString>& names)
{
    std::erase_if(names, [](const CtvString& name) { return name == u"."; });
    // Starts again from the front after each fold, since the erase shifts the names: {a, b, ..,
    // .., c} becomes {a, .., c}, then {c}. A ".." in first place has nothing before it and stays.
    for (bool folded = true; folded;) {
        folded = false;
        for (size_t i = 1; i < names.size(); ++i) {
            if (names[i] == u".." && names[i - 1] != u"..") {
                names.erase(names.begin() + static_cast<std::ptrdiff_t>(i) - 1, names.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                folded = true;
                break;
            }
        }
    }
}

// MakeSlashDirectory in the one-argument shape that Relate calls; it always puts the leading "/"
// on.
CtvString SlashDirectory(const CtvString& path) { return MakeSlashDirectory(path, false); }

struct PathParts {
    CtvString drive, dir, name, ext;
};

PathParts Split(const CtvString& path)
{
    PathParts parts;
    SplitPath(path, parts.drive, parts.dir, parts.name, parts.ext);
    return parts;
}

}  // namespace

namespace relative_paths {

// baseDir must end in a separator, because relDir is appended to it as plain text. An empty base
// gives the empty text even for an absolute relDir.
CtvString Resolve(const CtvString& relDir, const CtvString& baseDir, Spelling toNative)
{
    if (baseDir.IsEmpty())
        return CtvString();
    if (IsAbsolutePath(relDir))
        return toNative(relDir);
    int steps = 0;
    int last = -1;
    // Counts the ".." steps, expected at the front of relDir, and remembers where the last one
    // starts. "../../x/" gives 2 steps and last = 3.
    for (int at = relDir.Find(u"..", 0); at >= 0; at = relDir.Find(u"..", at + 1)) {
        ++steps;
        last = at;
    }
    if (steps == 0)
        return toNative(baseDir + relDir);

    CtvString reached = baseDir;
    // Cutting the final separator makes GetDirectory stop at the one before it, so each round
    // removes one name: "C:\a\b\" becomes "C:\a\", then "C:\". The loop ends early once nothing is
    // left to remove.
    for (int i = 0; i < steps && !reached.IsEmpty(); ++i)
        reached = GetDirectory(reached.Left(reached.GetLength() - 1));
    // last + 3 skips the two dots and their separator. For a bare ".." that lies past the end, and
    // Mid gives the empty text.
    return toNative(reached + relDir.Mid(last + 3, -1));
}

// Both directories are compared in slash form, where the closing "/" keeps a prefix match to whole
// names: "/C:/a/" does not match the start of "/C:/ab/". The result uses "/" and is empty when the
// two are the same directory.
CtvString Relate(const CtvString& targetDir, const CtvString& baseDir, Spelling toSlashDirectory)
{
    const CtvString target = toSlashDirectory(targetDir);
    const CtvString base = toSlashDirectory(baseDir);
    if (targetDir.IsEmpty() || baseDir.IsEmpty())
        return target;
    // The target is the base or lies below it: "/C:/a/b/" seen from "/C:/a/" is "b/".
    if (FindNoCase(target, base, 0) == 0)
        return target.Mid(base.GetLength(), -1);

    const CtvString upStep = u"../";
    if (FindNoCase(base, target, 0) == 0) {
        // The base lies below the target: one step up per name left in the base.
        const CtvString rest = base.Mid(target.GetLength(), -1);
        // A "../" inside the rest cancels one name: "b/c/" needs 2 steps up, "b/../c/" only 1.
        int steps = 0;
        for (int i = 0; i < rest.GetLength();) {
            if (rest.Mid(i, 3) == upStep) {
                --steps;
                i += 3;
            } else {
                steps += rest.GetAt(i) == u'/' ? 1 : 0;
                ++i;
            }
        }
        return Repeated(upStep, steps);
    }

    // Lowered copies serve the comparison only, so the result keeps the target's own case.
    const CtvString lowerTarget = Lowered(target);
    const CtvString lowerBase = Lowered(base);
    int common = 0;
    while (common < target.GetLength() && common < base.GetLength() && lowerTarget.GetAt(common) == lowerBase.GetAt(common))
        ++common;
    // The shared characters may end inside a name, so go back to a whole directory. "/C:/a/bc/"
    // and "/C:/a/bd/" share 7 characters, but the common directory is the first 6; the result is
    // "../bc/".
    const int commonDirectory = target.Left(common).ReverseFind(u"/", 0) + 1;  // just after its last "/"
    // The slash form returned here counts as absolute in Resolve, which turns "/D:/y/" back into
    // "D:\y\".
    if (commonDirectory == 1 && target.GetAt(0) == u'/')
        return target;  // nothing in common but the root: another volume
    const CtvString baseRest = base.Mid(commonDirectory, -1);
    int steps = 0;
    for (int i = 0; i < baseRest.GetLength(); ++i)
        steps += baseRest.GetAt(i) == u'/' ? 1 : 0;
    return Repeated(upStep, steps) + target.Mid(commonDirectory, -1);
}

}  // namespace relative_paths

// The four parts joined in order give the path again: "C:\a\b.tar.gz" splits into "C:", "\a\",
// "b.tar" and ".gz". path must not be one of the output strings, since they are cleared before it
// is read. The result is always true.
bool SplitPath(const CtvString& path, CtvString& drive, CtvString& dir, CtvString& name, CtvString& ext)
{
    drive.Empty();
    dir.Empty();
    int rest = 0;
    if (path.GetLength() >= 2 && path.GetAt(1) == u':') {
        drive = path.Left(2);
        rest = 2;
    }
    const int lastSeparator = path.ReverseFindOneOf(kSeparators, -1);
    // False when there is no separator (-1), as in "C:file", which leaves dir empty.
    if (lastSeparator >= rest) {
        dir = path.Mid(rest, lastSeparator + 1 - rest);
        rest = lastSeparator + 1;
    }
    const CtvString file = path.Mid(rest, -1);
    // Only the file part is searched, so a dot in a directory name starts no extension. A name
    // like ".abc" is all extension.
    const int dot = file.ReverseFind(u".", 0);
    name = dot < 0 ? file : file.Left(dot);
    ext = dot < 0 ? CtvString() : file.Mid(dot, -1);
    return true;
}

CtvString GetFileName(const CtvString& path)
{
    const PathParts parts = Split(path);
    return parts.name + parts.ext;
}

CtvString GetFileTitle(const CtvString& path) { return Split(path).name; }

// Keeps the final separator, so a file name can be appended directly; Resolve depends on this too.
CtvString GetDirectory(const CtvString& path)
{
    const PathParts parts = Split(path);
    return parts.drive + parts.dir;
}

// Looks at the directory part alone: "\a" is absolute without a drive, while "C:a" is not.
bool IsAbsolutePath(const CtvString& path)
{
    const CtvString dir = Split(path).dir;
    return !dir.IsEmpty() && IsSeparator(dir.GetAt(0));
}

CtvString GetAbsoluteOrEmpty(const CtvString& path) { return IsAbsolutePath(path) ? path : CtvString(); }

// On failure out is left empty. path and out must be different objects, because out is cleared
// before path is read.
bool GetFullPath(const CtvString& path, CtvString& out)
{
    out.Empty();
    const std::string text = path.ToStdString();
    if (text.empty())
        return false;  // empty, or not representable for the system
    std::string buffer(MAX_PATH, '\0');
    DWORD length = GetFullPathNameA(text.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length >= buffer.size()) {  // the size needed: multibyte names can take more bytes than characters
        buffer.resize(length);
        length = GetFullPathNameA(text.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    }
    if (length == 0 || length >= buffer.size())
        return false;
    buffer.resize(length);
    const CtvString full(buffer);
    // The buffer was sized in bytes; the limit is in characters, so it can be tested only after
    // the conversion.
    if (full.GetLength() > kMaxPathCharacters)
        return false;
    out = full;
    return true;
}

CtvString GetTempDirectory()
{
    std::string buffer(MAX_PATH, '\0');
    DWORD length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
    // A length that does not fit is the size needed, so one retry is enough; if that fails too,
    // the result is empty.
    if (length >= buffer.size()) {
        buffer.resize(length);
        length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    if (length == 0 || length >= buffer.size())
        return CtvString();
    buffer.resize(length);
    return CtvString(buffer);
}

// On success the file already exists, and removing it is up to the caller.
CtvString CreateTempFileName(CtvString dir)
{
    if (dir.IsEmpty())
        dir = GetTempDirectory();
    const std::string folder = dir.ToStdString();
    if (folder.empty())
        return CtvString();
    char name[MAX_PATH];
    // With 0 as its number, the system picks a free one and creates the file, which keeps the
    // name taken. It fails, creating nothing, when the folder cannot take the file.
    if (GetTempFileNameA(folder.c_str(), "tv", 0, name) == 0)
        return CtvString();
    CtvString full;
    if (!GetFullPath(CtvString(name), full)) {
        DeleteFileA(name);  // a name the caller could not use: leave nothing behind
        return CtvString();
    }
    return full;
}

CtvString GetProgramDirectory()
{
    // GetModuleFileNameA does not tell the size it needs, so the buffer doubles from 260 bytes.
    // The last size tried is 33280; the next, 66560, is over this limit and ends the loop with an
    // empty result.
    constexpr size_t kLongestPath = 65536;
    std::string buffer(MAX_PATH, '\0');
    while (buffer.size() <= kLongestPath) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return CtvString();
        if (length < buffer.size() && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            buffer.resize(length);
            return GetDirectory(CtvString(buffer));
        }
        buffer.resize(buffer.size() * 2);
    }
    return CtvString();
}

CtvString GetAppDataDirectory()
{
    char folder[MAX_PATH];
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, folder)))
        return CtvString(folder);
    return GetProgramDirectory();
}

CtvString MakeSlashDirectory(const CtvString& path, bool keepRelative)
{
    if (path.IsEmpty())
        return CtvString();
    // The "/" is added before the backslashes are turned. "\\srv\a" thus becomes "///srv/a/", and
    // MakeBackslashPath, which takes one "/" off, gives "\\srv\a\"; in the other order a leading
    // backslash would be lost.
    CtvString result = (!keepRelative && path.GetAt(0) != u'/') ? CtvString(u"/") + path : path;
    result = ReplaceChar(result, u'\\', u'/');
    if (result.GetAt(result.GetLength() - 1) != u'/')
        result += u'/';
    return result;
}

CtvString MakeBackslashPath(const CtvString& path)
{
    if (path.IsEmpty())
        return CtvString();
    // Only one leading "/" goes, the mark of the slash form: "/C:/a/" becomes "C:\a\".
    const CtvString rest = path.GetAt(0) == u'/' ? path.Mid(1, -1) : path;
    return ReplaceChar(rest, u'/', u'\\');
}

// Ignores case, so replacing 'a' also replaces 'A'. Case mapping goes unit by unit, which keeps
// the positions of the lowered copy and the result the same.
CtvString ReplaceChar(const CtvString& text, char16_t from, char16_t to)
{
    const char16_t lowerFrom = Lowered(CtvString(1, from)).GetAt(0);
    const CtvString lowerText = Lowered(text);
    CtvString result(text);
    for (int i = 0; i < result.GetLength(); ++i)
        if (lowerText.GetAt(i) == lowerFrom)
            result[i] = to;
    return result;
}

int FindNoCase(const CtvString& text, const CtvString& sub, int start) { return Lowered(text).Find(Lowered(sub), start); }

CtvString ReplaceText(const CtvString& text, const CtvString& from, const CtvString& to, bool all)
{
    if (from.IsEmpty())
        return text;
    CtvString result(text);
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again: "a" to "aa" ends after one round per match.
    for (int at = FindNoCase(result, from, 0); at >= 0; at = FindNoCase(result, from, at + to.GetLength())) {
        result = result.Left(at) + to + result.Mid(at + from.GetLength(), -1);
        if (!all)
            break;
    }
    return result;
}

CtvString ResolveRelativeDirectory(const CtvString& relDir, const CtvString& baseDir)
{
    return relative_paths::Resolve(relDir, baseDir, MakeBackslashPath);
}

CtvString GetRelativeDirectory(const CtvString& targetDir, const CtvString& baseDir)
{
    return relative_paths::Relate(targetDir, baseDir, SlashDirectory);
}

// relPath is taken from the directory of baseFile: "..\x\f.tvs" with "C:\p\q\d.tvs" gives
// "C:\p\x\f.tvs". With an empty baseFile only the spelling changes.
CtvString MakeAbsolutePath(const CtvString& relPath, const CtvString& baseFile)
{
    if (relPath.IsEmpty() || baseFile.IsEmpty())
        return MakeBackslashPath(relPath);
    return ResolveRelativeDirectory(GetDirectory(relPath), GetDirectory(baseFile)) + GetFileName(relPath);
}

// The inverse of MakeAbsolutePath, with "/" in the result: "C:\p\x\f.tvs" from "C:\p\q\d.tvs" is
// "../x/f.tvs". A file next to the base gives its bare name.
CtvString MakeRelativePath(const CtvString& path, const CtvString& baseFile)
{
    return GetRelativeDirectory(GetDirectory(path), GetDirectory(baseFile)) + GetFileName(path);
}

CtvString GetRelativePath(const CtvString& baseFile, const CtvString& target)
{
    if (!IsAbsolutePath(baseFile) || !IsAbsolutePath(target))
        return target;
    CtvString baseDrive, baseDir, baseName, baseExt;
    CtvString targetDrive, targetDir, targetName, targetExt;
    SplitPath(baseFile, baseDrive, baseDir, baseName, baseExt);
    SplitPath(target, targetDrive, targetDir, targetName, targetExt);
    // Drives, like the names below, are compared with case, unlike in Relate: "c:" and "C:" return
    // the target unchanged.
    if (baseDrive != targetDrive)
        return target;

    std::vector<CtvString> baseNames = Components(baseDir);
    std::vector<CtvString> targetNames = Components(targetDir);
    // Must come before the comparison, so that "\a\b\..\c\" and "\a\c\" count as the same
    // directory.
    Simplify(baseNames);
    Simplify(targetNames);
    size_t common = 0;
    while (common < baseNames.size() && common < targetNames.size() && baseNames[common] == targetNames[common])
        ++common;

    CtvString result;
    // Tested first because a base in the root has no names: common is 0 there too, yet the result
    // must start with ".\".
    if (common == baseNames.size()) {
        result = u".\\";
    } else if (common == 0) {
        // Nothing shared: the target's own root, which for a network path is "\\".
        const bool network = targetDir.GetLength() >= 2 && IsSeparator(targetDir.GetAt(0)) && IsSeparator(targetDir.GetAt(1));
        result = targetDrive + (network ? u"\\\\" : u"\\");
    } else {
        // One step up per base name that is not shared: from "C:\a\b\c\" to "C:\a\x\" common is 1,
        // which gives "..\..\" and then "x\".
        result = Repeated(u"..\\", static_cast<int>(baseNames.size() - common));
    }
    for (size_t i = common; i < targetNames.size(); ++i)
        result += targetNames[i] + kNativeSeparator;
    return result + targetName + targetExt;
}
