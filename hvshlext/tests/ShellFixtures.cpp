#include "ShellFixtures.h"

#include <zlib.h>

#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "HvRender/ObjectFile.h"
#include "testsupport/RunTool.h"
#include "win/ByteOrder.h"

namespace shell_fixtures {

namespace {

void Put32(std::string& bytes, size_t offset, uint32_t value)
{
    if (bytes.size() < offset + 4)
        bytes.resize(offset + 4, '\0');
    win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(&bytes[offset]), value);
}

void Put16(std::string& bytes, size_t offset, uint16_t value)
{
    if (bytes.size() < offset + 2)
        bytes.resize(offset + 2, '\0');
    win::WriteLittleEndian16(reinterpret_cast<unsigned char*>(&bytes[offset]), value);
}

void PutFloat(std::string& bytes, size_t offset, float value)
{
    if (bytes.size() < offset + 4)
        bytes.resize(offset + 4, '\0');
    win::WriteLittleEndianFloat(reinterpret_cast<unsigned char*>(&bytes[offset]), value);
}

void Append32(std::string& bytes, uint32_t value) { Put32(bytes, bytes.size(), value); }

std::string Plasma(int width, int height)
{
    return "-seed 7 -size " + std::to_string(width) + "x" + std::to_string(height) + " plasma:fractal";
}

void PutTime(std::string& bytes, size_t offset, const SYSTEMTIME& time)
{
    const WORD fields[] = {time.wYear, time.wMonth, time.wDayOfWeek, time.wDay,
                           time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
    for (size_t i = 0; i < 8; ++i)
        Put16(bytes, offset + 2 * i, fields[i]);
}

std::string MakeBmpPicture(int bitsPerPixel, int width, int height, bool coreHeader);
std::string MakeJpegPicture(int width, int height, bool progressive);

}  // namespace

std::string BmpPicture(int bitsPerPixel, int width, int height, bool coreHeader)
{
    // Each picture is made once per process: the tools take a while to start.
    static std::map<std::tuple<int, int, int, bool>, std::string> made;
    std::string& picture = made[{bitsPerPixel, width, height, coreHeader}];
    if (picture.empty())
        picture = MakeBmpPicture(bitsPerPixel, width, height, coreHeader);
    return picture;
}

std::string JpegPicture(int width, int height, bool progressive)
{
    static std::map<std::tuple<int, int, bool>, std::string> made;
    std::string& picture = made[{width, height, progressive}];
    if (picture.empty())
        picture = MakeJpegPicture(width, height, progressive);
    return picture;
}

namespace {

std::string MakeBmpPicture(int bitsPerPixel, int width, int height, bool coreHeader)
{
    const std::string colours = bitsPerPixel == 24  ? "-type TrueColor"
                                : bitsPerPixel == 1 ? "-monochrome"
                                                    : "-colors " + std::to_string(bitsPerPixel == 4 ? 16 : 200) +
                                                          " -type Palette";
    return test_support::RunTool("convert " + Plasma(width, height) + " " + colours +
                                 " -compress none " + (coreHeader ? "BMP2" : "BMP3") + ":- 2>/dev/null");
}

std::string MakeJpegPicture(int width, int height, bool progressive)
{
    return test_support::RunTool("convert " + Plasma(width, height) + " ppm:- | cjpeg -quality 85" +
                                 (progressive ? " -progressive" : ""));
}

}  // namespace

std::string ObjectFile(const ObjectContent& content)
{
    hvrender::ObjectFileContent object;
    object.lmo = content.lmo;
    object.name = content.name;
    for (int i = 0; i < 3; ++i)
        object.extents[i] = content.extents[i];
    object.lamps = content.lamps;
    object.subObjects = content.subObjects;
    object.vertices.resize(static_cast<size_t>(content.points));
    object.faces.resize(static_cast<size_t>(content.surfaces));
    object.thumbnail = content.thumbnail;
    return hvrender::ObjectFileBytes(object);
}

std::string Q3dPayload(const Q3dContent& content)
{
    std::string payload("Q3D1", 4);
    payload.resize(24, '\0');
    Put32(payload, 8, 1);
    if (!content.thumbnail.empty()) {
        Put32(payload, 12, 24);
        Put32(payload, 16, 1);
        Append32(payload, static_cast<uint32_t>(content.thumbnail.size()));
        payload += content.thumbnail;
    }
    // An odd offset, so that the block's fields stand unaligned.
    payload += '\0';
    const size_t info = payload.size();
    Put32(payload, 20, static_cast<uint32_t>(info));
    for (int axis = 0; axis < 3; ++axis) {
        PutFloat(payload, info + 4 * axis, content.low[axis]);
        PutFloat(payload, info + 12 + 4 * axis, content.high[axis]);
    }
    Put32(payload, info + 30, content.points);
    Put32(payload, info + 34, content.surfaces);
    Put16(payload, info + 38, content.nameLength == 0xFFFF ? static_cast<uint16_t>(content.name.size()) : content.nameLength);
    Put16(payload, info + 42, content.lamps);
    Put16(payload, info + 44, content.materials);
    Put16(payload, info + 46, content.textures);
    Put16(payload, info + 48, content.objects);
    payload += content.name;
    payload += '\0';
    payload += content.padding;
    return payload;
}

std::string Q3dFile(const Q3dContent& content)
{
    const std::string payload = Q3dPayload(content);
    std::string file("q3d!", 4);
    Put32(file, 4, 0);
    Put32(file, 8, kQ3dPayloadOffset);
    Put32(file, 12, content.compression);
    Put32(file, 16, static_cast<uint32_t>(payload.size()));
    if (content.compression != 1)
        return file + payload;
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(payload.size())));
    uLongf packedBytes = static_cast<uLongf>(packed.size());
    if (compress2(packed.data(), &packedBytes, reinterpret_cast<const Bytef*>(payload.data()),
                  static_cast<uLong>(payload.size()), 9) != Z_OK)
        throw std::runtime_error("zlib could not compress the payload");
    return file + std::string(reinterpret_cast<const char*>(packed.data()), packedBytes);
}

std::string ProjectFile(const ProjectContent& content)
{
    std::string file(content.scene ? "3D-Marrowvintal" : "Halvo - Projekt");
    file.resize(100, '\0');
    file.replace(16, 4, "vers");  // bytes the readers do not look at
    std::vector<std::pair<uint32_t, std::string>> chunks = {{0x10000, std::string("other chunk")}};
    if (content.preview) {
        std::string chunk;
        const std::string area = content.text + '\0';
        Put32(chunk, 0, 28);
        Put32(chunk, 16, static_cast<uint32_t>(area.size()));
        Put32(chunk, 20, static_cast<uint32_t>(content.picture1.size()));
        Put32(chunk, 24, static_cast<uint32_t>(content.picture2.size()));
        chunk += area + content.picture1 + content.picture2;
        chunks.emplace_back(0x390001, chunk);
    }
    if (content.projectData) {
        std::string chunk(148, '\0');
        PutTime(chunk, 116, content.created);
        PutTime(chunk, 132, content.modified);
        for (size_t i = 0; i < content.strings.size(); ++i) {
            Put32(chunk, 8 + 4 * i, static_cast<uint32_t>(chunk.size()));
            chunk += content.strings[i] + '\0';
        }
        chunks.emplace_back(0x1E0000, chunk);
    }
    Put32(file, 28, static_cast<uint32_t>(chunks.size()));
    file.resize(100 + 16 * chunks.size(), '\0');
    size_t offset = 100 + 16 * chunks.size();
    for (size_t i = 0; i < chunks.size(); ++i) {
        Put32(file, 100 + 16 * i, chunks[i].first);
        Put32(file, 104 + 16 * i, static_cast<uint32_t>(offset));
        Put32(file, 108 + 16 * i, static_cast<uint32_t>(chunks[i].second.size()));
        offset += chunks[i].second.size();
    }
    for (const auto& chunk : chunks)
        file += chunk.second;
    return file;
}

std::string DirFile(const std::string& bmp, const std::string& text) { return bmp + text; }

}  // namespace shell_fixtures
