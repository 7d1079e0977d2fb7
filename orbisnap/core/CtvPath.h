// A file or folder reference kept in one portable form, whatever the window system's conventions.
#pragma once

#include <cstdio>

#include "CtvString.h"
#include "FileKinds.h"

// The portable form: "/" separators; an absolute path begins with "/", a relative one does not;
// a folder ends with "/", a file does not. The first name of an absolute path is its volume: a
// drive ('/C:/photos/'), a network share written share|server ('/pub|srv/photos/') or a volume
// label ('/HOLIDAY/photos/'). In names "%" is written "%25", "|" "%40" and "&" "%26".
//
// Each path carries three four-character codes: its type (given, or kCodeNone), its kind (the
// type when given, else kCodeFolder for an existing folder or a path ending in "/", else looked up
// by extension in the file-kind table) and its creator.
class CtvPath {
public:
    CtvPath();  // the empty path
    // `path` is portable when `portable`, else native.
    CtvPath(const CtvString& path, bool portable, int type = kCodeNone, int creator = kCodeNone);
    CtvPath(const CtvString& path, int type, int creator, bool portable);
    // The path made of its parts in `syntax` (kPortableSyntax or native); `name` may hold the extension.
    CtvPath(CtvString volume, CtvString dir, CtvString name, int syntax, int type, int creator);

    const CtvString& GetPortablePath() const { return m_path; }
    // The native path, with a share or label that a drive of this machine holds turned into that
    // drive.
    CtvString GetNativePath() const;
    // The portable path with a network drive named by its share and a CD-ROM by its label, so
    // that it still leads to its file on a machine where they have other letters.
    CtvString GetVolumeIndependentPath() const;

    bool IsAbsolute() const { return m_path.GetAt(0) == u'/'; }
    bool IsRelative() const { return !IsAbsolute(); }
    bool IsDirectory() const { return m_kind == kCodeFolder; }
    bool IsVolumeRoot() const;
    bool Exists() const;
    FILE* Open(const char* mode) const;  // null on failure

    // Both made absolute and compared as native paths without regard to case.
    bool operator==(const CtvPath& other) const;

    // A relative path made absolute against the current folder (type and creator reset); a copy
    // when it is absolute already or cannot be made absolute.
    CtvPath GetAbsolute() const;
    // The folder that holds the path: '/C:/a/' for '/C:/a/b/' and '/C:/a/b.txt'; '../../' for
    // '../'; '../' for the empty path; a volume root is its own parent.
    CtvPath GetParent() const;

    void SplitParts(CtvString& volume, CtvString& dir, CtvString& name, CtvString& ext, int syntax) const;
    CtvString GetVolume(int syntax) const;
    CtvString GetDirectoryPart(int syntax) const;
    CtvString GetFileName() const;  // name and extension, portable
    // Rebuild the path with one part replaced, keeping type and creator (the kind is found again).
    void SetVolume(const CtvString& volume, int syntax);
    void SetDirectory(const CtvString& dir, int syntax);
    void SetFileName(const CtvString& name);

    int GetKind() const { return m_kind; }
    int GetCreator() const { return m_creator; }
    void SetType(int code) { m_type = code; }  // the kind stays as it was
    // kCodeNone on a file means the process's default creator.
    void SetCreator(int code);
    static void SetDefaultCreator(int code);

private:
    void Build(const CtvString& path, bool portable, int type, int creator);
    int FindKind() const;

    friend CtvPath MakeAbsolute(const CtvPath& base, const CtvPath& rel);
    friend CtvPath MakeRelative(const CtvPath& path, const CtvString& base);

    CtvString m_path;  // portable form
    int m_type = kCodeNone;
    int m_kind = kCodeNone;
    int m_creator = kCodeNone;
};

// `rel` resolved against `base`; either one alone when the other is empty or "./".
CtvPath MakeAbsolute(const CtvPath& base, const CtvPath& rel);
// `path` relative to the portable path `base`: a folder path against `base` taken as a folder, a
// file path against the folder of `base`. A copy of `path` when either is empty.
CtvPath MakeRelative(const CtvPath& path, const CtvString& base);

// 'C:\dir\file.tif' <-> '/C:/dir/file.tif'; '\\srv\pub\a.tif' <-> '/pub|srv/a.tif';
// '\\???\HOLIDAY\img\a.tif' <-> '/HOLIDAY/img/a.tif'; 'a&b%|.txt' <-> 'a%26b%25%40.txt'.
CtvString ToPortablePath(const CtvString& native, bool isDir);
CtvString ToNativePath(const CtvString& portable);
// A drive letter and ":", or two leading backslashes.
bool IsNativeAbsolute(const CtvString& path);

// Creates every missing folder along a native path. False when a level exists as a file or
// cannot be created; the levels made before stay.
bool CreateDirectoryPath(const CtvString& nativePath);
