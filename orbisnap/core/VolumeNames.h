// Volume names of native paths.
//
// A path kept in a project must still lead to its file when its volume is reached under another
// drive letter: a network share mapped to another letter, a CD-ROM in another drive. Such volumes
// are therefore also named by what identifies them: a share by its universal name
// ('\\server\share\'), a CD-ROM by its label ('\\???\LABEL\', the server name "???" being
// reserved for labels). These forms live only in the path algorithms; ResolveVolume turns them
// back into drive paths before they reach the file system.
#pragma once

#include "CtvString.h"

// Path syntaxes: the portable form of CtvPath (separator "/") and the native form ("\").
constexpr int kNativeSyntax = 0;
constexpr int kPortableSyntax = 1;

// Splits like SplitPath, with a universal name or label form taken whole as the volume, then
// normalises the parts: '\\srv\pub\img\a.tif' gives '\\srv\pub\', 'img\', 'a', '.tif'.
void SplitNativePath(const CtvString& path, CtvString& volume, CtvString& dir, CtvString& name, CtvString& ext);
// Makes volume + dir + name + ext a well-formed path in `syntax` (kPortableSyntax, any other value
// native): the volume and a non-empty directory end with the separator, the directory does not
// begin with one, a non-empty extension begins with ".". 'C:' and '\a' become 'C:\' and 'a\'.
void NormalizePathParts(int syntax, CtvString& volume, CtvString& dir, CtvString& name, CtvString& ext);

// A drive-letter path on a network drive in universal-name form; any other path unchanged.
CtvString GetUniversalPath(const CtvString& path);
// A drive-letter path on a non-removable drive whose volume has a label in label form; any other
// path unchanged.
CtvString GetVolumeLabelPath(const CtvString& path);
// A universal-name or label-form path as a drive-letter path, when a drive of this machine holds
// that volume; any other path unchanged.
CtvString ResolveVolume(const CtvString& path);
