/*
 * Exercises the texture cache, the fallback for missing folders, the background loader and the
 * canvas on real bitmaps that ImageMagick writes into the fixture's folder. Tests that need the
 * engine bind it first and then use the cache and loader it owns. Textures reach the cache by
 * three routes: a direct load under the cache's lock, the loader walking a list of names, and a
 * canvas releasing its texture. The cache's size is the common measure of whether an entry was
 * added, shared or refused.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "EngineFixture.h"
#include "fliesen/CTexturCanvas.h"
#include "fliesen/TexturFiles.h"
#include "testsupport/RunTool.h"

namespace fliesen {
namespace {

class TextureCache : public testing::EngineTest {
protected:
    // A small bitmap made by ImageMagick; answers its Windows path.
    std::string MakeBitmap(const std::string& name, const std::string& colour = "red")
    {
        // Width and height differ so that a header with the two swapped would be noticed. The tool
        // gets the POSIX form of the path, while the engine is given the Windows form of the same
        // file.
        test_support::RunTool("convert -size 8x4 xc:" + colour + " BMP3:'" + folder.Posix(name) + "'");
        return folder.Windows(name);
    }
};

// A list in memory that feeds the loader. It has to outlive the run, so the tests join the loader
// or clean up before it leaves scope.
struct Names : TexturLoaderSource {
    std::vector<std::string> names;
    std::chrono::milliseconds delay{0};
    size_t TexturCount() const override { return names.size(); }
    std::string TexturName(size_t index) const override
    {
        std::this_thread::sleep_for(delay);  // a slow texture
        return names[index];
    }
};

TEST_F(TextureCache, NamesDifferingInCaseShareOneEntry)
{
    Bind();
    const std::string path = MakeBitmap("Tile.bmp");
    CTexturCache& cache = Engine().textures;
    std::lock_guard lock(cache.Lock());
    lmtextyp* first = nullptr;
    lmtextyp* second = nullptr;
    BITMAPINFOHEADER header{};
    ASSERT_TRUE(cache.LoadTextur(path, &header, &first));
    EXPECT_EQ(header.biWidth, 8);
    EXPECT_EQ(header.biHeight, 4);
    std::string upper = path;
    // The folder and the extension change case too, not just the name. The cast matters because
    // toupper is undefined for a negative char.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(cache.LoadTextur(upper, nullptr, &second)) << "found ignoring case";
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.Size(), 1u);
}

TEST_F(TextureCache, MissingFolderFallsBackOnTheTextureFolder)
{
    const std::string texturDir = folder.WindowsPath();
    MakeBitmap("stone.bmp");
    struct Case {
        std::string name;
        std::string expected;
    };
    // The first two names are found in the texture folder, and the second comes back in the
    // spelling the file has on disk. The third is in neither place, so it is answered unchanged.
    const Case cases[] = {
        {"C:\\nowhere\\stone.bmp", texturDir + "\\stone.bmp"},
        {"C:\\nowhere\\STONE.BMP", texturDir + "\\stone.bmp"},
        {"C:\\nowhere\\other.bmp", "C:\\nowhere\\other.bmp"},
        {"stone.bmp", "stone.bmp"},  // a bare name is used as given
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveTexturPath(c.name, texturDir), c.expected) << c.name;
    // An empty texture folder leaves nothing to fall back on.
    EXPECT_EQ(ResolveTexturPath("C:\\nowhere\\stone.bmp", ""), "C:\\nowhere\\stone.bmp");
}

TEST_F(TextureCache, BadBitmapsAreRefusedAndStayUncached)
{
    Bind();
    const std::string good = MakeBitmap("good.bmp");
    const std::string bytes = [&] {
        std::ifstream in(folder.Posix("good.bmp"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // The header is whole here but the data ends one byte early. Each of these temporary streams
    // closes at the end of its statement, so the files are complete before the cache reads them.
    std::ofstream(folder.Posix("short.bmp"), std::ios::binary) << bytes.substr(0, bytes.size() - 1);
    std::string wrongMagic = bytes;
    wrongMagic[0] = 'X';
    std::ofstream(folder.Posix("magic.bmp"), std::ios::binary) << wrongMagic;
    // A bitmap's file header takes 14 bytes, so 20 bytes end inside the info header that follows.
    std::ofstream(folder.Posix("tiny.bmp"), std::ios::binary) << bytes.substr(0, 20);

    CTexturCache& cache = Engine().textures;
    std::lock_guard lock(cache.Lock());
    for (const char* name : {"short.bmp", "magic.bmp", "tiny.bmp", "absent.bmp"}) {
        // A pointer that is neither null nor usable shows that a failed load writes null itself.
        lmtextyp* texture = reinterpret_cast<lmtextyp*>(1);
        EXPECT_FALSE(cache.LoadTextur(folder.Windows(name), nullptr, &texture)) << name;
        EXPECT_EQ(texture, nullptr) << name;
    }
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_FALSE(cache.LoadTextur("", nullptr, nullptr));
}

TEST_F(TextureCache, CleanupStopsTheLoaderWithinTheCurrentEntry)
{
    Bind();
    Names names;
    const std::string path = MakeBitmap("slow.bmp");
    // At 20 ms a name the whole list takes at least 4 seconds. Stopping after 100 ms leaves nearly
    // all of it, so a cleanup that waited for the rest would break the 1000 ms limit below.
    names.names.assign(200, path);
    names.delay = std::chrono::milliseconds(20);
    TexturLoader& loader = Engine().loader;
    ASSERT_TRUE(loader.Start(names, Engine().textures));
    EXPECT_FALSE(loader.Start(names, Engine().textures)) << "started at most once";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(CleanupDLL(), 1);
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_LT(loader.EntriesVisited(), 200u);
    EXPECT_GT(loader.StopCount(), 0);
    EXPECT_LT(waited, std::chrono::milliseconds(1000)) << "stopped within the entry it was on";
    EXPECT_EQ(Engine().textures.Size(), 0u) << "the cache is emptied after the loader ended";
    EXPECT_FALSE(loader.Start(names, Engine().textures)) << "a later request starts nothing";
}

TEST_F(TextureCache, LoaderFillsTheCacheOnce)
{
    Bind();
    Names names;
    // Four entries are visited but two are held: the empty name adds nothing, and A.BMP is a.bmp
    // again.
    names.names = {MakeBitmap("a.bmp", "blue"), "", MakeBitmap("b.bmp", "green"), folder.Windows("A.BMP")};
    ASSERT_TRUE(Engine().loader.Start(names, Engine().textures));
    Engine().loader.Join();
    EXPECT_EQ(Engine().loader.EntriesVisited(), 4u);
    EXPECT_EQ(Engine().textures.Size(), 2u);
}

TEST_F(TextureCache, CanvasHandsItsTextureToTheCache)
{
    Bind();
    EngineState& engine = Engine();
    const std::string path = MakeBitmap("canvas.bmp");
    {
        // The inner scope ends the canvas while it holds the texture a second time, and the size
        // checked afterwards shows that its destructor adds no duplicate.
        CTexturCanvas canvas(engine.render, engine.textures, engine.settings);
        EXPECT_FALSE(canvas.SetTextur(""));
        ASSERT_TRUE(canvas.SetTextur(path));
        EXPECT_EQ(engine.textures.Size(), 0u) << "in the cache only once released";
        EXPECT_FALSE(canvas.CreateSurface(10, 10, 3));
        ASSERT_TRUE(canvas.CreateSurface(16, 16, 0));
        // The corners go round the whole 16 by 16 surface, with texture coordinates from 0 to 1.
        const lm2DVertex square[4] = {{0, 0, 0, 0}, {16, 0, 1, 0}, {16, 16, 1, 1}, {0, 16, 0, 1}};
        canvas.FillTextured(square, 4, 0);
        canvas.Release();
        EXPECT_EQ(engine.textures.Size(), 1u);
        ASSERT_TRUE(canvas.SetTextur(path)) << "now a cache hit";
    }
    EXPECT_EQ(engine.textures.Size(), 1u);
}

}  // namespace
}  // namespace fliesen
