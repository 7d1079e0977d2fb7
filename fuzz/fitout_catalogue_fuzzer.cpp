// The fixed-element catalogue of HvFitout: an index and the file it points at (a window picture
// and a door model at once). Input: a 4-byte little-endian length n, n bytes of index INI, then
// the bytes of "pic.bmp". Every picture handed out must be a bitmap that fits its file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzInput.h"
#include "HvFitout/HvFitoutTest.h"
#include "win/WinFile.h"

namespace {

// Cuts the input into an index and a picture, writes both into a Katalog folder under the work
// folder and points the program path there, so that the catalogue calls look them up on disk. Each
// index from -1 to 3 is then put through the picture, door, texture and window calls, and what
// they hand out is compared with the picture bytes still in memory. The files must be written
// before the first catalogue call.
void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

uint32_t LittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    // The length field is capped at what follows it, which keeps both parts inside the input. With
    // 10 bytes and a field of 100, the index gets 6 bytes and the picture none.
    const size_t indexBytes = std::min<size_t>(LittleEndian32(data), size - 4);
    const std::string folder = fuzz::WorkFolder() + "/Katalog";
    // A static initialiser runs once per process, so the shell is started for the first input
    // only; later inputs overwrite the two files.
    static const bool made = [&] {
        std::string command = "mkdir -p '" + folder + "'";
        return std::system(command.c_str()) == 0;
    }();
    fuzz::Require(made, "no catalogue folder");
    WriteFile(folder + "/Katalog.ini", data + 4, indexBytes);
    const uint8_t* picture = data + 4 + indexBytes;
    const size_t pictureBytes = size - 4 - indexBytes;
    WriteFile(folder + "/pic.bmp", picture, pictureBytes);
    win::SetProgramPathOverride(fuzz::WorkFolder() + "/Halvo.exe");

    for (int32_t index = -1; index < 4; ++index) {
        void* image = nullptr;
        // The second call is made only when the first returns zero, so image belongs to whichever
        // call succeeded.
        if (FensterFestHoleBitmapData(index, &image) || DachFensterFestHoleBitmapData(index, &image)) {
            fuzz::Require(image != nullptr, "a picture was promised but not handed out");
            const auto* bytes = static_cast<const uint8_t*>(image);
            fuzz::Require(bytes[0] == 'B' && bytes[1] == 'M', "a picture that is no bitmap was handed out");
            fuzz::Require(LittleEndian32(bytes + 2) <= pictureBytes, "a picture larger than its file");
        }
        const char* file = nullptr;
        int32_t offset = -1;
        if (TuerFestHoleBitmapData(index, &file, &offset)) {
            // The sign is tested before the cast, since a negative offset would turn into a huge
            // size_t.
            fuzz::Require(file && offset >= 0 && size_t(offset) + 26 <= pictureBytes,
                          "a door picture outside its model file");
            fuzz::Require(picture[offset] == 'B' && picture[offset + 1] == 'M', "a door picture that is no bitmap");
        }
        FensterFestIsIndexExtra(index);
        char** names = nullptr;
        int32_t count = 0;
        if (FensterKonstHoleTextures(index, &names, &count))
            fuzz::Require(count > 0 && names && names[count - 1], "a texture list without its names");
        FENSTERALLG* window = HvFitoutTest_TakeFromCatalogue(index & 1, index);
        FensterLoesche(&window);
    }
    FensterFreeAll();
    HvFitoutTest_ClearLog();
    return 0;
}
