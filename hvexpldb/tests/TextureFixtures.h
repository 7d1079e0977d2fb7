// Textures for the catalogue's tests: rendering-library textures of a known pattern, and the
// engine's codec made and handed to the library for the length of a test.
#pragma once

#include <cstdint>
#include <string>

#include "CatalogueFixture.h"
#include "HvRender/HvRender.h"

namespace hvexpldbtest {

// The texel at (x, y) of the pattern textures hold.
uint32_t PatternTexel(int x, int y);
// A texture of `width` x `height` pattern texels (freed with lmDelTex).
lmtextyp* PatternTexture(int width, int height);
// The pixel block of a texture, as bytes.
std::string PixelBlock(const lmtextyp* texture);
// The resolution ImageMagick reads from a picture file: "%x %y" in pixels per centimetre, empty
// when it cannot say.
std::string ResolutionPerCm(const std::string& posix);

// The catalogue's fixture with the engine's texture codec in place.
class TextureTest : public CatalogueTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace hvexpldbtest
