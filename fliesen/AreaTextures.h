// Area textures for the host's 3D surfaces: bitmap files of an area's repeat cell in the
// temporary texture folder, and the clearing of every texture the engine keeps.
#pragma once

#include <cstdint>
#include <string>

#include "win/WinTypes.h"

namespace fliesen {

struct TileLayout;

// "~VQFE*.bmp": the files WriteLayoutTexture writes, which ClearTempTextures deletes.
constexpr const char* kTempTexturPattern = "~VQFE*.bmp";

// The temporary file of a repeat cell: `directory` (ending in a backslash), "~VQFE", the tile list
// index in 4 and the joint colour in 6 hexadecimal digits, the joint width in hundredths of a
// centimetre in 4 decimal digits, ".bmp". The name stands for the cell only while the tile list
// stays as it is. Hosts read the name as it is: keep its shape.
std::string TempTexturName(const std::string& directory, int32_t tileIndex, COLORREF jointColour, float jointWidth);

// Names the bitmap of the layout's tile cell (tile index, joint colour and width) in the temporary
// texture folder, copying the name into `buffer` (260 characters). With `write`, a missing file
// is written from the cached tile texture, rendered first when the cache lacks it; an existing
// file is reused as it is. Answers the name's length, 0 on failure.
int32_t WriteLayoutTexture(const TileLayout& layout, char* buffer, bool write);

// WriteLayoutTexture for the area of the current plan image with that layer id in the element of
// (id, key), laid with its first tile article; 0 when the element, the area or the article in the
// tile list is missing.
int32_t WriteElementTexture(int32_t elementId, int32_t elementKey, int32_t layerId, char* buffer, bool write);

// Frees every rendered cell texture (the cache empties) and deletes the temporary texture files.
// Areas must not hold the cache's textures any more.
void ClearTempTextures();

// Forgets every texture the engine holds, rendered cells, their files and loaded bitmaps, so that
// each is built again from its file when next needed. The areas and the preview give theirs up
// first and take fresh ones afterwards, so the plan keeps its tiles.
void ClearAllTextures();

}  // namespace fliesen
