/*
 * Translates native paths between their drive-letter form and forms that name the volume by share
 * or label. The two outward conversions split a path into drive root and rest, ask the system
 * about the root and put its answer before the rest. ResolveVolume works backwards by trial: it
 * runs those conversions on the root of each listed drive and compares, so the text they build and
 * the text it looks for must stay in step. A query that fails yields the input path, not an error.
 * Nothing is cached between calls.
 */
#include "VolumeNames.h"

#include <string>

#include "Paths.h"
#include "win/WinError.h"
#include "win/WinVolume.h"

namespace {

constexpr char16_t kLabelServerPrefix[] = u"\\\\???\\";  // '\\???\', followed by the label
// Ample: 26 roots such as 'C:\' take 4 bytes each with their terminator, 105 with the final one.
constexpr DWORD kDriveListBytes = 1000;

bool VolumeNamesIsLetter(char16_t unit) { return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'); }

bool StartsWithDrive(const CtvString& path) { return path.GetLength() >= 2 && VolumeNamesIsLetter(path.GetAt(0)) && path.GetAt(1) == u':'; }

bool StartsWithTwoBackslashes(const CtvString& text)
{
    return text.GetLength() >= 2 && text.GetAt(0) == u'\\' && text.GetAt(1) == u'\\';
}

// The parts of a drive-letter path when its drive may be queried: not for other paths, and not
// for removable drives, so that no floppy is ever spun up.
bool SplitQueryableDrivePath(const CtvString& path, CtvString& volume, CtvString& rest)
{
    if (!StartsWithDrive(path))
        return false;
    CtvString dir, name, ext;
    // The volume comes back as a root, 'C:' as 'C:\', which is the spelling the system's volume
    // queries expect.
    SplitNativePath(path, volume, dir, name, ext);
    if (GetDriveTypeA(volume.ToStdString().c_str()) == DRIVE_REMOVABLE)
        return false;
    // Has no leading separator, so callers can append it to a volume that ends in one.
    rest = dir + name + ext;
    return true;
}

}  // namespace

void NormalizePathParts(int syntax, CtvString& volume, CtvString& dir, CtvString& /*name: left alone*/, CtvString& ext)
{
    // In portable syntax a backslash is an ordinary character and does not count as a separator.
    const char16_t separator = syntax == kPortableSyntax ? u'/' : u'\\';
    // Native paths may be written with either separator.
    auto isSeparator = [&](char16_t unit) { return unit == separator || (syntax != kPortableSyntax && unit == u'/'); };
    if (!volume.IsEmpty() && !isSeparator(volume.GetAt(volume.GetLength() - 1)))
        volume += separator;
    if (!dir.IsEmpty()) {
        if (isSeparator(dir.GetAt(0)))
            dir.Delete(0, 1);
        // A directory that was only its separator is the volume's root: nothing is left of it.
        if (!dir.IsEmpty() && !isSeparator(dir.GetAt(dir.GetLength() - 1)))
            dir += separator;
    }
    if (!ext.IsEmpty() && ext.GetAt(0) != u'.')
        ext = CtvString(u".") + ext;
}

void SplitNativePath(const CtvString& path, CtvString& volume, CtvString& dir, CtvString& name, CtvString& ext)
{
    SplitPath(path, volume, dir, name, ext);
    // SplitPath knows only drive letters, so a share arrives at the front of the directory:
    // '\\srv\pub\img\' is cut after its fourth backslash into '\\srv\pub\' and 'img\'.
    if (volume.IsEmpty() && StartsWithTwoBackslashes(dir)) {
        const int serverEnd = dir.Find(u"\\", 2);
        const int shareEnd = serverEnd >= 0 ? dir.Find(u"\\", serverEnd + 1) : -1;
        if (shareEnd >= 0) {
            volume = dir.Left(shareEnd + 1);
            dir = dir.Mid(shareEnd + 1, -1);
        } else {
            volume = dir;
            dir.Empty();
        }
    }
    NormalizePathParts(kNativeSyntax, volume, dir, name, ext);
}

CtvString GetUniversalPath(const CtvString& path)
{
    CtvString volume, rest;
    if (!SplitQueryableDrivePath(path, volume, rest))
        return path;
    // The system writes the structure and the text it points to into this one buffer, hence the
    // alignment and the spare room.
    alignas(UNIVERSAL_NAME_INFOA) char buffer[1000];
    DWORD size = sizeof buffer;
    if (WNetGetUniversalNameA(volume.ToStdString().c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer, &size) != NO_ERROR)
        return path;
    const char* universal = reinterpret_cast<const UNIVERSAL_NAME_INFOA*>(buffer)->lpUniversalName;
    if (!universal || !*universal)
        return path;
    return CtvString(universal) + rest;  // the name of a volume root ends in its backslash
}

CtvString GetVolumeLabelPath(const CtvString& path)
{
    CtvString volume, rest;
    if (!SplitQueryableDrivePath(path, volume, rest))
        return path;
    char label[256];
    // An empty drive must fail quietly, not ask the user to insert a disc.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL known = GetVolumeInformationA(volume.ToStdString().c_str(), label, sizeof label, nullptr, nullptr,
                                             nullptr, nullptr, 0);
    // The mode belongs to the whole process, so it is restored before either return.
    SetErrorMode(previousMode);
    if (!known || !*label)
        return path;
    CtvString result = CtvString(kLabelServerPrefix) + CtvString(label);
    if (!rest.IsEmpty())
        result += CtvString(kNativeSeparator) + rest;
    return result;
}

CtvString ResolveVolume(const CtvString& path)
{
    if (!StartsWithTwoBackslashes(path))
        return path;
    const int serverEnd = path.Find(u"\\", 2);
    // For '\\srv\pub\img' serverEnd is 5 and shareEnd 9, giving 'srv' and 'pub'; a count of -1
    // takes everything to the end.
    const CtvString server = path.Mid(2, serverEnd < 0 ? -1 : serverEnd - 2);
    CtvString share;
    if (serverEnd >= 0) {
        const int shareEnd = path.Find(u"\\", serverEnd + 1);
        share = path.Mid(serverEnd + 1, shareEnd < 0 ? -1 : shareEnd - serverEnd - 1);
    }

    char drives[kDriveListBytes];
    const DWORD length = GetLogicalDriveStringsA(sizeof drives, drives);
    // A result as large as the buffer or larger is the size needed, and the list was not written.
    if (length == 0 || length >= sizeof drives)
        return path;
    const bool byLabel = server == u"???";
    const CtvString wanted = byLabel ? CtvString(kLabelServerPrefix) + share
                                     : CtvString(u"\\\\") + server + kNativeSeparator + share + kNativeSeparator;
    // Roots lie one after another, each ending in a null; an empty one closes the list.
    for (const char* root = drives; *root; root += std::char_traits<char>::length(root) + 1) {
        const CtvString drive(root);
        // A drive without such a name comes back as 'C:\' and cannot match, since the wanted text
        // begins with two backslashes.
        if (byLabel ? GetVolumeLabelPath(drive).EqualsNoCase(wanted) : GetUniversalPath(drive).EqualsNoCase(wanted))
            return ReplaceText(path, byLabel ? wanted + kNativeSeparator : wanted, drive, false);
    }
    return path;
}
