/*
 * Builds a small furniture catalogue on disk and reports its paths in a SampleCatalogue.
 * MakeSampleCatalogue leads: it settles the root folder, points HALVO_CONFIG_DIR into it, writes
 * objects, textures and materials through Writer, then has dao::CatFixture write and register the
 * databases, and registers the engine last. The environment variable must be set before the two
 * registrations, or their settings would miss the sample. The first failure ends the work with a
 * message in the error text, and files written until then stay on disk.
 */
#include "hvexpldb_host/SampleCatalogue.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>

#include "HvRender/ObjectFile.h"
#include "HvRender/SampleObjects.h"
#include "host_common/HostLibrary.h"
#include "tools/CatFixture.h"
#include "win/AtomicFile.h"
#include "win/ByteOrder.h"
#include "win/WinError.h"
#include "win/WinModule.h"
#include "win/WinPath.h"

namespace hvexpldb_host {

extern const char kSampleDescription[];  // sample-catalogue.txt, carried by the program

namespace {

const char kCatalogueKey[] = "Software\\Halvo\\Catalogue";
constexpr int32_t kTextureSide = 64;

// A sample object file: its file, the name it shows, its size in metres, its thumbnail colour.
struct SampleObject {
    const char* file;
    const char* name;
    float x, y, z;
    uint32_t colour;
};

const SampleObject kObjects[] = {
    {"objects/Chaises/chaise-bois.hvo", "Chaise en bois", 0.45f, 0.5f, 0.9f, 0x8B5A2B},
    {"objects/Chaises/chaise-metal.hvo", "Chaise en métal", 0.42f, 0.48f, 0.88f, 0x909090},
    {"objects/Tables/table-ronde.hvo", "Table ronde", 1.2f, 1.2f, 0.75f, 0xA0522D},
    {"objects/Tables/table-basse.hvo", "Table basse", 1.0f, 0.6f, 0.4f, 0xDEB887},
    {"objects/Lampes/lampe-bureau.hvo", "Lampe de bureau", 0.2f, 0.2f, 0.45f, 0xFFD700},
    {"my-objects/fauteuil.hvo", "Mon fauteuil", 0.8f, 0.85f, 0.95f, 0x2E8B57},
};

// Folders and their description files: the name they show.
const std::pair<const char*, const char*> kDescribedFolders[] = {
    {"objects/Chaises", "Chaises"},
    {"objects/Tables", "Tables"},
    {"objects/Lampes", "Lampes"},
};

// A 24-bit bottom-up BMP file of a gradient between two colours (0x00RRGGBB), field by field.
std::string TextureBmp(int32_t side, uint32_t from, uint32_t to)
{
    // BMP rows fill whole groups of 4 bytes: a side of 5 needs 15 bytes and takes 16, while 64
    // needs 192 and takes no padding.
    const uint32_t rowSize = (static_cast<uint32_t>(side) * 3 + 3) & ~3u;
    const uint32_t pixelsAt = 14 + 40;
    // The zero fill also stands for the header fields not written below, among them the
    // compression (0 is uncompressed) and the palette counts, and for the padding of the rows.
    std::string file(pixelsAt + rowSize * static_cast<uint32_t>(side), '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(file.data());
    bytes[0] = 'B';
    bytes[1] = 'M';
    win::WriteLittleEndian32(bytes + 2, static_cast<uint32_t>(file.size()));
    win::WriteLittleEndian32(bytes + 10, pixelsAt);
    win::WriteLittleEndian32(bytes + 14, 40);  // the information header's size
    win::WriteLittleEndian32(bytes + 18, static_cast<uint32_t>(side));
    win::WriteLittleEndian32(bytes + 22, static_cast<uint32_t>(side));
    win::WriteLittleEndian16(bytes + 26, 1);   // planes
    win::WriteLittleEndian16(bytes + 28, 24);  // bits per pixel
    win::WriteLittleEndian32(bytes + 34, rowSize * static_cast<uint32_t>(side));
    win::WriteLittleEndian32(bytes + 38, 2835);  // 72 dots per inch, in dots per metre
    win::WriteLittleEndian32(bytes + 42, 2835);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            unsigned char* pixel = bytes + pixelsAt + static_cast<uint32_t>(y) * rowSize + static_cast<uint32_t>(x) * 3;
            // Runs from 0 in the first pixel to 255 in the opposite corner: for 64 the last pixel
            // gives 126 * 255 / 126. The side must be at least 2, since 1 makes the divisor 0.
            const int32_t t = (x + y) * 255 / (2 * side - 2);
            for (int channel = 0; channel < 3; ++channel) {  // blue, green, red
                const int32_t a = static_cast<int32_t>((from >> (8 * channel)) & 0xFF);
                const int32_t b = static_cast<int32_t>((to >> (8 * channel)) & 0xFF);
                // Signed arithmetic lets a channel fall as well as rise. From 60 to 100, a t of
                // 127 gives 60 + 5080 / 255 = 79.
                pixel[channel] = static_cast<unsigned char>(a + (b - a) * t / 255);
            }
        }
    return file;
}

// A JPEG of a checker of two colours, through libjpeg.
std::string TextureJpeg(int32_t side, uint32_t light, uint32_t dark)
{
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the compressor is created, as creation may already
    // report through it. The standard one ends the process on a fatal error.
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    // The library allocates and enlarges this buffer itself; pointer and size are final only after
    // jpeg_finish_compress, and the caller frees the memory.
    jpeg_mem_dest(&compress, &memory, &size);
    compress.image_width = static_cast<JDIMENSION>(side);
    compress.image_height = static_cast<JDIMENSION>(side);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality follows
    // because the defaults would overwrite it.
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 90, TRUE);
    jpeg_start_compress(&compress, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(side) * 3);
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            // Squares of 16 pixels, four to a side at 64: the pixel at x 20, y 5 has the sum 1 +
            // 0, which is odd and so dark.
            const uint32_t colour = ((x / 16) + (y / 16)) % 2 ? dark : light;
            row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(colour >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(colour >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(colour);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    std::string file(reinterpret_cast<const char*>(memory), size);
    std::free(memory);
    return file;
}

// The parameter file of a material: its name section and shading values.
std::string MaterialIni(const std::string& name, const char* diffuse)
{
    // The name stands twice, as the value of Name and as the title of the section with the shading
    // values: "Acier" gives Name=Acier and then [Acier]. The two must match for the values to be
    // found by the name.
    return "[Material]\r\nName=" + name + "\r\n\r\n[" + name + "]\r\nkdiffus=0.6\r\nkambient=0.3\r\nkspiegel=0.4\r\n"
           "alpha=0\r\nOe=30.0\r\nBits=\r\nRGBDiffus=" + diffuse + "\r\nRGBSpiegel=0.9,0.9,0.9\r\n";
}

// Writes below the sample's folder and adds each file it has written to the sample's list. It
// holds references only, so the sample and the error text must outlive it, and the folder must be
// set before the first call.
class Writer {
public:
    Writer(SampleCatalogue& sample, std::string& error) : m_sample(sample), m_error(error) {}

    bool Folder(const std::string& relative)
    {
        std::error_code code;
        // A folder that already exists is no error, so the outcome is judged by the code and not
        // by the returned bool, which is false in that case.
        std::filesystem::create_directories(m_sample.folder + "/" + relative, code);
        if (code)
            m_error = "cannot make the folder " + m_sample.folder + "/" + relative + ": " + code.message();
        return !code;
    }
    bool File(const std::string& relative, std::string_view bytes)
    {
        const std::string path = m_sample.folder + "/" + relative;
        if (!win::WriteFileAtomically(path, bytes)) {
            m_error = "cannot write " + path;
            return false;
        }
        // Reached only after a successful write, so the list never names a file that failed here.
        m_sample.files.push_back(path);
        return true;
    }
    bool Object(const SampleObject& object)
    {
        // The box gives the geometry in the object's own size; name, thumbnail and article texts
        // are then added to the same content before it is written.
        hvrender::ObjectFileContent content = hvrender::SampleBox(object.x, object.y, object.z);
        content.name = object.name;
        content.thumbnail = hvrender::SampleThumbnail(object.colour);
        hvrender::SetArticleTexts(content, {"Halvo Mobilier", std::string("REF-") + object.file, "120.00", object.name});
        const std::string path = m_sample.folder + "/" + object.file;
        if (!hvrender::WriteObjectFile(path, content)) {
            m_error = "cannot write " + path;
            return false;
        }
        m_sample.files.push_back(path);
        return true;
    }

private:
    SampleCatalogue& m_sample;
    std::string& m_error;
};

std::string Windows(const std::string& posixPath) { return win::ToWindowsPath(posixPath); }

bool RegisterEngine(std::string& error)
{
    HMODULE engine = host_common::LoadLibraryFile(VQDB_LIBRARY, error);
    if (!engine)
        return false;
    const auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(engine, "DllRegisterServer"));
    // An engine without the export counts as a failed registration, just like one whose function
    // returns anything but S_OK.
    const HRESULT result = registerServer ? registerServer() : E_FAIL;
    // Only after the call, since the function's code lies in the library.
    FreeLibrary(engine);
    if (result != S_OK)
        error = "the database engine does not register";
    return result == S_OK;
}

}  // namespace

const std::string& SampleDescription()
{
    static const std::string text = kSampleDescription;
    return text;
}

bool MakeSampleCatalogue(const std::string& posixFolder, SampleCatalogue& sample, std::string& error)
{
    // Clears what an earlier call left, so the file list does not mix two samples.
    sample = SampleCatalogue{};
    std::error_code code;
    // An absolute path stays valid when the working directory changes later. Normalising may leave
    // a slash at the end: "/tmp/x/../demo/" becomes "/tmp/demo/", and the loop below makes it
    // "/tmp/demo" but leaves a lone "/" alone.
    sample.folder = std::filesystem::absolute(posixFolder, code).lexically_normal().string();
    while (sample.folder.size() > 1 && sample.folder.back() == '/')
        sample.folder.pop_back();
    Writer writer(sample, error);
    // The code is tested first, so no folder is made from a path that could not be resolved. When
    // Folder itself fails, it has already set the message.
    if (code || !writer.Folder("config")) {
        if (code)
            error = "cannot find the folder " + posixFolder + ": " + code.message();
        return false;
    }
    // Every setting from here on, the engine's registration included, goes into the sample.
    setenv("HALVO_CONFIG_DIR", (sample.folder + "/config").c_str(), 1);
    sample.catalogueKey = kCatalogueKey;

    // Made before any object or texture is written, as the files below go into these folders.
    for (const char* folder : {"objects/Chaises", "objects/Tables", "objects/Lampes", "textures", "materials",
                               "animations", "my-objects", "my-textures", "databases"})
        if (!writer.Folder(folder))
            return false;
    for (const SampleObject& object : kObjects)
        if (!writer.Object(object))
            return false;
    // The description lies beside its folder, not in it: objects/Chaises.dir holds the thumbnail's
    // bytes, then the name, then two # marks.
    for (const auto& [folder, name] : kDescribedFolders)
        if (!writer.File(std::string(folder) + ".dir", hvrender::SampleThumbnail(0x4682B4) + name + "##"))
            return false;
    // The chain stops at the first file that fails, whose message Writer has set.
    if (!writer.File("textures/chene.bmp", TextureBmp(kTextureSide, 0x96643C, 0xC8A064)) ||
        !writer.File("textures/noyer.bmp", TextureBmp(kTextureSide, 0x5A3C1E, 0x785028)) ||
        !writer.File("textures/carrelage.jpg", TextureJpeg(kTextureSide, 0xF0F0F0, 0x303030)) ||
        !writer.File("my-textures/marbre.bmp", TextureBmp(kTextureSide, 0xE0E0E0, 0xA0A0B0)) ||
        !writer.File("materials/acier.mat", hvrender::SampleThumbnail(0xB0B0B0)) ||
        !writer.File("materials/acier.ini", MaterialIni("Acier", "0.7,0.7,0.75")) ||
        !writer.File("materials/laiton.mat", hvrender::SampleThumbnail(0xB5A642)) ||
        !writer.File("materials/laiton.ini", MaterialIni("Laiton", "0.71,0.65,0.26")))
        return false;

    dao::CatFixture fixture;
    if (!fixture.Parse(SampleDescription(), error)) {
        // The parser's own message is kept behind the prefix.
        error = "the sample's description: " + error;
        return false;
    }
    if (!fixture.Write(sample.folder + "/databases", error) || !fixture.Register(sample.catalogueKey, error))
        return false;
    // The fixture writes its files without Writer, so their paths join the list here.
    for (const std::string& path : fixture.WrittenPaths())
        sample.files.push_back(path);
    if (!RegisterEngine(error))
        return false;

    // These are Windows paths, while the sample's folder keeps its POSIX form. They are filled in
    // last, so after a failure they are still as the reset at the top left them.
    CatalogFolders& folders = sample.folders;
    folders.objects = Windows(sample.folder + "/objects");
    folders.myObjects = Windows(sample.folder + "/my-objects");
    folders.textures = Windows(sample.folder + "/textures");
    folders.myTextures = Windows(sample.folder + "/my-textures");
    folders.materials = Windows(sample.folder + "/materials");
    folders.animations = Windows(sample.folder + "/animations");
    folders.ini = Windows(sample.folder + "/config/Halvo.ini");
    folders.help = Windows(sample.folder + "/Halvo.hlp");
    return true;
}

}  // namespace hvexpldb_host
