/*
 * Keeps a file or folder path as one portable text and converts it to and from the native Windows
 * form. The constructors all end in Build, which normalizes the text and then settles the kind,
 * the trailing slash and the creator, in that order. Queries turn m_path back into native text,
 * and those that ask the file system also resolve its volume first. The part setters split the
 * path, replace one part and build a new object from the result. The free functions at the end
 * combine two paths or create folders on disk.
 */
#include "CtvPath.h"

#include "Paths.h"
#include "detail/RelativePaths.h"
#include "VolumeNames.h"
#include "win/WinFile.h"
#include "win/WinVolume.h"

namespace {

int g_defaultCreator = kCodeNone;  // set once at start by SetDefaultCreator

constexpr char16_t kLabelServer[] = u"???";

bool IsLetter(char16_t unit) { return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'); }

bool EndsWith(const CtvString& text, char16_t unit) { return !text.IsEmpty() && text.GetAt(text.GetLength() - 1) == unit; }

bool StartsWith(const CtvString& text, const CtvString& prefix) { return text.Find(prefix, 0) == 0; }

CtvString ReplacePrefix(const CtvString& text, const CtvString& prefix, const CtvString& replacement)
{
    return StartsWith(text, prefix) ? replacement + text.Mid(prefix.GetLength(), -1) : text;
}

// '%' is escaped first, so that the '%' signs written by the later steps are not escaped again.
// Afterwards a '|' in the text can only be the separator that ToPortablePath adds.
CtvString EscapeName(const CtvString& text)
{
    return ReplaceText(ReplaceText(ReplaceText(text, u"%", u"%25", true), u"|", u"%40", true), u"&", u"%26", true);
}

// Undoes the steps of EscapeName in reverse order. The name 'a%26b' is stored as 'a%2526b';
// undoing '%25' first would give 'a%26b' and then, wrongly, 'a&b'.
CtvString UnescapeName(const CtvString& text)
{
    return ReplaceText(ReplaceText(ReplaceText(text, u"%26", u"&", true), u"%40", u"|", true), u"%25", u"%", true);
}

CtvString ToPortableFolder(const CtvString& native) { return ToPortablePath(native, true); }

// The text the file-status call is asked about: a folder's trailing backslash dropped, except on
// a root such as 'C:\'.
std::string QueryText(const CtvString& native)
{
    CtvString text = native;
    if (text.GetLength() > 3 && EndsWith(text, u'\\'))
        text.Truncate(text.GetLength() - 1);
    return text.ToStdString();
}

// An empty text gives the same value as a failed call, so callers need one test for both.
DWORD AttributesOf(const CtvString& native)
{
    const std::string text = QueryText(native);
    return text.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(text.c_str());
}

bool IsExistingFolder(const CtvString& native)
{
    // The first test is needed because INVALID_FILE_ATTRIBUTES has every bit set, the directory
    // bit included.
    const DWORD attributes = AttributesOf(native);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The server and share of a text that begins with two backslashes; each may be empty.
void SplitServerAndShare(const CtvString& text, CtvString& server, CtvString& share)
{
    // The search starts behind the two leading backslashes. In '\\srv\data\x' the server ends at 5
    // and the share at 10, which gives 'srv' and 'data'.
    const int serverEnd = text.Find(u"\\", 2);
    server = text.Mid(2, serverEnd < 0 ? -1 : serverEnd - 2);
    share.Empty();
    if (serverEnd >= 0) {
        const int shareEnd = text.Find(u"\\", serverEnd + 1);
        share = text.Mid(serverEnd + 1, shareEnd < 0 ? -1 : shareEnd - serverEnd - 1);
    }
}

}  // namespace

CtvString ToPortablePath(const CtvString& native, bool isDir)
{
    if (native.IsEmpty())
        return CtvString();
    // Has to be asked before the rewriting below, which removes the two leading backslashes of a
    // share path.
    const bool absolute = IsNativeAbsolute(native);
    CtvString text = EscapeName(native);
    if (text.GetLength() >= 2 && text.GetAt(0) == u'\\' && text.GetAt(1) == u'\\') {
        CtvString server, share;
        SplitServerAndShare(text, server, share);
        if (server != kLabelServer)
            text = ReplacePrefix(text, CtvString(u"\\\\") + server + u"\\" + share, share + u"|" + server);
        else
            text = ReplacePrefix(text, CtvString(u"\\\\???\\") + share, share);
    }
    text = ReplaceChar(text, u'\\', u'/');
    if (absolute)
        text = CtvString(u"/") + text;
    if (isDir && !EndsWith(text, u'/'))
        text += u'/';
    return text;
}

CtvString ToNativePath(const CtvString& portable)
{
    if (portable.IsEmpty())
        return CtvString();
    const bool absolute = portable.GetAt(0) == u'/';
    CtvString text = absolute ? portable.Mid(1, -1) : portable;
    const bool drive = text.GetLength() >= 2 && IsLetter(text.GetAt(0)) && text.GetAt(1) == u':';
    text = ReplaceChar(text, u'/', u'\\');
    const int bar = text.Find(u"|", 0);
    if (bar >= 0) {
        const CtvString share = text.Left(bar);
        const int serverEnd = text.Find(u"\\", bar + 1);
        const CtvString server = text.Mid(bar + 1, serverEnd < 0 ? -1 : serverEnd - bar - 1);
        text = ReplacePrefix(text, share + u"|" + server, CtvString(u"\\\\") + server + u"\\" + share);
    } else if (absolute && !drive && !StartsWith(text, u"\\\\")) {
        const int end = text.Find(u"\\", 0);
        const CtvString label = end < 0 ? text : text.Left(end);
        if (!label.IsEmpty())  // '/' alone names no volume
            text = ReplacePrefix(text, label, CtvString(u"\\\\???\\") + label);
    }
    // Unescaping comes last, so that an escaped '|' inside a name is not taken for the share
    // separator above.
    return UnescapeName(text);
}

bool IsNativeAbsolute(const CtvString& path)
{
    return path.GetLength() >= 2 &&
           ((IsLetter(path.GetAt(0)) && path.GetAt(1) == u':') || (path.GetAt(0) == u'\\' && path.GetAt(1) == u'\\'));
}

CtvPath::CtvPath() { Build(CtvString(), false, kCodeNone, kCodeNone); }

CtvPath::CtvPath(const CtvString& path, bool portable, int type, int creator) { Build(path, portable, type, creator); }

CtvPath::CtvPath(const CtvString& path, int type, int creator, bool portable) { Build(path, portable, type, creator); }

CtvPath::CtvPath(CtvString volume, CtvString dir, CtvString name, int syntax, int type, int creator)
{
    // The name already holds its extension, so ext starts empty and is not part of the joined
    // path.
    CtvString ext;
    NormalizePathParts(syntax, volume, dir, name, ext);
    Build(volume + dir + name, syntax == kPortableSyntax, type, creator);
}

void CtvPath::Build(const CtvString& path, bool portable, int type, int creator)
{
    // Portable input makes a round trip through the native form, so both syntaxes are escaped and
    // laid out by the same code. FindKind reads m_path and m_type, and SetCreator asks whether the
    // path is a folder, so the order of these steps matters.
    m_path = ToPortablePath(portable ? ToNativePath(path) : path, false);
    m_type = type;
    m_kind = FindKind();
    if (m_kind != kCodeFolder) {
        if (EndsWith(m_path, u'/'))
            m_path.Truncate(m_path.GetLength() - 1);
    } else if (!m_path.IsEmpty() && !EndsWith(m_path, u'/')) {
        // The empty path stays empty: it is the current folder, not the root.
        m_path += u'/';
    }
    // './a' and '././a' are both stored as 'a', while './' itself is kept.
    while (StartsWith(m_path, u"./") && m_path != u"./")
        m_path.Delete(0, 2);
    SetCreator(creator);
}

// An explicit type wins without a look at the disk. Otherwise an existing folder or a trailing
// slash makes a folder, and only then does the extension decide. The kind of an untyped path can
// therefore depend on what was on disk when it was built.
int CtvPath::FindKind() const
{
    if (m_type != kCodeNone)
        return m_type;
    if (IsExistingFolder(GetNativePath()) || EndsWith(m_path, u'/'))
        return kCodeFolder;
    CtvString drive, dir, name, ext;
    SplitPath(m_path, drive, dir, name, ext);
    return FindFileKind(ext);
}

// A file without a creator takes the default in force at this moment; a later SetDefaultCreator
// does not reach paths already built. A folder gets no default.
void CtvPath::SetCreator(int code)
{
    m_creator = (code == kCodeNone && !IsDirectory()) ? g_defaultCreator : code;
}

void CtvPath::SetDefaultCreator(int code) { g_defaultCreator = code; }

CtvString CtvPath::GetNativePath() const { return ResolveVolume(ToNativePath(m_path)); }

// The drive letter of a network share or a CD can differ between machines, so these two are
// rewritten by share or label. Other drive types keep their path.
CtvString CtvPath::GetVolumeIndependentPath() const
{
    CtvString native = ToNativePath(m_path);
    switch (GetDriveTypeA(GetVolume(kNativeSyntax).ToStdString().c_str())) {
    case DRIVE_REMOTE: native = GetUniversalPath(native); break;
    case DRIVE_CDROM: native = GetVolumeLabelPath(native); break;
    default: break;
    }
    return ToPortablePath(native, IsDirectory());
}

bool CtvPath::IsVolumeRoot() const
{
    return IsDirectory() && *this == CtvPath(GetVolume(kPortableSyntax), true);
}

bool CtvPath::Exists() const
{
    // The empty path does not count as existing, although it stands for the current folder.
    return !m_path.IsEmpty() && AttributesOf(GetNativePath()) != INVALID_FILE_ATTRIBUTES;
}

FILE* CtvPath::Open(const char* mode) const
{
    const std::string native = GetNativePath().ToStdString();
    return native.empty() ? nullptr : win::OpenStdioFile(native.c_str(), mode);
}

// Compares absolute native paths without regard to case, so 'C:\A' equals 'c:\a'. Type and creator
// are not compared.
bool CtvPath::operator==(const CtvPath& other) const
{
    return GetAbsolute().GetNativePath().EqualsNoCase(other.GetAbsolute().GetNativePath());
}

// When no full path can be found the path comes back unchanged, so the result may still be
// relative. A newly built result has its kind and creator determined afresh, not copied.
CtvPath CtvPath::GetAbsolute() const
{
    CtvString full;
    if (IsAbsolute() || !GetFullPath(GetNativePath(), full))
        return *this;
    return CtvPath(full, false, kCodeNone, kCodeNone);
}

CtvPath CtvPath::GetParent() const
{
    if (m_path.IsEmpty())
        return CtvPath(u"../", true, kCodeFolder, kCodeNone);
    // A root is its own parent, so a loop that climbs has to stop here by itself.
    if (IsVolumeRoot())
        return *this;
    // Dropping the '..' would lead back down to the current folder, so going up adds a step: '../'
    // becomes '../../'.
    if (m_path.GetLength() >= 3 && m_path.Right(3) == u"../")
        return CtvPath(m_path + u"../", true, kCodeFolder, kCodeNone);
    if (m_path == u"./")
        return CtvPath(u"../", true, kCodeFolder, kCodeNone);
    // Only the last name goes, whatever its length: 'a/' has the current folder as its parent.
    // (Volume roots, which must keep their separator, were answered above.)
    CtvString text = m_path;
    if (text.GetLength() > 1 && EndsWith(text, u'/'))
        text.Truncate(text.GetLength() - 1);
    return CtvPath(GetDirectory(text), true, kCodeFolder, kCodeNone);
}

// Both syntaxes are split in native form. The portable split skips ResolveVolume and so keeps a
// share or label as written. ToNativePath has removed the escapes, which is why the portable parts
// are escaped again.
void CtvPath::SplitParts(CtvString& volume, CtvString& dir, CtvString& name, CtvString& ext, int syntax) const
{
    const bool portable = syntax == kPortableSyntax;
    SplitNativePath(portable ? ToNativePath(m_path) : GetNativePath(), volume, dir, name, ext);
    if (portable) {
        volume = ToPortablePath(volume, true);
        dir = ToPortablePath(dir, true);
        name = EscapeName(name);
        ext = EscapeName(ext);
    }
    NormalizePathParts(syntax, volume, dir, name, ext);
}

CtvString CtvPath::GetVolume(int syntax) const
{
    CtvString volume, dir, name, ext;
    SplitParts(volume, dir, name, ext, syntax);
    return volume;
}

CtvString CtvPath::GetDirectoryPart(int syntax) const
{
    CtvString volume, dir, name, ext;
    SplitParts(volume, dir, name, ext, syntax);
    return dir;
}

CtvString CtvPath::GetFileName() const
{
    CtvString volume, dir, name, ext;
    SplitParts(volume, dir, name, ext, kPortableSyntax);
    return name + ext;
}

// Passes on m_type, not m_kind, so a path without an explicit type has its kind determined again
// at the new place.
void CtvPath::SetVolume(const CtvString& volume, int syntax)
{
    CtvString oldVolume, dir, name, ext;
    SplitParts(oldVolume, dir, name, ext, syntax);
    *this = CtvPath(volume, dir, name + ext, syntax, m_type, m_creator);
}

void CtvPath::SetDirectory(const CtvString& dir, int syntax)
{
    CtvString volume, oldDir, name, ext;
    SplitParts(volume, oldDir, name, ext, syntax);
    *this = CtvPath(volume, dir, name + ext, syntax, m_type, m_creator);
}

// The new name replaces the old extension as well. It is read in portable syntax, so '%26' in it
// stands for '&'.
void CtvPath::SetFileName(const CtvString& name)
{
    CtvString volume, dir, oldName, ext;
    SplitParts(volume, dir, oldName, ext, kPortableSyntax);
    *this = CtvPath(volume, dir, name, kPortableSyntax, m_type, m_creator);
}

CtvPath MakeAbsolute(const CtvPath& base, const CtvPath& rel)
{
    if (base.m_path.IsEmpty() || base.m_path == u"./")
        return rel;
    if (rel.m_path.IsEmpty() || rel.m_path == u"./")
        return base;
    CtvString native;
    if (rel.IsDirectory()) {
        native = relative_paths::Resolve(rel.m_path, base.m_path, ToNativePath);
    } else {
        // Only the folder parts are resolved, and a file name at the end of the base is cut off.
        // The name is unescaped because the joined text is native, as the constructor below is
        // told.
        native = relative_paths::Resolve(GetDirectory(rel.m_path), GetDirectory(base.m_path), ToNativePath) +
                 UnescapeName(GetFileName(rel.m_path));
    }
    return CtvPath(native, false, rel.m_type, rel.m_creator);
}

// The base is a portable text. An empty base or path leaves the path as it is; type and creator
// are carried over in either case.
CtvPath MakeRelative(const CtvPath& path, const CtvString& base)
{
    if (base.IsEmpty() || path.m_path.IsEmpty())
        return path;
    const CtvString nativePath = ToNativePath(path.m_path);
    const CtvString nativeBase = ToNativePath(base);
    CtvString text;
    if (path.IsDirectory()) {
        text = relative_paths::Relate(nativePath, nativeBase, ToPortableFolder);
    } else {
        CtvString volume, dir, name, ext;
        SplitNativePath(nativePath, volume, dir, name, ext);
        CtvString baseVolume, baseDir, baseName, baseExt;
        SplitNativePath(nativeBase, baseVolume, baseDir, baseName, baseExt);
        // For a file only the folders are related, and its name is added afterwards, escaped
        // because the result is portable. A base without a trailing separator loses its last name
        // here.
        text = relative_paths::Relate(volume + dir, baseVolume + baseDir, ToPortableFolder) + EscapeName(name + ext);
    }
    return CtvPath(text, true, path.m_type, path.m_creator);
}

// CreateDirectoryA makes only the last folder of a path, so the levels are created one by one from
// the volume down. The first failure ends the work, and levels already made stay on disk.
bool CreateDirectoryPath(const CtvString& nativePath)
{
    // A share or label is turned into its drive first: only drive paths reach the file system.
    CtvString path = ResolveVolume(nativePath);
    // The closing separator lets the loop find the last name too: 'C:\a\b' gives the levels 'C:\',
    // 'C:\a\' and 'C:\a\b\'.
    if (!EndsWith(path, u'\\'))
        path += u'\\';
    CtvString volume, dir, name, ext;
    SplitNativePath(path, volume, dir, name, ext);
    // The levels begin with the volume's root; the separators inside a share name are no levels.
    for (int at = path.Find(u"\\", volume.IsEmpty() ? 0 : volume.GetLength() - 1); at >= 0; at = path.Find(u"\\", at + 1)) {
        const CtvString level = path.Left(at + 1);
        if (CtvPath(level, false).Exists()) {
            // A level ending in a separator always has the folder kind, so ask the file system
            // whether it is one: a file there must fail the whole path.
            if (!IsExistingFolder(level))
                return false;
            continue;
        }
        if (!CreateDirectoryA(level.ToStdString().c_str(), nullptr))
            return false;
    }
    return true;
}
