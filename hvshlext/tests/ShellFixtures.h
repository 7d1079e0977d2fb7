// The files the shell extension reads, made for its tests, its fuzzers' seeds and its benchmark:
// object files through HvRender's own writer, the other formats written here field by field, and
// pictures from ImageMagick (BMP) and cjpeg (JPEG).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace shell_fixtures {

// A BMP file image (ImageMagick's BMP3, uncompressed) of a plasma pattern of the given size at
// 1, 4, 8 or 24 bits per pixel; with `coreHeader` the older form with a 12-byte header (BMP2).
std::string BmpPicture(int bitsPerPixel, int width, int height, bool coreHeader = false);
// A JPEG of a plasma pattern, baseline or progressive (cjpeg).
std::string JpegPicture(int width, int height, bool progressive);
// A 160 x 100 plasma of its own with `label` written across it, so that a person tells the
// thumbnails apart: a BMP at 8 or 24 bits per pixel, or a JPEG.
std::string LabelledBmpPicture(int bitsPerPixel, const std::string& label);
std::string LabelledJpegPicture(const std::string& label);

// An .hvo (or .lmo) file through HvRender's writer: name, extents x, y, z, counts and thumbnail.
struct ObjectContent {
    bool lmo = false;
    std::string name;
    float extents[3] = {0, 0, 0};
    int32_t lamps = 0;
    int32_t subObjects = 0;
    int points = 0;    // vertices written
    int surfaces = 0;  // faces written
    std::string thumbnail;  // a BMP file image, or empty
};
std::string ObjectFile(const ObjectContent& content);

// A .q3d file: outer header (20 bytes), then the payload at byte 20, compressed with zlib at level
// 9 when `compression` is 1, stored otherwise (the word is written as given). The payload: its
// 24-byte header, the thumbnail record (count and JPEG) when there is a thumbnail, the 50-byte
// information block with the name and its NUL, then `padding`.
struct Q3dContent {
    uint32_t compression = 1;
    std::string thumbnail;
    float low[3] = {0, 0, 0};
    float high[3] = {0, 0, 0};
    uint32_t points = 0;
    uint32_t surfaces = 0;
    uint16_t lamps = 0;
    uint16_t materials = 0;
    uint16_t textures = 0;
    uint16_t objects = 0;
    uint16_t nameLength = 0xFFFF;  // the length word; 0xFFFF: the name's own length
    std::string name;
    std::string padding;
};
constexpr uint32_t kQ3dPayloadOffset = 20;
std::string Q3dPayload(const Q3dContent& content);
std::string Q3dFile(const Q3dContent& content);

// A project (.hvp) or scene (.wds) file: signature, chunk directory at 100 (an unrelated chunk
// first), the preview chunk (text area at 28, then the pictures) and, when asked, the project-data
// chunk with its 27 strings and two times.
struct ProjectContent {
    bool scene = false;
    bool preview = true;
    std::string text;  // the text area, written with a NUL after it
    std::string picture1;
    std::string picture2;
    bool projectData = false;
    std::array<std::string, 27> strings;  // project, architect, building owner: nine each
    SYSTEMTIME created{};
    SYSTEMTIME modified{};
};
std::string ProjectFile(const ProjectContent& content);

// A folder-description file: the BMP file image, then the description.
std::string DirFile(const std::string& bmp, const std::string& text);

// The sample folder a person shows in a file manager: every kind of file the shell extension
// reads, each with a picture that bears its name, and damaged files (cut short, random, empty)
// that must get no thumbnail.
struct SampleFile {
    std::string name;
    std::string bytes;
    bool damaged = false;
};
std::vector<SampleFile> SampleFiles();

}  // namespace shell_fixtures
