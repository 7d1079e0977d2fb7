#include "ImageTestSupport.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "CtvImageLoaderList.h"
#include "CtvString.h"

namespace image_test {

std::string RunCommand(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    const int result = pclose(pipe);
    if (status)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

std::string RunTool(const std::string& command)
{
    int status = 0;
    std::string output = RunCommand(command, &status);
    EXPECT_EQ(status, 0) << command;
    return output;
}

std::string FileBytes(const std::string& posixPath)
{
    std::ifstream in(posixPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& posixPath, const std::string& bytes)
{
    std::ofstream(posixPath, std::ios::binary) << bytes;
}

std::string Dump(const std::string& posixPath, const char* format, int depth)
{
    int status = 0;
    const std::string bytes = RunCommand("convert '" + posixPath + "' -depth " + std::to_string(depth) + " -endian MSB " +
                                         format + ":- 2>/dev/null", &status);
    EXPECT_EQ(status, 0) << "convert could not read " << posixPath;
    return bytes;
}

::testing::AssertionResult SameBytes(const std::string& a, const std::string& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at byte "
                                         << i;
}

std::string FileOrderSamples(const CtvImage& image)
{
    std::string out;
    auto put = [&](unsigned value, int bytes) {
        if (bytes == 2)
            out += static_cast<char>(value >> 8);
        out += static_cast<char>(value & 0xFF);
    };
    for (int r = 0; r < image.GetHeight(); ++r)
        for (int x = 0; x < image.GetWidth(); ++x)
            switch (image.GetPixelType()) {
            case CtvImage::kGray8:
                put(static_cast<const CtvImageT<Gray8>&>(image).Row(r)[x].value, 1);
                break;
            case CtvImage::kRGB8: {
                const CtvColor p = static_cast<const CtvImageT<CtvColor>&>(image).Row(r)[x];
                put(p.r, 1), put(p.g, 1), put(p.b, 1);
                break;
            }
            case CtvImage::kRGBA8: {
                const CtvRGBA p = static_cast<const CtvImageT<CtvRGBA>&>(image).Row(r)[x];
                put(p.r, 1), put(p.g, 1), put(p.b, 1), put(p.a, 1);
                break;
            }
            case CtvImage::kGray16:
                put(static_cast<const CtvImageT<Gray16>&>(image).Row(r)[x].value, 2);
                break;
            case CtvImage::kRGB16: {
                const CtvColor16 p = static_cast<const CtvImageT<CtvColor16>&>(image).Row(r)[x];
                put(p.r, 2), put(p.g, 2), put(p.b, 2);
                break;
            }
            case CtvImage::kRGBA16: {
                const CtvRGBA16 p = static_cast<const CtvImageT<CtvRGBA16>&>(image).Row(r)[x];
                put(p.r, 2), put(p.g, 2), put(p.b, 2), put(p.a, 2);
                break;
            }
            default:
                ADD_FAILURE() << "unexpected type " << image.GetPixelType();
                return out;
            }
    return out;
}

std::string PatternPpm(int width, int height, bool deep)
{
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + (deep ? "\n65535\n" : "\n255\n");
    const double scale = deep ? 65535.0 : 255.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            const double samples[3] = {u, 0.5 + 0.5 * std::sin(9.0 * u + 5.0 * v), v * (1.0 - 0.5 * u)};
            for (double sample : samples) {
                const unsigned value = static_cast<unsigned>(std::lround(sample * scale));
                if (deep)
                    ppm += static_cast<char>(value >> 8);
                ppm += static_cast<char>(value & 0xFF);
            }
        }
    return ppm;
}

std::unique_ptr<CtvImage> LoadImageFile(const win::TemporaryFolder& folder, const std::string& name)
{
    CtvImageLoaderList loaders;
    return std::unique_ptr<CtvImage>(loaders.LoadImage(CtvString(folder.Windows(name))));
}

std::unique_ptr<CtvImage> LoadImageFileRegion(const win::TemporaryFolder& folder, const std::string& name, int x, int y,
                                              int width, int height)
{
    CtvImageLoaderList loaders;
    return std::unique_ptr<CtvImage>(loaders.LoadImageRegion(CtvString(folder.Windows(name)), x, y, width, height));
}

void ExpectRegionsAreCutsOfTheWhole(const win::TemporaryFolder& folder, const std::string& name,
                                    const std::vector<RegionCase>& cases)
{
    const auto whole = LoadImageFile(folder, name);
    ASSERT_NE(whole, nullptr) << name;
    for (const RegionCase& c : cases) {
        const auto region = LoadImageFileRegion(folder, name, c.x, c.y, c.width, c.height);
        const std::string where = name + " at " + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " +
                                  std::to_string(c.width) + " x " + std::to_string(c.height);
        if (!c.inside) {
            EXPECT_EQ(region, nullptr) << where;
            continue;
        }
        ASSERT_NE(region, nullptr) << where;
        std::unique_ptr<CtvImage> cut(whole->GetSubImage(c.x, c.y, c.width, c.height));
        EXPECT_EQ(region->GetPixelType(), whole->GetPixelType()) << where;
        EXPECT_TRUE(SameBytes(FileOrderSamples(*region), FileOrderSamples(*cut))) << where;
    }
}

int OpenDescriptors()
{
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder))
            ++count;
        closedir(folder);
    }
    return count;
}

StderrCapture::StderrCapture() : m_saved(dup(2)), m_file(std::tmpfile())
{
    std::fflush(stderr);
    if (m_saved >= 0 && m_file)
        dup2(fileno(m_file), 2);
}

StderrCapture::~StderrCapture()
{
    std::fflush(stderr);
    if (m_saved >= 0) {
        dup2(m_saved, 2);
        close(m_saved);
    }
    if (m_file)
        std::fclose(m_file);
}

std::string StderrCapture::Text() const
{
    std::fflush(stderr);
    std::string text;
    if (!m_file)
        return text;
    std::rewind(m_file);
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
        text.append(buffer, count);
    std::fseek(m_file, 0, SEEK_END);
    return text;
}

}  // namespace image_test
