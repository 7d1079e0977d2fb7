/*
 * Publishes cube panoramas with CmosShockwaveSaver into a temporary folder and reads the files
 * back to check names, geometry, textures and result codes. A run is one Begin with path and
 * quality, up to six added faces, and a Finish that either writes the file or aborts. The fixture
 * notes the number of live kit components at the start, and the tests compare against it to show
 * that nothing stays allocated. Failures are injected through global switches of the kit, which
 * are cleared after use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ifx/IFXComponents.h"
#include "ifx/IFXContainer.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "image/CtvRGBA.h"
#include "image/tests/ImageTestSupport.h"
#include "publish/CmosShockwaveSaver.h"
#include "win/TemporaryFolder.h"

namespace {

using Image = CtvImageT<CtvColor>;

// Face k: 16 x 16 pixels in four 8 x 8 blocks, top left (k * 40, 0, 0), top right green, bottom
// left blue, bottom right white: an asymmetric picture that shows swapped channels, flips and
// turns. Kept as RGBA to show that any pixel type is converted.
std::unique_ptr<CtvImage> Face(int k)
{
    auto image = std::make_unique<CtvImageT<CtvRGBA>>(16, 16, true);
    auto** rows = static_cast<CtvRGBA**>(image->GetRows());  // top row first
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            CtvRGBA& p = rows[y][x];
            const bool top = y < 8;
            const bool left = x < 8;
            p.a = 255;
            // The red value tells the faces apart: 40 for face 0 up to 240 for face 5, which still
            // fits a byte. The steps of 40 are wider than the tolerance of 12 used on the decoded
            // pixels, so one face cannot pass for another.
            if (top && left)
                p.r = static_cast<unsigned char>(40 + k * 40), p.g = 0, p.b = 0;
            else if (top)
                p.r = 0, p.g = 200, p.b = 0;
            else if (left)
                p.r = 0, p.g = 0, p.b = 200;
            else
                p.r = p.g = p.b = 250;
        }
    return image;
}

// A path that cannot be examined for whatever reason counts as absent.
bool Exists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so it is left to the caller to notice.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ShockwaveSaver : public ::testing::Test {
protected:
    // An injected failure that was not used up would otherwise strike the next test.
    ~ShockwaveSaver() override { IFXClearTestFailures(); }

    // Begin, six faces, finish; the first non-zero result.
    int Publish(const std::string& name, int quality = 100)
    {
        CmosShockwaveSaver saver;
        int result = saver.MakeCubicPanoramaBegin(CtvString(folder.Windows(name).c_str()), quality);
        // The loop ends at the first failure, and when Begin has failed no face is added at all.
        for (int k = 0; k < 6 && result == 0; ++k)
            result = saver.MakeCubicPanoramaAddImage(Face(k).get());
        if (result != 0) {
            // The saver is still finished after an error, as an abort. Its result is dropped so
            // that the caller sees the code of the step that failed.
            saver.MakeCubicPanoramaFinish(true);
            return result;
        }
        return saver.MakeCubicPanoramaFinish(false);
    }

    win::TemporaryFolder folder;
    // Taken when the fixture is built, before a saver exists, so later counts are measured against
    // a clean start.
    const int liveBefore = IFXLiveComponentCount();
};

// Checks one file from end to end, in the order materials, shaders, textures, meshes, model and
// lights.
TEST_F(ShockwaveSaver, TheCubeSceneReadsBackWithItsNamesGeometryAndTextures)
{
    ASSERT_EQ(Publish("cube.w3d"), 0);
    EXPECT_EQ(IFXLiveComponentCount(), liveBefore);
    const std::string bytes = ReadFile(folder.Posix("cube.w3d"));
    std::string error;
    const auto scene = ifx_container::Read(bytes, &error);
    ASSERT_TRUE(scene) << error;

    const char* const faces[6] = {"Front", "Right", "Back", "Left", "Top", "Bottom"};
    // The sizes are asserted, not just expected, because the loop below indexes all three lists
    // with the same k.
    ASSERT_EQ(scene->materials.size(), 6u);
    ASSERT_EQ(scene->shaders.size(), 6u);
    ASSERT_EQ(scene->textures.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(faces[k]);
        // The first argument of Name picks the table of names: here 1 for materials, 3 for shaders
        // and 4 for textures, and further down 2 for mesh resources, 6 for models and lights, and
        // 0 for light resources.
        EXPECT_EQ(scene->Name(1, scene->materials[k].index), faces[k]);
        const auto& colours = scene->materials[k].colours;
        ASSERT_EQ(colours.size(), 3u);
        EXPECT_FLOAT_EQ(colours[0].r + colours[0].g + colours[0].b, 0);
        EXPECT_FLOAT_EQ(colours[1].a, 1);
        // One sum replaces four comparisons: with channels of at most 1, only opaque white reaches
        // 4.
        EXPECT_FLOAT_EQ(colours[2].r + colours[2].g + colours[2].b + colours[2].a, 4);
        EXPECT_EQ(scene->Name(3, scene->shaders[k].index), faces[k]);
        EXPECT_EQ(scene->Name(4, scene->textures[k].index), std::string("Texture ") + faces[k]);
        EXPECT_EQ(scene->textures[k].imageType, 3u);
        // This is the size of the unpacked picture, 768 bytes at three channels, and not the
        // length of the JPEG stream. The source faces have four channels, so it also shows that
        // alpha was dropped.
        EXPECT_EQ(scene->textures[k].byteSize, 16u * 16u * 3u);
        // Material and texture both named, so both flags.
        EXPECT_EQ(scene->shaders[k].flags, 0x10003u);
        EXPECT_EQ(scene->shaders[k].material, scene->materials[k].index);
        EXPECT_EQ(scene->shaders[k].texture, scene->textures[k].index);

        // The stored stream decodes to the face's pixels with the rows of its row table reversed:
        // the bottom block row first.
        const std::string jpeg = folder.Posix("face.jpg");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the decoder opens it.
        std::ofstream(jpeg, std::ios::binary)
            .write(reinterpret_cast<const char*>(scene->textures[k].jpeg.data()),
                static_cast<std::streamsize>(scene->textures[k].jpeg.size()));
        const std::string ppm = image_test::RunTool("djpeg -pnm '" + jpeg + "'");
        // Guarantees that stepping back 768 bytes from the end, as the next line does to skip the
        // text header, stays inside the string.
        ASSERT_GT(ppm.size(), 16u * 16u * 3u);
        const unsigned char* pixels = reinterpret_cast<const unsigned char*>(ppm.data() + ppm.size() - 16 * 16 * 3);
        // JPEG is lossy, so colours are compared with some slack. The probes at 3 and 12 lie well
        // inside the 8 x 8 blocks, away from the edges where colours bleed.
        auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
        // Channel c of pixel (x, y) in packed rows of 16: (12, 3) with channel 2 is byte (3 * 16 +
        // 12) * 3 + 2 = 182.
        auto at = [&](int x, int y, int c) { return static_cast<int>(pixels[(y * 16 + x) * 3 + c]); };
        EXPECT_TRUE(near(at(3, 3, 2), 200)) << "blue at the first rows' left";
        EXPECT_TRUE(near(at(12, 3, 0), 250) && near(at(12, 3, 2), 250)) << "white at their right";
        EXPECT_TRUE(near(at(3, 12, 0), 40 + k * 40) && near(at(3, 12, 1), 0)) << "the face's red last";
        EXPECT_TRUE(near(at(12, 12, 1), 200) && near(at(12, 12, 0), 0)) << "green";
    }

    ASSERT_EQ(scene->resources.size(), 1u);
    EXPECT_EQ(scene->Name(2, scene->resources[0].index), "Panorama Cube Resource");
    const auto& meshes = scene->resources[0].meshes;
    ASSERT_EQ(meshes.size(), 6u);
    // The back face: corners (100, -100, 100) ... and the inward normal (0, 0, -1).
    EXPECT_FLOAT_EQ(meshes[2].positions[0].x, 100);
    EXPECT_FLOAT_EQ(meshes[2].positions[1].x, -100);
    EXPECT_FLOAT_EQ(meshes[2].positions[2].y, 100);
    EXPECT_FLOAT_EQ(meshes[2].normals[3].z, -1);
    EXPECT_FLOAT_EQ(meshes[5].normals[0].y, 1);  // the bottom looks up
    EXPECT_FLOAT_EQ(meshes[1].texCoords[2].u, 1);
    EXPECT_FLOAT_EQ(meshes[1].texCoords[3].v, 1);
    for (uint32_t k = 0; k < 6; ++k) {
        // A face is two triangles with one material entry each, and both must name the material of
        // their own face. The second triangle ends at vertex 3, the last corner of the square.
        ASSERT_EQ(meshes[k].materials.size(), 2u);
        EXPECT_EQ(meshes[k].materials[0], k);
        EXPECT_EQ(meshes[k].materials[1], k);
        EXPECT_EQ(meshes[k].positionFaces[1].corner[2], 3u);
    }

    ASSERT_EQ(scene->models.size(), 1u);
    EXPECT_EQ(scene->Name(6, scene->models[0].index), "Panorama Cube");
    EXPECT_EQ(scene->models[0].parent, 0u);
    // Entry k of the shader list is face k's shader.
    ASSERT_EQ(scene->models[0].style.size(), 6u);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(scene->Name(3, scene->models[0].style[k]), faces[k]);
    ASSERT_EQ(scene->lightResources.size(), 1u);
    EXPECT_EQ(scene->Name(0, scene->lightResources[0].index), "AmbientLightResource");
    EXPECT_EQ(scene->lightResources[0].type, 0u);
    ASSERT_EQ(scene->lights.size(), 1u);
    EXPECT_EQ(scene->Name(6, scene->lights[0].index), "TVAmbientLight");
    EXPECT_FLOAT_EQ(scene->lights[0].transform[0], 1);
    EXPECT_EQ(scene->options[0], 1000u);
    EXPECT_EQ(scene->options[1], 2u);
    EXPECT_EQ(scene->mask, 0x0FFFFFFFu);
}

// The quality is checked twice, once as the saver reports it and once as the file stores it. The
// second half shows that a refused face does not spoil the panorama.
TEST_F(ShockwaveSaver, QualityIsClampedAndASeventhFaceIsRefused)
{
    const struct {
        int asked, stored;
    } cases[] = {{-5, 0}, {250, 100}, {60, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        CmosShockwaveSaver saver;
        ASSERT_EQ(saver.MakeCubicPanoramaBegin(CtvString(folder.Windows("q.w3d").c_str()), c.asked), 0);
        EXPECT_EQ(saver.GetQuality(), c.stored);
        // This saver only answers for the clamped value. Aborting it writes no file, so the one
        // read below comes from Publish.
        EXPECT_EQ(saver.MakeCubicPanoramaFinish(true), 0);
        // What the file keeps of it.
        ASSERT_EQ(Publish("q.w3d", c.asked), 0);
        const auto scene = ifx_container::Read(ReadFile(folder.Posix("q.w3d")));
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->textures.size(), 6u);
        for (const auto& texture : scene->textures)
            EXPECT_EQ(texture.quality, static_cast<uint32_t>(c.stored));
    }
    CmosShockwaveSaver saver;
    saver.MakeCubicPanoramaBegin(CtvString(folder.Windows("seven.w3d").c_str()), 75);
    for (int k = 0; k < 6; ++k)
        ASSERT_EQ(saver.MakeCubicPanoramaAddImage(Face(k).get()), 0);
    // The extra face gives code 5, but the six before it are kept and the finish that follows
    // still succeeds.
    EXPECT_EQ(saver.MakeCubicPanoramaAddImage(Face(0).get()), 5);
    ASSERT_EQ(saver.MakeCubicPanoramaFinish(false), 0);
    const auto scene = ifx_container::Read(ReadFile(folder.Posix("seven.w3d")));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->textures.size(), 6u);
    EXPECT_EQ(scene->textures[0].quality, 75u);
}

TEST_F(ShockwaveSaver, AnAbortWritesNothing)
{
    CmosShockwaveSaver saver;
    saver.MakeCubicPanoramaBegin(CtvString(folder.Windows("abort.w3d").c_str()), 75);
    saver.MakeCubicPanoramaAddImage(Face(0).get());
    EXPECT_EQ(saver.MakeCubicPanoramaFinish(true), 0);
    EXPECT_FALSE(Exists(folder.Posix("abort.w3d")));
    // The saver is still in scope here, so the abort itself must have released the components, not
    // the destructor.
    EXPECT_EQ(IFXLiveComponentCount(), liveBefore);
}

TEST_F(ShockwaveSaver, KitFailuresGiveTheirCodesAndLeaveNoFile)
{
    // Code 1 stands for parts of the scene or the kit that cannot be created, 3 for anything that
    // stops the writing, and 4 for a texture. The light is the exception: publishing goes on
    // without it and gives 0.
    const struct {
        const char* what;
        void (*inject)();
        int expected;
    } cases[] = {
        {"a material", [] { IFXFailNextCreation(CIFXMaterialResource::kCid); }, 1},
        {"the core services", [] { IFXFailNextCreation(CIFXCoreServices::kCid); }, 1},
        {"the compiler", [] { IFXFailNextCreation(CIFXAuthorGeomCompiler::kCid); }, 1},
        {"the open", [] { IFXFailNextOpen(); }, 3},
        {"the write", [] { IFXFailNextWrite(); }, 3},
        {"the write manager", [] { IFXFailNextCreation(CIFXWriteManager::kCid); }, 3},
        {"a texture", [] { IFXFailNextCreation(CIFXTextureObject::kCid); }, 4},
        {"the light (ignored)", [] { IFXFailNextCreation(CIFXLight::kCid); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.inject();
        EXPECT_EQ(Publish("failed.w3d"), c.expected);
        // A file may remain only where the result is 0, so a failed write must not leave a partial
        // one.
        EXPECT_EQ(Exists(folder.Posix("failed.w3d")), c.expected == 0);
        // The name is shared by all cases, so a file from one must not be found by the next.
        std::remove(folder.Posix("failed.w3d").c_str());
        IFXClearTestFailures();
        // The count has to return to its start even when a run broke off halfway.
        EXPECT_EQ(IFXLiveComponentCount(), liveBefore);
    }
}

}  // namespace
