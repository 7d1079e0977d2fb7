// The wizard's persistent settings: named values of one registry key under HKEY_LOCAL_MACHINE,
// "Software\Tarvell\<application name>\<major.minor>", so each version of the program keeps its own.
// Every helper opens the key, does one operation and closes it again; a read that fails for any
// reason answers its default and a write that fails is dropped, so the wizard always runs.
#pragma once

#include "win/WinTypes.h"

class CtvString;

// The names of the values, shared by every part of the wizard.
namespace RegistryValue {
inline constexpr char kPreviousImagePath[] = "Previous Image Path";  // string
inline constexpr char kRotatePanorama[] = "Rotate Panorama";  // boolean
inline constexpr char kFlipPanorama[] = "Flip Panorama";  // boolean
inline constexpr char kDefaultFocal[] = "Default Focal";  // double, millimetres
inline constexpr char kRenderHeight[] = "Render Height";  // DWORD, pixels
inline constexpr char kHighDefinition[] = "High Definition";  // boolean
inline constexpr char kHighDefinitionHeight[] = "High Definition Height";  // DWORD, pixels
inline constexpr char kProjectType[] = "Project Type";  // DWORD
inline constexpr char kAutoCrop[] = "Auto Crop";  // boolean
inline constexpr char kJpegQuality[] = "JPEG Quality";  // DWORD, 0-100
inline constexpr char kOutputDirectory[] = "Output Directory";  // string
inline constexpr char kPublishUrl[] = "Publish URL";  // string, read only
inline constexpr char kLanguage[] = "Language";  // string, read only
inline constexpr char kLogin[] = "Login";  // string, read only
inline constexpr char kHelp[] = "Help";  // string, read only
inline constexpr char kRenderResolution[] = "Render Resolution";  // DWORD
inline constexpr char kBandwidth[] = "Bandwidth";  // DWORD, kbit/s
inline constexpr char kOutputHtml[] = "Output HTML";  // boolean: QuickTime output instead of JPEG
inline constexpr char kSampleId[] = "Sample Id";  // DWORD
}  // namespace RegistryValue

// Opens (creating it when missing, also for reading) the settings key of the running application;
// false when there is no application object or the key cannot be opened.
bool OpenSettingsKey(HKEY& key, bool forWriting);

// The stored value's first four bytes, whatever its type; the default when it is shorter.
int ReadRegistryDword(const CtvString& name, int defaultValue);
// The stored text; the default when it is longer than 2047 bytes.
CtvString ReadRegistryString(const CtvString& name, const CtvString& defaultValue);
// True only when the stored DWORD is exactly 1.
bool ReadRegistryBool(const CtvString& name, bool defaultValue);
// A number stored as text, read in the C locale whatever the user's.
double ReadRegistryDouble(const CtvString& name, double defaultValue);

void WriteRegistryDword(const CtvString& name, const int& value);
void WriteRegistryString(const CtvString& name, const CtvString& value);
void WriteRegistryBool(const CtvString& name, const bool& value);  // 1 or 0
// Stored as text with six significant digits ("%g" in the C locale: 35.5, 1.23457e+08).
void WriteRegistryDouble(const CtvString& name, const double& value);
void DeleteRegistryValue(const CtvString& name);
