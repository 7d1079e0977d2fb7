/*
 * Maps a file's extension to a four-character code through one table that the whole process
 * shares. The table is filled on first use; AddFileKind then adds or replaces an entry, and later
 * FindFileKind calls see the change.
 */
#include "FileKinds.h"

#include <map>

namespace {

// Ordered by extension, so that the first match without regard to case is always the same one.
std::map<CtvString, int>& FileKindTable()
{
    static std::map<CtvString, int> table = {
        {"", kCodeFolder},
        {".", kCodeFolder},
        {".tif", MakeFourCharCode("TIFF")},
        {".tiff", MakeFourCharCode("TIFF")},
        {".bmp", MakeFourCharCode(".BMP")},
        {".jpg", MakeFourCharCode("JPEG")},
        {".jpeg", MakeFourCharCode("JPEG")},
        {".png", MakeFourCharCode("PNG ")},
        {".tga", MakeFourCharCode("TPIC")},
        {".tvs", MakeFourCharCode("TVSP")},
        {".lens", MakeFourCharCode("LENS")},
        {".gif", MakeFourCharCode("GIFf")},
        {".sgi", MakeFourCharCode(".SGI")},
        {".dxf", MakeFourCharCode(".DXF")},
        {".dwg", MakeFourCharCode(".DWG")},
        {".obj", MakeFourCharCode("WOBJ")},
        {".wrl", MakeFourCharCode("VRML")},
        {".iff", MakeFourCharCode("ILBM")},
        {".ma", MakeFourCharCode("MA  ")},
        {".atl", MakeFourCharCode(".ATL")},
        {".tvt", MakeFourCharCode("TVST")},
        {".tvw", MakeFourCharCode("TVSW")},
        {".tvi", MakeFourCharCode("TVIM")},
        {".tvml", MakeFourCharCode("TVML")},
        {".tvio", MakeFourCharCode("TVIO")},
        {".cam", MakeFourCharCode("TVCA")},
        {".dir", MakeFourCharCode("MV85")},
        {".w3d", MakeFourCharCode("SW3D")},
        {".ini", MakeFourCharCode("pref")},
        {".txt", MakeFourCharCode("TEXT")},
        {".sit", MakeFourCharCode("SIT!")},
    };
    return table;
}

}  // namespace

void AddFileKind(CtvString ext, int code)
{
    // An empty ext reads as 0 here and so becomes ".", the folder entry.
    if (ext.GetAt(0) != u'.')
        ext = CtvString(u".") + ext;
    // Keys differ by case: adding "TIF" makes a new entry ".TIF", which sorts before ".tif" and so
    // wins every later lookup.
    FileKindTable()[ext] = code;
}

// Scans the whole table because its order is case-sensitive and a keyed lookup would miss ".JPG".
// No dot is added here: "jpg" gives kCodeNone.
int FindFileKind(const CtvString& ext)
{
    for (const auto& [extension, code] : FileKindTable())
        if (extension.EqualsNoCase(ext))
            return code;
    return kCodeNone;
}
