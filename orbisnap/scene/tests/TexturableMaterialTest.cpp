// File textures with their GL textures in one or two list spaces, the check-file handler, the
// texturable colour material's GL state and colours, and what a textured quad reads back.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/CtvShot.h"
#include "core/CtvSubscriber.h"
#include "image/CtvColor.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "image/tests/ImageTestSupport.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "scene/CoglListSpace.h"
#include "scene/CoglTextureRecord.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgFileTexture.h"
#include "scene/CsgFileTextureExtracted.h"
#include "scene/CsgTexturableColorMaterial.h"
#include "scene/CtqglDisplay.h"
#include "scene/CtvFileNotFoundNotifier.h"
#include "scene/CtvTextureCheckFileHandler.h"
#include "scene/tests/support/GlTestSupport.h"
#include "win/TemporaryFolder.h"

namespace {

// An 8-bit RGB image of one colour.
CsgFileTexture::Image* MakeImage(int width, int height, CtvColor colour)
{
    // Allocated with new; the tests pass the result straight to SetImage and keep no pointer to
    // it.
    auto* image = new CsgFileTexture::Image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->Row(y)[x] = colour;
    return image;
}

// Answers every file-not-found question with one path, or leaves it unanswered.
class Answerer : public CtvSubscriber {
public:
    // Subscribes on construction, so an instance starts answering as soon as it is declared.
    explicit Answerer(const CtvString& answer) : m_answer(answer) { Subscribe(CtvFileNotFoundNotifier::kFamily, 0); }
    void Notify(const CtvNotifier& notifier) override
    {
        // The cast relies on the subscription, which names the file-not-found family.
        const auto& question = static_cast<const CtvFileNotFoundNotifier&>(notifier);
        // The question is recorded before the answer is considered, so a test can also see the
        // ones left unanswered.
        asked = question.GetPath();
        ++count;
        if (!m_answer.IsEmpty()) {
            question.SetPath(m_answer);
            question.SetFound(true);
        }
    }
    CtvString asked;
    int count = 0;

private:
    CtvString m_answer;
};

// Gives each test a draw context that has the fixture's display as its port, and a folder for the
// image files. The context is made without a camera, as these tests bind textures and draw no
// scene.
class FileTextures : public scenetest::GlFixture {
protected:
    void SetUp() override
    {
        // The base class goes first, because the context needs its display.
        GlFixture::SetUp();
        m_context = std::make_unique<CsgDrawContext>(nullptr);
        m_context->SetPort(&Display());
    }
    void TearDown() override
    {
        // The context points at the display, so it goes before the base class tears that down.
        m_context.reset();
        GlFixture::TearDown();
    }

    // Left half red, right half blue, as an RGB PNG made by ImageMagick.
    std::string MakeHalves(const std::string& name)
    {
        // Columns 0 to 31 stay red. The corner 64,64 lies one past the last pixel and is clipped.
        // ImageMagick gets the Posix form of the path, the caller the Windows form.
        image_test::Convert("-size 64x64 xc:red -fill blue -draw \"rectangle 32,0 64,64\" PNG24:'" +
                            m_folder.Posix(name) + "'");
        return m_folder.Windows(name);
    }

    win::TemporaryFolder m_folder;
    std::unique_ptr<CsgDrawContext> m_context;
};

// The texture remembers the port it was last bound through. A bind through a port with another
// list space adds a record there under the id it already has, and GetPort then follows the newer
// port.
TEST_F(FileTextures, AnotherListSpaceGetsItsOwnRecordUnderTheSameId)
{
    CsgFileTexture texture;
    texture.SetImage(MakeImage(4, 4, CtvColor(10, 20, 30)));
    EXPECT_EQ(texture.Bind(m_context.get(), GL_REPEAT, GL_LINEAR), &Display());
    const uint32_t id = texture.GetTextureId();
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(texture.IsStale());
    EXPECT_TRUE(Display().HasTexture(id));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);

    scenetest::GlWindow otherWindow(16, 16);
    CtqglDisplay other;
    ASSERT_TRUE(other.Attach(&otherWindow.Window(), nullptr));
    // The test depends on two separate list spaces; in a shared one the second bind would show
    // nothing about a second record.
    ASSERT_NE(other.GetListSpace(), Display().GetListSpace());
    // GL makes texture objects in the current context, so the other display must be current before
    // the bind.
    ASSERT_TRUE(other.MakeCurrent());
    CsgDrawContext otherContext(nullptr);
    otherContext.SetPort(&other);
    EXPECT_EQ(texture.Bind(&otherContext, GL_REPEAT, GL_LINEAR), &other);
    EXPECT_EQ(texture.GetTextureId(), id);
    EXPECT_EQ(texture.GetPort(), &other);
    ASSERT_TRUE(other.HasTexture(id));
    EXPECT_EQ(other.FindTexture(id)->refCount, 1);
    EXPECT_TRUE(Display().HasTexture(id)) << "the first list space keeps its record";

    // Release gives up the record in the port bound last, sets the id back to 0 and drops the
    // image.
    texture.Release();
    EXPECT_FALSE(other.HasTexture(id));
    EXPECT_EQ(texture.GetTextureId(), 0u);
    EXPECT_FALSE(texture.HasImage());
    other.Release();
    // The fixture's own context is made current again, so that later GL calls do not go to the
    // window that is about to close.
    ASSERT_TRUE(Display().MakeCurrent());
}

// Invalidate marks the texture for renewal, and the next Bind replaces its record whatever the old
// reference count was.
TEST_F(FileTextures, InvalidateThenBindRegistersAgain)
{
    CsgFileTexture texture;
    texture.SetImage(MakeImage(4, 4, CtvColor(10, 20, 30)));
    texture.Bind(m_context.get(), GL_REPEAT, GL_LINEAR);
    const uint32_t id = texture.GetTextureId();
    // Adding under an id that is already present raises its count, here from 1 to 2, instead of
    // making another record.
    ASSERT_EQ(Display().AddTextureFromImage(texture.GetImage(), id, false), id);  // a second reference
    ASSERT_EQ(Display().FindTexture(id)->refCount, 2);
    const unsigned int glName = Display().FindTexture(id)->glName;

    texture.Invalidate();
    texture.Bind(m_context.get(), GL_REPEAT, GL_LINEAR);
    // The id is asked for again, since the new record need not have the old one.
    ASSERT_TRUE(Display().HasTexture(texture.GetTextureId()));
    const CoglTextureRecord* record = Display().FindTexture(texture.GetTextureId());
    EXPECT_EQ(record->refCount, 1) << "every old reference went";
    // A single record means the old one was removed and not left beside the new one.
    EXPECT_EQ(Display().GetListSpace()->textures.size(), 1u);
    EXPECT_FALSE(texture.IsStale());
    (void)glName;

    // Neither path nor image: nothing is registered and nothing bound.
    CsgFileTexture nothing;
    // The earlier binds left texturing on, so it is switched off to let the last check show that
    // this Bind does not enable it.
    glDisable(GL_TEXTURE_2D);
    nothing.Bind(m_context.get(), GL_REPEAT, GL_LINEAR);
    EXPECT_EQ(nothing.GetTextureId(), 0u);
    EXPECT_EQ(Display().GetListSpace()->textures.size(), 1u);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(FileTextures, ImagesLoadSaveAndOnlyRgbIsKept)
{
    const std::string halves = MakeHalves("halves.png");
    // A PGM file has a single grey channel, so it loads as something other than the RGB image
    // type.
    image_test::Convert("-size 8x8 xc:gray50 PGM:'" + m_folder.Posix("grey.pgm") + "'");

    CsgFileTexture texture;
    texture.SetPath(CtvString(halves));
    EXPECT_EQ(texture.GetFileName(), CtvString("halves.png"));
    EXPECT_FALSE(texture.HasImage()) << "loaded on demand only";
    ASSERT_NE(texture.GetImage(), nullptr);
    EXPECT_EQ(texture.GetImage()->GetWidth(), 64);

    texture.SetPath(CtvString(m_folder.Windows("grey.pgm")));
    EXPECT_FALSE(texture.LoadImage()) << "a grey image is not kept";
    // The failed load also leaves nothing of the 64 pixel wide picture from the earlier path.
    EXPECT_EQ(texture.GetImage(), nullptr);

    // Saved as PNG under the path and read back equal.
    CsgFileTexture saved;
    saved.SetImage(MakeImage(5, 3, CtvColor(200, 100, 50)));
    EXPECT_FALSE(saved.SaveImage()) << "no path";
    saved.SetPath(CtvString(m_folder.Windows("saved.png")));
    ASSERT_TRUE(saved.SaveImage());
    CtvImageLoaderList loaders;
    std::unique_ptr<CtvImage> back(loaders.LoadImage(CtvString(m_folder.Windows("saved.png"))));
    // The cast checks that the file comes back as 8-bit RGB. PNG loses nothing, so the colours can
    // be compared exactly.
    auto* rgb = dynamic_cast<CsgFileTexture::Image*>(back.get());
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(rgb->GetWidth(), 5);
    ASSERT_EQ(rgb->GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const CtvColor c = rgb->Row(y)[x];
            EXPECT_EQ(c.r, 200);
            EXPECT_EQ(c.g, 100);
            EXPECT_EQ(c.b, 50);
        }

    CsgFileTextureExtracted extracted;
    CtvShot a, b, c;
    // The ids are given out of order; GetShotIds returns a std::set, which sorts them to 10, 20,
    // 30.
    a.SetId(30), b.SetId(10), c.SetId(20);
    CtvCollection<CtvShot*> shots;
    for (CtvShot* s : {&a, &b, &c})
        shots.Append(s);
    extracted.SetShots(shots);
    EXPECT_EQ(extracted.GetShotIds(), (std::set<int>{10, 20, 30}));
    EXPECT_EQ(extracted.GetShots().GetCount(), 3);
}

// TryFile returns true when the file loads as an RGB image. FileNotFound returns the opposite
// sense: true while the file is still missing, false once a replacement has been loaded.
TEST_F(FileTextures, TheCheckHandlerAsksForAMissingFile)
{
    const std::string halves = MakeHalves("found.png");
    image_test::Convert("-size 8x8 xc:gray50 PGM:'" + m_folder.Posix("grey.pgm") + "'");
    CsgFileTexture texture;
    CtvTextureCheckFileHandler handler(&texture);
    EXPECT_FALSE(handler.TryFile(CtvString(m_folder.Windows("grey.pgm"))));
    EXPECT_TRUE(handler.TryFile(CtvString(halves)));

    const CtvString missing(m_folder.Windows("missing.png"));
    {
        // Each answerer lives in its own block, so that it is gone before the next one subscribes.
        Answerer nobody{CtvString()};
        EXPECT_TRUE(handler.FileNotFound(missing));
        EXPECT_EQ(nobody.asked, missing);
        EXPECT_TRUE(handler.FileNotFound(CtvString()));
        // The count is still 1 from the question about the missing file.
        EXPECT_EQ(nobody.count, 1) << "an empty path publishes nothing";
    }
    {
        Answerer user{CtvString(halves)};
        texture.SetPath(missing);
        EXPECT_FALSE(handler.FileNotFound(missing));
        // The accepted answer replaces the texture's path, and its image is loaded at once.
        EXPECT_EQ(texture.GetPath(), CtvString(halves));
        EXPECT_TRUE(texture.HasImage());
    }
    {
        Answerer user{CtvString(m_folder.Windows("grey.pgm"))};
        // Being told that a file was found is not enough: the answer must load as RGB too, so the
        // grey one leaves the question open.
        EXPECT_TRUE(handler.FileNotFound(missing)) << "a grey replacement does not do";
    }

    // The handler also accepts an object that is not a file texture. It then has nowhere to load
    // into, so even a good file fails and a missing one stays missing.
    CsgTexturableColorMaterial notATexture;
    CtvTextureCheckFileHandler wrong(&notATexture);
    EXPECT_FALSE(wrong.TryFile(CtvString(halves)));
    EXPECT_TRUE(wrong.FileNotFound(missing));
}

}  // namespace
