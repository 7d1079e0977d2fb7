// Texture objects of the list space: uploads sized to powers of two, binding, ids and release.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "image/CtvColor.h"
#include "image/CtvColor16.h"
#include "image/CtvImageFloat.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "image/tests/ImageTestSupport.h"
#include "scene/CoglTextureRecord.h"
#include "scene/tests/support/GlTestSupport.h"
#include "win/TemporaryFolder.h"

namespace {

// Follows texture records of the display's port from adding to release. AddTextureFromImage and
// AddTextureFromFile return an id, or 0 when the image is refused; BindTexture makes the texture
// current in GL, loading a file if need be; ReleaseTexture gives back one reference. The tests
// look at the outcome from two sides, the record from FindTexture and the state read back from GL.
// Most sizes and ids expected here come from rounding to powers of two or from the rule for
// choosing a free id.
constexpr GLenum kClampToBorder = 0x812D;

// The static helpers work on whatever texture is bound, so BindTexture has to succeed before they
// are called.
class Textures : public scenetest::GlFixture {
protected:
    // The size of the GL texture last bound.
    static std::pair<GLint, GLint> BoundSize()
    {
        GLint width = 0, height = 0;
        // Level 0 is the full-size image, so this is the size after any scaling for the upload,
        // not that of the source picture.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        return {width, height};
    }

    // A picture made by ImageMagick: red on the left half, blue on the right one.
    std::string MakeHalves(const std::string& name, int width, int height)
    {
        const std::string path = m_folder.Posix(name);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        // For 300 by 200 this gives "150,0 300,200", so the blue begins at column 150.
        const std::string rightHalf =
            std::to_string(width / 2) + ",0 " + std::to_string(width) + "," + std::to_string(height);
        image_test::Convert("-size " + size + " xc:red -fill blue -draw \"rectangle " + rightHalf + "\" PNG24:'" +
                            path + "'");
        return m_folder.Windows(name);
    }

    // Draws the bound texture over the whole viewport.
    static void DrawTexturedQuad()
    {
        // With both matrices at identity, the corners at -1 and 1 are the edges of the viewport.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0), glVertex2f(-1, -1);
        glTexCoord2f(1, 0), glVertex2f(1, -1);
        glTexCoord2f(1, 1), glVertex2f(1, 1);
        glTexCoord2f(0, 1), glVertex2f(-1, 1);
        glEnd();
    }

    win::TemporaryFolder m_folder;
};

TEST_F(Textures, AnImageIsUploadedAtThePowerOfTwoSizeThatFitsItBest)
{
    CtvImageLoaderList loaders;
    std::unique_ptr<CtvImage> image(loaders.LoadImage(MakeHalves("halves.png", 300, 200).c_str()));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetChannels(), 3);
    // Id 0 asks the port to choose one; in a fresh list space that is the first of its own range.
    const uint32_t id = Display().AddTextureFromImage(image.get(), 0, false);
    ASSERT_EQ(id, CoglPort::kFirstPortTextureId);
    const CoglTextureRecord* record = Display().FindTexture(id);
    // The record holds 512, the next power of two above the longer side of 300, although the
    // upload is 256 by 256. The memory is that of the upload: 256 * 256 * 3 = 196608 bytes.
    EXPECT_EQ(record->textureSize, 512);
    EXPECT_EQ(record->memory, 196608);
    EXPECT_EQ(Display().GetTextureMemory(), 196608);

    // GL_REPLACE keeps the current colour out of the result and GL_NEAREST avoids mixed colours,
    // so pure red and blue can be expected.
    ASSERT_TRUE(Display().BindTexture(id, GL_REPLACE, GL_CLAMP, GL_NEAREST));
    EXPECT_EQ(BoundSize(), std::make_pair(256, 256));
    DrawTexturedQuad();
    EXPECT_EQ(scenetest::ReadPixel(8, 24), 0xFF0000u);
    EXPECT_EQ(scenetest::ReadPixel(56, 24), 0x0000FFu);

    EXPECT_TRUE(Display().ReleaseTexture(id));
    EXPECT_EQ(Display().GetTextureMemory(), 0);
}

TEST_F(Textures, EverySideIsAPowerOfTwoOfAtLeastOne)
{
    struct Case {
        int width, height, textureWidth, textureHeight;
    };
    // Each side goes to the nearest power of two: 5 becomes 4, not 8. A 3 lies midway between 2
    // and 4 and goes up, and 1 stays 1.
    const Case cases[] = {{1, 1, 1, 1}, {1, 3, 1, 4}, {3, 1, 4, 1}, {5, 2, 4, 2}};
    for (const Case& c : cases) {
        CtvImageT<CtvColor> image(c.width, c.height);
        const uint32_t id = Display().AddTextureFromImage(&image, 0, false);
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(Display().BindTexture(id, GL_REPLACE, GL_REPEAT, GL_NEAREST));
        EXPECT_EQ(BoundSize(), std::make_pair(c.textureWidth, c.textureHeight)) << c.width << " x " << c.height;
        Display().ReleaseTexture(id);
    }
}

TEST_F(Textures, ImagesGlCannotTakeAreRefused)
{
    CtvImageFloat floats(4, 4);
    // A refusal returns 0 even though the caller named an id, and leaves no record under that id.
    EXPECT_EQ(Display().AddTextureFromImage(&floats, 40, false), 0u);
    EXPECT_FALSE(Display().HasTexture(40));
    EXPECT_EQ(Display().AddTextureFromImage(nullptr, 41, false), 0u);
    EXPECT_FALSE(Display().HasTexture(41));
    CtvImageT<CtvColor16> deep(4, 4);
    EXPECT_EQ(Display().AddTextureFromImage(&deep, 42, false), 42u) << "16 bits per channel are taken";
    Display().ReleaseTexture(42);
}

TEST_F(Textures, ClampBecomesClampToBorderWhereTheDriverHasIt)
{
    CtvImageT<CtvColor> image(2, 2);
    const uint32_t id = Display().AddTextureFromImage(&image, 0, false);
    GLint wrap = 0;
    ASSERT_TRUE(Display().BindTexture(id, GL_REPLACE, GL_CLAMP, GL_LINEAR));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP);
    // GL_CLAMP is passed through unchanged until this check has found the driver's support. The
    // texture must be bound again afterwards, because the wrap mode is set by the bind.
    ASSERT_TRUE(Display().CheckTextureBorderClamp());
    ASSERT_TRUE(Display().BindTexture(id, GL_REPLACE, GL_CLAMP, GL_LINEAR));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(wrap, static_cast<GLint>(kClampToBorder));
    Display().ReleaseTexture(id);
}

TEST_F(Textures, AFileIsLoadedAtItsFirstBindAndAgainOnlyForASmallerSize)
{
    const std::string path = m_folder.Windows("late.png");
    // The file does not exist yet, but adding it only makes a record, so an id comes back all the
    // same. The last argument makes the record purgeable.
    const uint32_t id = Display().AddTextureFromFile(path.c_str(), 0, true);
    ASSERT_NE(id, 0u);
    // A failed load leaves the record in place without a GL texture, so a later bind can try
    // again.
    EXPECT_FALSE(Display().BindTexture(id, GL_REPLACE, GL_REPEAT, GL_NEAREST)) << "no file yet";
    EXPECT_EQ(Display().FindTexture(id)->glName, 0u);
    MakeHalves("late.png", 400, 300);
    ASSERT_TRUE(Display().BindTexture(id, GL_REPLACE, GL_REPEAT, GL_NEAREST)) << "tried again";
    CoglTextureRecord* record = Display().FindTexture(id);
    ASSERT_EQ(record->textureSize, 512);
    const unsigned int name = record->glName;

    // The wanted size is rounded up to a power of two: 1000 becomes 1024, which is not below the
    // record's 512, so the request is ignored and requestedSize stays 0.
    EXPECT_TRUE(Display().BindTexture(id, 1000, GL_REPLACE, GL_REPEAT, GL_NEAREST));
    EXPECT_EQ(record->glName, name) << "1024 is no reduction: not loaded again";
    EXPECT_EQ(record->requestedSize, 0);
    // Here 100 becomes 128, which is below 512, so the file is loaded again at the smaller size.
    EXPECT_TRUE(Display().BindTexture(id, 100, GL_REPLACE, GL_REPEAT, GL_NEAREST));
    EXPECT_EQ(record->requestedSize, 128);
    EXPECT_LE(BoundSize().first, 128);
    EXPECT_LE(BoundSize().second, 128);

    Display().PurgeTextures();
    EXPECT_FALSE(Display().HasTexture(id)) << "purgeable";
    EXPECT_EQ(Display().GetTextureMemory(), 0);
}

TEST_F(Textures, IdsAreCountedAndChosenAboveTheCallersOwn)
{
    CtvImageT<CtvColor> image(2, 2);
    EXPECT_EQ(Display().AddTextureFromImage(&image, 77, false), 77u);
    // The second add under the same id counts a reference, so two releases are needed before the
    // record goes, and a third one fails.
    EXPECT_EQ(Display().AddTextureFromImage(&image, 77, false), 77u);
    EXPECT_TRUE(Display().ReleaseTexture(77));
    EXPECT_TRUE(Display().HasTexture(77));
    EXPECT_TRUE(Display().ReleaseTexture(77));
    EXPECT_FALSE(Display().HasTexture(77));
    EXPECT_FALSE(Display().ReleaseTexture(77));

    // File records take no upload: the ids alone are looked at.
    EXPECT_EQ(Display().AddTextureFromFile("a.png", 5, false), 5u);
    // The port's own ids start at 0xFF000000; the caller's 5 lies below that range and has no
    // influence.
    EXPECT_EQ(Display().AddTextureFromFile("a.png", 0, false), 0xFF000000u);
    EXPECT_EQ(Display().AddTextureFromFile("a.png", 0xFF000010u, false), 0xFF000010u);
    // The choice is one above the highest id in use, which is now the caller's 0xFF000010. The gap
    // below it is not filled.
    EXPECT_EQ(Display().AddTextureFromFile("a.png", 0, false), 0xFF000011u);
    EXPECT_EQ(Display().AddTextureFromFile("a.png", 0xFFFFFFFFu, false), 0xFFFFFFFFu);
    // One above 0xFFFFFFFF would wrap round to 0, which means no id. The search therefore starts
    // from the bottom of the range, where 0xFF000000 is taken and 0xFF000001 is free.
    EXPECT_EQ(Display().AddTextureFromFile("a.png", 0, false), 0xFF000001u) << "past the top: the lowest free id";
    EXPECT_EQ(Display().AddTextureFromFile("a.png", 0, false), 0xFF000002u);
    // Each id was added once, so one release apiece empties the list space.
    for (uint32_t id : {5u, 0xFF000000u, 0xFF000010u, 0xFF000011u, 0xFFFFFFFFu, 0xFF000001u, 0xFF000002u})
        EXPECT_TRUE(Display().ReleaseTexture(id));
}

}  // namespace
