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
// A small picture for a thumbnail: a 32 x 32 24-bit BMP file image, a square of `rgb` on white.
HVRENDER_CPP_API std::string SampleThumbnail(uint32_t rgb);
// The object's own thumbnail, drawn as a plan drawing shows an object: seen from the side (x
// across, z up) in the upper half and from above (x across, y up) in the lower half, both at one
// scale, so that objects of other shapes or proportions look different. Faces in `rgb` (0xRRGGBB),
// the brighter the more squarely they face the viewer, with darker edges, on white. A 96 x 96
// 24-bit BMP file image.
HVRENDER_CPP_API std::string ObjectThumbnail(const ObjectFileContent& object, uint32_t rgb);
// Sets chunk 1001 to the article texts (maker, order number, price, description).
HVRENDER_CPP_API void SetArticleTexts(ObjectFileContent& content, const std::vector<std::string>& texts);

}  // namespace hvrender
