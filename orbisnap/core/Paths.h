// Paths and temporary files: free functions over CtvString.
//
// Two spellings of a path occur. The native form of the window system: an optional drive ("C:"),
// backslash separators, directories ending in a backslash. The slash form kept in project and
// publishing files: a leading "/" when absolute, forward slashes, a trailing "/" on every
// directory ('/C:/photos/set1/'). The functions compute on that syntax alone; the few that reach
// the file system go through the platform layer.
#pragma once

#include "CtvString.h"

// The native separator.
inline constexpr char16_t kNativeSeparator[] = u"\\";

// Splits into drive ("C:"), directory (up to and including the last "\" or "/"), name and
// extension (from the last "."). Parts that do not occur are empty. Always true.
bool SplitPath(const CtvString& path, CtvString& drive, CtvString& dir, CtvString& name, CtvString& ext);
CtvString GetFileName(const CtvString& path);  // name and extension
CtvString GetFileTitle(const CtvString& path);  // name alone
CtvString GetDirectory(const CtvString& path);  // drive and directory
// True when the directory part begins with a separator: 'C:\x', '\\server\share\x', '/C:/x'.
bool IsAbsolutePath(const CtvString& path);
CtvString GetAbsoluteOrEmpty(const CtvString& path);  // the path when absolute, else empty

// The absolute form of `path` against the current folder, "." and ".." resolved. A path that
// cannot be made absolute (empty, or longer than 259 characters once absolute) gives false and
// the empty text.
bool GetFullPath(const CtvString& path, CtvString& out);

CtvString GetTempDirectory();  // the folder for temporary files, ending in a backslash
// Creates a new empty file "tvXXXX.TMP" in `dir` (the temporary folder when empty) and returns
// its full path; the caller deletes it. On a folder that cannot take the file (missing, not a
// folder, not writable) it returns the empty text and creates nothing.
CtvString CreateTempFileName(CtvString dir);
CtvString GetProgramDirectory();  // the running program's folder, ending in a backslash
// The user's application-data folder without a trailing separator; the program directory when
// the system cannot tell.
CtvString GetAppDataDirectory();

// A directory in slash form: "/" prefixed unless keepRelative or already there, "\" turned into
// "/", a trailing "/" added. 'C:\photos\set1' gives '/C:/photos/set1/'.
CtvString MakeSlashDirectory(const CtvString& path, bool keepRelative);
// The reverse for any path: a leading "/" removed, "/" turned into "\".
CtvString MakeBackslashPath(const CtvString& path);

// Text helpers on paths, blind to case.
CtvString ReplaceChar(const CtvString& text, char16_t from, char16_t to);
int FindNoCase(const CtvString& text, const CtvString& sub, int start);
// Replaces the first (with `all`, every) occurrence of `from`, searching on after each
// replacement. An empty `from` changes nothing.
CtvString ReplaceText(const CtvString& text, const CtvString& from, const CtvString& to, bool all);

// A directory given relative to `baseDir` (which ends with its separator), as an absolute native
// directory. Every ".." in `relDir` is one step up; they are expected at its start.
CtvString ResolveRelativeDirectory(const CtvString& relDir, const CtvString& baseDir);
// `targetDir` in slash form relative to `baseDir`, compared blind to case: 'C:\a\b\c' against
// 'C:\a' gives 'b/c/'; on another drive the target comes back absolute ('/D:/x/').
CtvString GetRelativeDirectory(const CtvString& targetDir, const CtvString& baseDir);
// A file given relative to the directory of `baseFile` (in slash form, as project files keep
// it), as an absolute native path, and the reverse.
CtvString MakeAbsolutePath(const CtvString& relPath, const CtvString& baseFile);
CtvString MakeRelativePath(const CtvString& path, const CtvString& baseFile);
// The native relative path of `target` seen from the directory of `baseFile` ('..\img\a.jpg',
// '.\a.jpg'); `target` itself when either is not absolute or the drives differ.
CtvString GetRelativePath(const CtvString& baseFile, const CtvString& target);
