// Sample objects for fixtures: a box and a textured quad, with an optional thumbnail and article
// texts. mkhvo writes them as files.
#pragma once

#include <string>
#include <vector>

#include "HvRender/ObjectFile.h"

namespace hvrender {

// A box from (0, 0, 0) to (x, y, z) metres, one grey material, six quads facing out.
HVRENDER_CPP_API ObjectFileContent SampleBox(float x, float y, float z);
// A unit square standing in the plane y = 0, textured with `texture` (a file name as the object
// stores it) once per side, seen from both sides.
HVRENDER_CPP_API ObjectFileContent SampleTexturedQuad(const std::string& texture);
// A small picture of the object for its thumbnail: a 32 x 32 24-bit BMP file image.
HVRENDER_CPP_API std::string SampleThumbnail(uint32_t rgb);
// Sets chunk 1001 to the article texts (maker, order number, price, description).
HVRENDER_CPP_API void SetArticleTexts(ObjectFileContent& content, const std::vector<std::string>& texts);

}  // namespace hvrender
