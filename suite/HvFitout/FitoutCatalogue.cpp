/*
 * Reads the catalogue's index file and the pictures it names. Each query builds the index path
 * from the program's folder and reads the profile anew, so nothing is cached and edits show on the
 * next call. An empty path or name stands for something missing and is passed along until the
 * caller gets an empty answer. Pictures are loaded with a size limit and count only after their
 * headers pass the BMP checks.
 */
#include "FitoutCatalogue.h"

#include <cstdio>

#include "win/WinFile.h"
#include "win/WinProfile.h"

namespace hvfitout {
namespace {

constexpr uint32_t kBitmapFileHeaderBytes = 14;
constexpr uint32_t kSmallestInfoHeaderBytes = 12;  // the oldest BMP header
constexpr int32_t kMostEntries = 999;              // three digits in the section names

const char* GroupSection(CatalogueGroup group)
{
    switch (group) {
    case CatalogueGroup::Windows:
        return "Fenster";
    case CatalogueGroup::RoofWindows:
        return "Dachfenster";
    default:
        return "Tueren";
    }
}

char EntryLetter(CatalogueGroup group)
{
    return group == CatalogueGroup::Windows ? 'F' : group == CatalogueGroup::RoofWindows ? 'D' : 'T';
}

std::string ProfileString(const std::string& section, const char* key, const std::string& file)
{
    char value[1024];
    GetPrivateProfileStringA(section.c_str(), key, "", value, sizeof value, file.c_str());
    return value;
}

// Lowest byte first: the bytes 36 00 0C 00 in hex give 0x000C0036, which is 786486.
uint32_t LittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// A name of the catalogue as a path: names are relative to the catalogue folder.
std::string InCatalogue(const std::string& name)
{
    // An empty name must stay empty; with the folder put before it, an entry without files would
    // look filled to ReadCatalogueEntry.
    if (name.empty())
        return {};
    return CatalogueFolder() + "\\" + name;
}

}  // namespace

std::string ProgramFolder()
{
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    // The call returns 0 on failure and the buffer size when the path was cut, so a cut path is
    // refused too.
    if (length == 0 || length >= sizeof program)
        return {};
    std::string folder(program, length);
    const size_t slash = folder.find_last_of('\\');
    // Cuts from the last backslash on: C:\App\prog.exe becomes C:\App.
    folder.erase(slash == std::string::npos ? 0 : slash);
    return folder;
}

std::string CatalogueFolder()
{
    const std::string folder = ProgramFolder();
    return folder.empty() ? folder : folder + "\\Katalog";
}

std::string CatalogueIndexPath()
{
    const std::string folder = CatalogueFolder();
    return folder.empty() ? std::string() : folder + "\\Katalog.ini";
}

int32_t CatalogueCount(CatalogueGroup group)
{
    const std::string index = CatalogueIndexPath();
    if (index.empty())
        return 0;
    const int32_t count = static_cast<int32_t>(GetPrivateProfileIntA(GroupSection(group), "Anzahl", 0, index.c_str()));
    return count < 0 ? 0 : count > kMostEntries ? kMostEntries : count;
}

// Index 0 of the windows reads section F001. An index out of range leaves the entry untouched;
// otherwise it is overwritten, even when the result is false. An entry needs a model or a picture
// to count.
bool ReadCatalogueEntry(CatalogueGroup group, int32_t index, CatalogueEntry& entry)
{
    if (index < 0 || index >= CatalogueCount(group))
        return false;
    char section[16];
    std::snprintf(section, sizeof section, "%c%03d", EntryLetter(group), index + 1);
    const std::string file = CatalogueIndexPath();
    entry = {};
    entry.model = InCatalogue(ProfileString(section, "Modell", file));
    entry.picture = InCatalogue(ProfileString(section, "Bild", file));
    entry.defaults = InCatalogue(ProfileString(section, "Standard", file));
    entry.extra = GetPrivateProfileIntA(section, "Extra", 0, file.c_str()) != 0;
    entry.pictureOffset = static_cast<int32_t>(GetPrivateProfileIntA(section, "BildOffset", -1, file.c_str()));
    return !entry.model.empty() || !entry.picture.empty();
}

// Kind 2 reads section Texturen2. A key missing within the count gives an empty name, so the later
// names keep their positions.
std::vector<std::string> CatalogueTextures(int32_t kind)
{
    std::vector<std::string> names;
    const std::string file = CatalogueIndexPath();
    if (file.empty())
        return names;
    const std::string section = "Texturen" + std::to_string(kind);
    const int32_t count = static_cast<int32_t>(GetPrivateProfileIntA(section.c_str(), "Anzahl", 0, file.c_str()));
    for (int32_t i = 1; i <= count && i <= kMostEntries; ++i)
        names.push_back(ProfileString(section, ("Textur" + std::to_string(i)).c_str(), file));
    return names;
}

uint32_t CheckedBitmapSize(const uint8_t* bytes, size_t available)
{
    if (!bytes || available < kBitmapFileHeaderBytes + kSmallestInfoHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M')
        return 0;
    const uint32_t size = LittleEndian32(bytes + 2);
    const uint32_t pixels = LittleEndian32(bytes + 10);
    const uint32_t header = LittleEndian32(bytes + kBitmapFileHeaderBytes);
    if (size > available || size < kBitmapFileHeaderBytes + kSmallestInfoHeaderBytes)
        return 0;
    // The size is known to be at least 26 here, so the subtraction cannot wrap, and the header
    // bound keeps the sum below from overflowing. With size 1078 and header 40, the pixel offset
    // must lie from 54 to 1078.
    if (header < kSmallestInfoHeaderBytes || header > size - kBitmapFileHeaderBytes || pixels > size ||
        pixels < kBitmapFileHeaderBytes + header)
        return 0;
    return size;
}

namespace {

// Returns at most the given number of bytes from the offset on. The last chunk may overshoot the
// limit and is trimmed afterwards. A file that cannot be opened or positioned gives no bytes.
std::vector<uint8_t> ReadFileFrom(const std::string& windowsPath, int64_t offset, size_t most)
{
    std::vector<uint8_t> bytes;
    win::UniqueFile file(windowsPath.empty() ? nullptr : win::OpenStdioFile(windowsPath.c_str(), "rb"));
    if (!file || offset < 0 || std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
        return bytes;
    uint8_t chunk[65536];
    size_t got;
    while (bytes.size() < most && (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > most)
        bytes.resize(most);
    return bytes;
}

constexpr size_t kLargestPicture = 64u << 20;  // catalogue pictures are small; this bounds a bad file

}  // namespace

std::vector<uint8_t> ReadBitmapFile(const std::string& windowsPath)
{
    // One byte more than the limit is asked for, so that a file that is too large shows itself
    // instead of passing as cut.
    std::vector<uint8_t> bytes = ReadFileFrom(windowsPath, 0, kLargestPicture + 1);
    // The size field must equal the file length, so trailing bytes are refused. A missing file
    // compares 0 with 0 and comes back empty as well.
    if (bytes.size() > kLargestPicture || CheckedBitmapSize(bytes.data(), bytes.size()) != bytes.size())
        bytes.clear();
    return bytes;
}

bool BitmapEmbeddedAt(const std::string& windowsPath, int64_t offset)
{
    const std::vector<uint8_t> bytes = ReadFileFrom(windowsPath, offset, kLargestPicture);
    // Bytes after the image are allowed here, since the model file may go on behind it.
    return CheckedBitmapSize(bytes.data(), bytes.size()) != 0;
}

}  // namespace hvfitout
