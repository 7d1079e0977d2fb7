/*
 * Represents one material in the explorer and moves its data between a parameter file, the
 * property page, the host and the disk. Construction reads the .ini beside the picture: its
 * "Material" section gives a name, and the section of that name holds the values. A database item
 * has no such file, so it stays without a material until SetDatabaseMaterial supplies name and
 * record. The settings page edits name, record and test texture in place, and SaveMaterial writes
 * them back. m_noMaterial, set at those two loading points, blocks dragging, opening and item
 * commands.
 */
#include "hvexpldb/CMatExplItem.h"

#include <cstdio>
#include <cstdlib>

#include "hvexpldb/CExplSheet.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMatSettingsPage.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "hvexpldb/MaterialPreviewSphere.h"
#include "win/WinFile.h"
#include "win/WinProfile.h"

namespace {

constexpr DWORD kMaterialValueSize = 256;
constexpr const char* kMaterialSection = "Material";

// The fallback comes back when the key or its section is missing. A key that is present with
// nothing after the equals sign gives an empty string instead, which is what the empty() tests in
// ReadMaterialIni look for. Longer values are cut to 255 characters.
std::string Profile(const std::string& section, const char* key, const char* fallback, const std::string& file)
{
    char value[kMaterialValueSize];
    GetPrivateProfileStringA(section.c_str(), key, fallback, value, kMaterialValueSize, file.c_str());
    return value;
}

// The leading decimal number of a text; trailing characters are ignored, no number is 0.
float LeadingNumber(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }

// "r,g,b": a text without two commas leaves the colour as it was.
void ReadColour(const std::string& text, float colour[3], double scale)
{
    // Both commas are found before anything is stored, so a short text cannot change half a
    // colour. In "102,102,102" they are at 3 and 7, parsing starts at 0, 4 and 8, and with a scale
    // of 255 each component becomes 0.4.
    const size_t first = text.find(',');
    const size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos)
        return;
    colour[0] = static_cast<float>(std::strtod(text.c_str(), nullptr) / scale);
    colour[1] = static_cast<float>(std::strtod(text.c_str() + first + 1, nullptr) / scale);
    colour[2] = static_cast<float>(std::strtod(text.c_str() + second + 1, nullptr) / scale);
}

bool MaterialFileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string FormatColour(const float colour[3])
{
    char text[128];
    std::snprintf(text, sizeof text, "%lg,%lg,%lg", static_cast<double>(colour[0]), static_cast<double>(colour[1]),
                  static_cast<double>(colour[2]));
    return text;
}

}  // namespace

CMatExplItem::CMatExplItem(const std::string& path) : CExplItem(path, 1)
{
    // A read that stops before kambient leaves no material, whatever it stored so far.
    m_noMaterial = !ReadMaterialIni() || m_material.IsZero();
}

int CMatExplItem::MaterialIniPath(std::string& path, int* database)
{
    if (path.size() <= 4)
        return 0;
    if (path[0] == '*') {
        // Written for a database id alone, so a caller that passes `database` has to set it to 0
        // beforehand.
        if (database)
            *database = 1;
        return 0;
    }
    const std::string ini = path.substr(0, path.size() - 4) + ".ini";
    if (!MaterialFileExists(ini))
        return 0;
    // `path` changes only once the file is known to exist: "C:\m\Gold.mat" becomes
    // "C:\m\Gold.ini", while a failing call leaves the caller's text as it was.
    path = ini;
    return 1;
}

std::string CMatExplItem::IniPath() const
{
    return m_path.size() > 4 ? m_path.substr(0, m_path.size() - 4) + ".ini" : std::string();
}

bool CMatExplItem::ReadMaterialIni()
{
    std::string ini = m_path;
    if (!MaterialIniPath(ini, nullptr))
        return false;
    const std::string name = Profile(kMaterialSection, "Name", "", ini);
    if (name.empty())
        return false;
    m_name = name;
    const std::string kdiffus = Profile(name, "kdiffus", "0.4", ini);
    if (kdiffus.empty())
        return false;
    // From here a blank optional key keeps the fresh record's own value, while a missing one takes
    // the fallback given in its call.
    m_material = MaterialRecord();
    m_material.kdiffus = LeadingNumber(kdiffus);
    const std::string kambient = Profile(name, "kambient", "0.4", ini);
    if (kambient.empty())
        return false;
    m_material.kambient = LeadingNumber(kambient);

    if (const std::string v = Profile(name, "kspiegel", "0.4", ini); !v.empty())
        m_material.kspiegel = LeadingNumber(v);
    if (const std::string v = Profile(name, "alpha", "0.4", ini); !v.empty())
        m_material.alpha = LeadingNumber(v);
    if (const std::string v = Profile(name, "Oe", "30.0", ini); !v.empty())
        m_material.SetExponent(LeadingNumber(v));
    // Decimal, matching the "%u" that SaveMaterial writes.
    if (const std::string v = Profile(name, "Bits", "", ini); !v.empty())
        m_material.flags = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
    // A missing RGBDiffus already yields 0.4 for each component, so RGBDiffus255 is consulted when
    // RGBDiffus is present but blank. Its fallback of 102 / 255 is the same 0.4.
    if (const std::string v = Profile(name, "RGBDiffus", "0.4,0.4,0.4", ini); !v.empty())
        ReadColour(v, m_material.diffuse, 1.0);
    else
        ReadColour(Profile(name, "RGBDiffus255", "102,102,102", ini), m_material.diffuse, 255.0);
    if (const std::string v = Profile(name, "RGBSpiegel", "0.5,0.5,0.5", ini); !v.empty())
        ReadColour(v, m_material.specular, 1.0);
    m_testTexture = Profile(name, "Testtextur", "", ini);
    return true;
}

int CMatExplItem::SaveMaterial(const std::string& iniPath)
{
    if (iniPath.empty())
        return 0;
    const char* file = iniPath.c_str();
    // A renamed material takes its parameters to the section of its new name.
    const std::string oldName = Profile(kMaterialSection, "Name", "", iniPath);
    // A null key deletes the whole section. This has to precede the writing below: section names
    // ignore case, so after a rename from "Gold" to "GOLD" a later deletion would remove the
    // values just stored.
    if (!oldName.empty() && oldName != m_name && !Profile(oldName, "kdiffus", "", iniPath).empty() &&
        !WritePrivateProfileStringA(oldName.c_str(), nullptr, nullptr, file))
        return 0;
    const MaterialRecord& m = m_material;
    const char* section = m_name.c_str();
    char bits[16];
    std::snprintf(bits, sizeof bits, "%u", m.flags & ~static_cast<uint32_t>(kMaterialTestTexture));
    const std::pair<const char*, std::string> values[] = {
        {"kdiffus", Format("%lg", m.kdiffus)},
        {"kambient", Format("%lg", m.kambient)},
        {"kspiegel", Format("%lg", m.kspiegel)},
        {"alpha", Format("%lg", m.alpha)},
        {"Oe", Format("%lg", m.oe)},
        {"Bits", bits},
        {"RGBDiffus", FormatColour(m.diffuse)},
        {"RGBSpiegel", FormatColour(m.specular)},
        {"Testtextur", m_testTexture},
    };
    if (!WritePrivateProfileStringA(kMaterialSection, "Name", section, file))
        return 0;
    for (const auto& [key, value] : values)
        if (!WritePrivateProfileStringA(section, key, value.c_str(), file))
            return 0;
    // Three nulls make Windows flush its cached copy of the profile; the result does not count
    // towards success.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
    return 1;
}

int CMatExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    std::string ini = m_path;
    if (!MaterialIniPath(ini, nullptr))
        return 0;
    // Thumbnails are made on the first request and reused afterwards. On a 0 result `large` and
    // `small` are not written; on success both must point to valid storage.
    if (!m_thumbnailsMade && !MakeThumbnails(m_path.c_str(), 0, nullptr, nullptr, nullptr))
        return 0;
    *large = m_large;
    *small = m_small;
    return 1;
}

std::string CMatExplItem::GetDisplayName()
{
    // The name taken from the path is kept in m_name, so a later SaveMaterial also uses it as the
    // section name.
    if (m_name.empty())
        m_name = FileNameOf(m_path, true);
    return m_name;
}

int CMatExplItem::BeginDrag(CListView*, int)
{
    const CatalogHostCallbacks* slots = HostSlots();
    if (m_noMaterial || !slots || !slots->materialDragStart)
        return 1;
    // The changes are made on a copy: the tag replaces the upper 16 bits of the flags, which the
    // item itself must keep.
    MaterialRecord offered = m_material;
    offered.flags = (offered.flags & ~static_cast<uint32_t>(kMaterialTestTexture) & 0xFFFFu) |
                    (MaterialRecord::kTag << 16);
    uint8_t bytes[MaterialRecord::kSize];
    offered.Write(bytes);
    // `bytes` lives on the stack, so the host has to take what it needs during the call. A result
    // of 0 means the host accepted the drag.
    return slots->materialDragStart(bytes) ? 0 : 1;
}

int CMatExplItem::CreatePreviewObject(void** object, float* values)
{
    if (!object || !values)
        return 0;
    MaterialRecord material = m_material;
    // The texture is used when the flag is set and a path is known. Otherwise the flag is cleared
    // in the copy alone, so the user's choice survives until a path is entered.
    const bool textured = (material.flags & kMaterialTestTexture) && !m_testTexture.empty();
    material.textureIndex = textured ? 1 : 0;
    if (!textured)
        material.flags &= ~static_cast<uint32_t>(kMaterialTestTexture);
    m_material.textureIndex = material.textureIndex;
    return MaterialPreviewSphere(reinterpret_cast<lmobjtyp**>(object), reinterpret_cast<lmobjextenttyp*>(values),
                                 material, PreviewFloorMaterial(), m_testTexture.c_str(), kPreviewSphereDepth, 0);
}

int CMatExplItem::PreparePreviewObject(void* scene)
{
    AttachSphereRaytracer(static_cast<lmiobjtyp*>(scene));
    return 1;
}

void CMatExplItem::Open()
{
    if ((ExploreApp().RuntimeFlags() & kRuntimeEditMaterials) && !m_noMaterial)
        ShowProperties(0, 0);
}

int CMatExplItem::ShowProperties(int startPage, int flags)
{
    // ShowProperties(1, 0) adds both pages and asks for the second, the description. With nonzero
    // `flags` the start index is 0, and a nonzero `startPage` then leaves the settings page out.
    CExplSheet sheet(ResourceText(61218).c_str(), nullptr, flags == 0 ? static_cast<UINT>(startPage) : 0);
    if (flags == 0 || startPage == 0)
        sheet.AddOwnedPage(new CMatSettingsPage(this, 1));
    AddDescriptionPage(sheet);
    return sheet.DoModal() == IDOK ? 1 : 0;
}

void CMatExplItem::SetDatabaseMaterial(const std::string& name, const MaterialRecord& record)
{
    m_name = name;
    m_material = record;
    // An all-zero record counts as no material, the same rule the constructor applies.
    m_noMaterial = m_material.IsZero();
}

int CMatExplItem::OnItemCommand(int command, CWnd* parent)
{
    if (!(ExploreApp().RuntimeFlags() & kRuntimeEditMaterials) || m_noMaterial)
        return 0;
    switch (command) {
    case -1: return TrackFileItemMenu(parent, kHelpMaterial, false) ? 1 : 0;
    case kHelpMaterial: ShowCommandHelp(kHelpMaterial); return 1;
    case kItemCommandOpen: ShowProperties(0, 0); return 1;
    case kItemCommandProperties: ShowProperties(1, 0); return 1;
    case kItemCommandDelete: DeleteMaterialFiles(parent); return 1;
    default: return 0;
    }
}

void CMatExplItem::DeleteMaterialFiles(CWnd* list)
{
    constexpr UINT kAskDelete = 61236, kCannotDelete = 61237;
    if (!AskYesNo(kAskDelete, GetDisplayName()))
        return;
    // The picture goes first; a parameter file left alone is no material and is not listed.
    const bool removed = DeleteFileA(m_path.c_str()) && DeleteFileA(IniPath().c_str());
    if (removed)
        MarkListForRefresh(list);
    else
        ShowErrorText(kCannotDelete);
}

std::string CMatExplItem::NewMaterialPath(const std::string& folder)
{
    // Both extensions are tested, so a stray .ini without its picture also blocks a number.
    // Nothing is created here; the number stays free until the caller writes a file.
    for (int i = 0; i <= 9999; ++i) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "Neu%04d", i);
        const std::string base = folder + stem;
        if (!MaterialFileExists(base + ".ini") && !MaterialFileExists(base + ".mat"))
            return base + ".mat";
    }
    return {};
}
