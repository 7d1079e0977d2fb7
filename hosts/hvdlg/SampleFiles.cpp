/*
 * Makes the files a run needs on disk: a one-colour bitmap built in memory, a writer that also
 * creates missing parent folders, and a copy of the installed "Standard" tree that says why when
 * it fails.
 */
#include "hvdlg_host/SampleFiles.h"

#include <filesystem>
#include <fstream>

namespace hvdlg_host {

std::vector<char> SolidBitmap(uint8_t red, uint8_t green, uint8_t blue)
{
    // Keep this a multiple of 4: BMP rows end on 4-byte boundaries, and the pixel loop writes no
    // padding.
    constexpr int kSize = 16;
    constexpr uint32_t kPixels = kSize * kSize * 3;  // rows of 48 bytes need no padding
    constexpr uint32_t kOffset = 14 + 40;
    std::vector<char> file;
    // Low byte first, as BMP wants on every machine: the file size 54 + 768 = 822 becomes 36 03 00
    // 00 in hex.
    auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    file.push_back('B');
    file.push_back('M');
    put(kOffset + kPixels, 4);
    put(0, 4);
    put(kOffset, 4);
    put(40, 4);
    put(kSize, 4);
    put(kSize, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(kPixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (uint32_t i = 0; i < kSize * kSize; ++i) {
        file.push_back(static_cast<char>(blue));
        file.push_back(static_cast<char>(green));
        file.push_back(static_cast<char>(red));
    }
    return file;
}

bool WriteSampleFile(const std::string& path, const std::vector<char>& data)
{
    std::error_code ignored;
    // A folder that cannot be made shows as a failed open below, so its error is dropped.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

bool WriteSampleFile(const std::string& path, const std::string& text)
{
    return WriteSampleFile(path, std::vector<char>(text.begin(), text.end()));
}

bool CopyInstalledFiles(const std::string& installed, const std::string& programFolder, std::string& error)
{
    namespace fs = std::filesystem;
    const fs::path from = fs::path(installed) / "Standard";
    std::error_code failure;
    if (!fs::is_directory(from, failure)) {
        error = "no folder " + from.string();
        return false;
    }
    // Files already there are replaced and others in the target stay; a copy that fails midway
    // leaves what it had copied.
    fs::copy(from, fs::path(programFolder) / "Standard",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, failure);
    if (failure) {
        error = "cannot copy " + from.string() + " to " + programFolder + ": " + failure.message();
        return false;
    }
    return true;
}

}  // namespace hvdlg_host
