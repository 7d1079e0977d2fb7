/*
 * Builds object, Q3D, project, scene and folder-description files as byte strings, with pictures
 * made by command-line tools. The Put helpers set a field at a given offset and lengthen the
 * string when it is too short, so the writers can fill in headers and append variable data behind
 * them. Q3D and project files nest: an inner block is built first, with offsets counted from its
 * own start, and then placed behind an outer header or directory. SampleFiles puts the writers
 * together into one folder and cuts two of its damaged files from intact ones.
 */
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

// Overwrites four bytes in place, after lengthening the string with zeros where needed: a write at
// 8 into a 4-byte string gives 12 bytes, of which 4 to 7 are zero. The address is taken after the
// resize, since growing may move the buffer.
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

// Writing at the current size makes Put32 grow the string by exactly four bytes.
void Append32(std::string& bytes, uint32_t value) { Put32(bytes, bytes.size(), value); }

std::string Plasma(int width, int height)
{
    return "-seed 7 -size " + std::to_string(width) + "x" + std::to_string(height) + " plasma:fractal";
}

void PutTime(std::string& bytes, size_t offset, const SYSTEMTIME& time)
{
    // The order is that of SYSTEMTIME's members, with the weekday ahead of the day of the month;
    // the eight words take 16 bytes.
    const WORD fields[] = {time.wYear, time.wMonth, time.wDayOfWeek, time.wDay,
                           time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
    for (size_t i = 0; i < 8; ++i)
        Put16(bytes, offset + 2 * i, fields[i]);
}

// Declared ahead because the caching functions below call these before their definitions. The
// unnamed namespace reopened further down is the same one, so the definitions match.
std::string MakeBmpPicture(int bitsPerPixel, int width, int height, bool coreHeader);
std::string MakeJpegPicture(int width, int height, bool progressive);

// ImageMagick's arguments for a sample's picture: a plasma seeded by the label, the label on it.
std::string Labelled(const std::string& label)
{
    // A rolling hash of the label's bytes, so that different labels normally get different
    // patterns and the same label asks for the same one: "A" gives 7 * 31 + 65 = 282. The cast
    // keeps bytes above 127 positive where char is signed, and unsigned overflow simply wraps.
    unsigned seed = 7;
    for (char c : label)
        seed = seed * 31 + static_cast<unsigned char>(c);
    // The label becomes part of a shell command line, hence the quoting: sample names contain
    // spaces and a #.
    return "-seed " + std::to_string(seed % 10000) + " -size 160x100 plasma:fractal -gravity center " +
           "-font DejaVu-Sans-Bold -pointsize 15 -fill white -stroke black -strokewidth 1 -annotate 0 " +
           test_support::ShellQuoted(label);
}

}  // namespace

std::string BmpPicture(int bitsPerPixel, int width, int height, bool coreHeader)
{
    // Each picture is made once per process: the tools take a while to start.
    static std::map<std::tuple<int, int, int, bool>, std::string> made;
    // The lookup inserts an empty string for a new key, and emptiness is the mark of a picture not
    // made yet. If the tool yields nothing, the next call with the same key therefore runs it
    // again.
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
    // The colour count steers the depth: 16 colours fit 4 bits per pixel, while 200 are too many
    // for 4 and need 8. A depth other than 1, 4 or 24 is treated as 8.
    const std::string colours = bitsPerPixel == 24  ? "-type TrueColor"
                                : bitsPerPixel == 1 ? "-monochrome"
                                                    : "-colors " + std::to_string(bitsPerPixel == 4 ? 16 : 200) +
                                                          " -type Palette";
    return test_support::RunTool("convert " + Plasma(width, height) + " " + colours +
                                 " -compress none " + (coreHeader ? "BMP2" : "BMP3") + ":- 2>/dev/null");
}

std::string MakeJpegPicture(int width, int height, bool progressive)
{
    // cjpeg does the encoding from an uncompressed PPM, so its flag alone decides between baseline
    // and progressive.
    return test_support::RunTool("convert " + Plasma(width, height) + " ppm:- | cjpeg -quality 85" +
                                 (progressive ? " -progressive" : ""));
}

}  // namespace

std::string LabelledBmpPicture(int bitsPerPixel, const std::string& label)
{
    // Only 24 is told apart here; another value gives the palette picture.
    const std::string colours = bitsPerPixel == 24 ? "-type TrueColor" : "-colors 200 -type Palette";
    return test_support::RunTool("convert " + Labelled(label) + " " + colours + " -compress none BMP3:- 2>/dev/null");
}

std::string LabelledJpegPicture(const std::string& label)
{
    return test_support::RunTool("convert " + Labelled(label) + " ppm:- | cjpeg -quality 85");
}

std::string ObjectFile(const ObjectContent& content)
{
    hvrender::ObjectFileContent object;
    object.lmo = content.lmo;
    object.name = content.name;
    for (int i = 0; i < 3; ++i)
        object.extents[i] = content.extents[i];
    object.lamps = content.lamps;
    object.subObjects = content.subObjects;
    // Only the number of vertices and faces is taken from the content; the elements themselves
    // keep their default values. The counts must not be negative, since -1 would turn into an
    // enormous size_t.
    object.vertices.resize(static_cast<size_t>(content.points));
    object.faces.resize(static_cast<size_t>(content.surfaces));
    object.thumbnail = content.thumbnail;
    return hvrender::ObjectFileBytes(object);
}

std::string Q3dPayload(const Q3dContent& content)
{
    std::string payload("Q3D1", 4);
    // The header is zeroed to its full 24 bytes first, so the words at 12 and 16 stay 0 when there
    // is no thumbnail.
    payload.resize(24, '\0');
    Put32(payload, 8, 1);
    if (!content.thumbnail.empty()) {
        // The record starts right behind the header, at 24: its length word takes 24 to 27 and the
        // picture follows at 28. This holds only while nothing has been appended to the payload
        // yet.
        Put32(payload, 12, 24);
        Put32(payload, 16, 1);
        Append32(payload, static_cast<uint32_t>(content.thumbnail.size()));
        payload += content.thumbnail;
    }
    // An odd offset, so that the block's fields stand unaligned.
    payload += '\0';
    // Where the information block starts: 25 without a thumbnail, 29 plus the picture's size with
    // one. The header word at 20 passes this position to the reader.
    const size_t info = payload.size();
    Put32(payload, 20, static_cast<uint32_t>(info));
    // The low corner takes bytes 0 to 11 of the block and the high corner 12 to 23. The bytes up
    // to 30 become zero when the next field lengthens the string.
    for (int axis = 0; axis < 3; ++axis) {
        PutFloat(payload, info + 4 * axis, content.low[axis]);
        PutFloat(payload, info + 12 + 4 * axis, content.high[axis]);
    }
    Put32(payload, info + 30, content.points);
    Put32(payload, info + 34, content.surfaces);
    // Any value but 0xFFFF is written as it stands, so a test can state a length that disagrees
    // with the name that follows.
    Put16(payload, info + 38, content.nameLength == 0xFFFF ? static_cast<uint16_t>(content.name.size()) : content.nameLength);
    Put16(payload, info + 42, content.lamps);
    Put16(payload, info + 44, content.materials);
    Put16(payload, info + 46, content.textures);
    Put16(payload, info + 48, content.objects);
    // The last field ended at info + 50, which is now the end of the string, so appending puts the
    // name directly behind the block. A field written later than this would break that.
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
    // The size is that of the payload before compression, in both forms. This word also brings the
    // header to 20 bytes, the value of kQ3dPayloadOffset written at 8.
    Put32(file, 16, static_cast<uint32_t>(payload.size()));
    if (content.compression != 1)
        return file + payload;
    // compressBound gives the largest size the result can have. packedBytes goes in as the room
    // and comes out as the bytes used, and only those are put into the file.
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(payload.size())));
    uLongf packedBytes = static_cast<uLongf>(packed.size());
    if (compress2(packed.data(), &packedBytes, reinterpret_cast<const Bytef*>(payload.data()),
                  static_cast<uLong>(payload.size()), 9) != Z_OK)
        throw std::runtime_error("zlib could not compress the payload");
    return file + std::string(reinterpret_cast<const char*>(packed.data()), packedBytes);
}

std::string ProjectFile(const ProjectContent& content)
{
    // Both signatures are 15 characters long, so the zero fill leaves a NUL at byte 15 in either
    // kind.
    std::string file(content.scene ? "3D-Marrowvintal" : "Halvo - Projekt");
    file.resize(100, '\0');
    file.replace(16, 4, "vers");  // bytes the readers do not look at
    std::vector<std::pair<uint32_t, std::string>> chunks = {{0x10000, std::string("other chunk")}};
    if (content.preview) {
        std::string chunk;
        // The area counts its NUL, so an empty text still takes one byte. With "Salon" it takes 6,
        // and the first picture starts at 28 + 6 = 34 in the chunk.
        const std::string area = content.text + '\0';
        Put32(chunk, 0, 28);
        Put32(chunk, 16, static_cast<uint32_t>(area.size()));
        Put32(chunk, 20, static_cast<uint32_t>(content.picture1.size()));
        Put32(chunk, 24, static_cast<uint32_t>(content.picture2.size()));
        chunk += area + content.picture1 + content.picture2;
        chunks.emplace_back(0x390001, chunk);
    }
    if (content.projectData) {
        // The fixed part is 8 bytes, 27 string offsets of 4 bytes up to 116, then two times of 16
        // bytes each, which ends at 148.
        std::string chunk(148, '\0');
        PutTime(chunk, 116, content.created);
        PutTime(chunk, 132, content.modified);
        for (size_t i = 0; i < content.strings.size(); ++i) {
            // The offset is the chunk's size before the string is added: the first string is at
            // 148, and after "Maison Dupont" with its NUL the second is at 162. An empty string
            // still gets an offset, which points at its own NUL.
            Put32(chunk, 8 + 4 * i, static_cast<uint32_t>(chunk.size()));
            chunk += content.strings[i] + '\0';
        }
        chunks.emplace_back(0x1E0000, chunk);
    }
    Put32(file, 28, static_cast<uint32_t>(chunks.size()));
    file.resize(100 + 16 * chunks.size(), '\0');
    // Chunk data begins right behind the directory of 16-byte entries. With three chunks that is
    // 100 + 48 = 148, so the 11 bytes of the first chunk put the second at 159. The fourth word of
    // an entry stays zero.
    size_t offset = 100 + 16 * chunks.size();
    for (size_t i = 0; i < chunks.size(); ++i) {
        Put32(file, 100 + 16 * i, chunks[i].first);
        Put32(file, 104 + 16 * i, static_cast<uint32_t>(offset));
        Put32(file, 108 + 16 * i, static_cast<uint32_t>(chunks[i].second.size()));
        offset += chunks[i].second.size();
    }
    // The data must follow in the order of the directory, since the offsets above were summed in
    // that order.
    for (const auto& chunk : chunks)
        file += chunk.second;
    return file;
}

// Nothing marks the border: the text starts at byte bmp.size().
std::string DirFile(const std::string& bmp, const std::string& text) { return bmp + text; }

std::vector<SampleFile> SampleFiles()
{
    std::vector<SampleFile> samples;
    const auto add = [&](const std::string& name, const std::string& bytes) { samples.push_back({name, bytes}); };

    ObjectContent armchair;
    armchair.name = "Fauteuil";
    armchair.extents[0] = 0.8f, armchair.extents[1] = 0.75f, armchair.extents[2] = 0.9f;
    armchair.points = 8, armchair.surfaces = 6;
    armchair.thumbnail = LabelledBmpPicture(8, "fauteuil.hvo");
    // Kept because a damaged sample further down is cut from it, while armchair itself is changed
    // for the .lmo file.
    const std::string armchairFile = ObjectFile(armchair);
    add("fauteuil.hvo", armchairFile);
    armchair.lmo = true;
    armchair.thumbnail = LabelledBmpPicture(24, "\u00E9tage #2.lmo");
    add("\u00E9tage #2.lmo", ObjectFile(armchair));  // a name that URIs must escape
    ObjectContent lamp;
    lamp.name = "Lampe";
    lamp.extents[0] = 0.35f, lamp.extents[1] = 0.35f, lamp.extents[2] = 1.6f;
    lamp.lamps = 1, lamp.subObjects = 3;
    lamp.points = 40, lamp.surfaces = 36;
    lamp.thumbnail = LabelledBmpPicture(24, "LAMPE.HVO");
    add("LAMPE.HVO", ObjectFile(lamp));

    // A table of a top and four legs, 1.2 x 0.8 x 0.75 m around its centre.
    Q3dContent table;
    table.name = "Table";
    table.low[0] = -0.6f, table.low[1] = -0.4f, table.low[2] = 0;
    table.high[0] = 0.6f, table.high[1] = 0.4f, table.high[2] = 0.75f;
    table.points = 40, table.surfaces = 30, table.materials = 2, table.textures = 1, table.objects = 5;
    table.thumbnail = LabelledJpegPicture("table.q3d");
    const std::string tableFile = Q3dFile(table);
    add("table.q3d", tableFile);
    Q3dContent sideboard;
    // The stored form, so that the folder holds both a compressed and an uncompressed .q3d.
    sideboard.compression = 0;
    sideboard.name = "Buffet";
    sideboard.high[0] = 1.6f, sideboard.high[1] = 0.45f, sideboard.high[2] = 0.9f;
    sideboard.points = 64, sideboard.surfaces = 48, sideboard.materials = 3, sideboard.textures = 2;
    sideboard.objects = 4;
    sideboard.thumbnail = LabelledJpegPicture("buffet.q3d");
    add("buffet.q3d", Q3dFile(sideboard));

    ProjectContent house;
    house.text = "Maison Dupont";
    house.picture1 = LabelledBmpPicture(8, "maison.hvp (construction)");
    house.picture2 = LabelledBmpPicture(24, "maison.hvp");
    house.projectData = true;
    house.strings[0] = "Maison Dupont";
    // In SYSTEMTIME's order the 2 is the weekday and the 5 the day of the month.
    house.created = SYSTEMTIME{2024, 3, 2, 5, 9, 42, 7, 0};
    add("maison.hvp", ProjectFile(house));
    ProjectContent garage;
    garage.picture1 = LabelledBmpPicture(8, "garage.hvp");
    add("garage.hvp", ProjectFile(garage));
    // Has only the second picture, as garage has only the first; the absent one is written with
    // size 0.
    ProjectContent named;
    named.picture2 = LabelledBmpPicture(24, "Mon projet \u00E9t\u00E9.hvp");
    add("Mon projet \u00E9t\u00E9.hvp", ProjectFile(named));
    ProjectContent scene;
    scene.scene = true;
    scene.text = "Salon";
    scene.picture1 = LabelledBmpPicture(24, "salon.wds");
    add("salon.wds", ProjectFile(scene));

    add("cuisine.dir", DirFile(LabelledBmpPicture(8, "cuisine.dir"), "Cuisine"));
    add("bain.dir", DirFile(LabelledBmpPicture(24, "bain.dir"), "Salle de bain"));

    // Damaged: an object and a compressed object cut short, random bytes, nothing.
    std::string noise(4096, '\0');
    uint32_t state = 2463534242u;
    // An xorshift generator from a fixed start, so the noise is the same in every run. A nonzero
    // state stays nonzero, and each byte takes the low 8 bits.
    for (char& c : noise) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        c = static_cast<char>(state);
    }
    samples.push_back({"coup\u00E9.hvo", armchairFile.substr(0, armchairFile.size() / 2), true});
    // The outer header survives the cut and still states the full payload size, but the zlib
    // stream ends early.
    samples.push_back({"coup\u00E9e.q3d", tableFile.substr(0, tableFile.size() / 2), true});
    samples.push_back({"hasard.hvp", noise, true});
    samples.push_back({"vide.wds", "", true});
    return samples;
}

}  // namespace shell_fixtures
