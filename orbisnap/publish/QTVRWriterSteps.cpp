/*
 * Works out what the panorama writer needs around the movie itself: file names, tile counts,
 * hot-spot link texts and a softened preview. The functions do not call one another and keep no
 * state. Tile counts are computed first and raised to their minimum last, so a setting of 0 or
 * below still ends in a usable count. BlurPreview returns a new image that the caller must delete.
 */
#include "detail/QTVRWriterSteps.h"

#include <algorithm>
#include <cmath>

#include "CqtParametersQTVR.h"
#include "core/CtvHotSpot.h"
#include "image/CtvImageT.h"

namespace {

constexpr int32_t kFewestCylinderRows = 24;

// Tiles of `size` pixels over a length, rounded; one for a size that makes no tile.
int32_t TilesOver(int32_t length, int32_t size)
{
    // Adding 0.5 before the cast rounds to the nearest count: 250 over 100 gives 3. A length under
    // half a tile gives 0 (30 over 100), so the callers apply their own minimum.
    return size >= 1 ? static_cast<int32_t>(static_cast<double>(length) / size + 0.5) : 1;
}

}  // namespace

QTVRMovieFileNames MakeMovieFileNames(const CtvString& path)
{
    const int nameStart = path.ReverseFindOneOf(CtvString("\\/"), -1) + 1;
    const int found = path.Find(CtvString(".mov"), nameStart);
    // "pano.mov.bak" stays the movie's name while its tiles go to "pano.til"; plain "pano" gives
    // "pano.mov" and "pano.til".
    const CtvString stem = found < 0 ? path : path.Left(found);
    QTVRMovieFileNames names;
    names.movie = found < 0 ? path + CtvString(".mov") : path;
    names.tiles = stem + CtvString(".til");
    names.preview = stem + CtvString(".pre");
    names.hotSpots = stem + CtvString(".hsp");
    return names;
}

int32_t CylinderTileRows(const CqtParametersQTVR& parameters, int32_t height)
{
    const int32_t rows = parameters.autoTiling ? TilesOver(height, parameters.autoTileSize) : parameters.tileRows;
    // The minimum holds for both sources: 2400 pixels in tiles of 200 would make 12 rows and
    // becomes 24.
    return std::max(rows, kFewestCylinderRows);
}

void CubeTileCounts(const CqtParametersQTVR& parameters, int32_t faceSize, int32_t& columns, int32_t& rows)
{
    if (parameters.autoTiling) {
        columns = rows = TilesOver(faceSize, parameters.autoTileSize);
    } else {
        columns = parameters.tileColumns;
        rows = parameters.tileRows;
    }
    // A count of 0 would divide a face into nothing.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
}

CtvString HotSpotLinkText(const CtvHotSpot& hotSpot)
{
    CtvString link = hotSpot.url;
    const struct {
        int kind;
        const char* scheme;
    } schemes[] = {{1, "http://"}, {2, "ftp://"}, {3, "mailto:"}};
    // At most one entry matches the kind, so at most one scheme is added; an address that already
    // begins with it, or a kind outside 1 to 3, stays as it is.
    for (const auto& scheme : schemes) {
        const CtvString prefix(scheme.scheme);
        if (hotSpot.urlKind == scheme.kind && !(link.Left(prefix.GetLength()) == prefix))
            link = prefix + link;
    }

    CtvString embed, target;
    // Targets 4 and 5 count only together with a view; 2 and 3 below apply with or without one.
    if (hotSpot.hasView) {
        CtvString number;
        if (hotSpot.controller)
            embed += CtvString("CONTROLLER=TRUE");
        // An angle of 0 leaves its option out. The pan is taken from 180, so 10 is written as 170.
        if (hotSpot.pan != 0)
            embed += CtvString::Format(number, " PAN=\"%d\"", 180 - hotSpot.pan);
        if (hotSpot.tilt != 0)
            embed += CtvString::Format(number, " TILT=\"%d\"", hotSpot.tilt);
        if (hotSpot.fov != 0)
            embed += CtvString::Format(number, " FOV=\"%d\"", hotSpot.fov);
        if (hotSpot.target == 4)
            target = CtvString("T<myself>");
        else if (hotSpot.target == 5)
            target = CtvString("T<quicktimeplayer>");
    }
    if (hotSpot.target == 2)
        target = CtvString("T<_blank>");
    else if (hotSpot.target == 3)
        target = CtvString("T<") + hotSpot.targetName + CtvString(">");

    if (target.IsEmpty() && embed.IsEmpty())
        return link;
    CtvString text = CtvString("<") + link + CtvString("> ");
    if (!target.IsEmpty())
        text += target + CtvString(" ");
    if (!embed.IsEmpty())
        text += CtvString("E<") + embed + CtvString(">");
    return text;
}

CtvImage* BlurPreview(const CtvImage& image)
{
    const int type = image.GetPixelType();
    // sourceAt casts to one of these two types without checking again, so any other type has to
    // leave here.
    if (type != CtvImage::kGray8 && type != CtvImage::kRGBA8)
        return nullptr;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    auto sourceAt = [&](int x, int y) {
        if (type == CtvImage::kRGBA8)
            return static_cast<const CtvImageT<CtvRGBA>&>(image).Row(y)[x];
        const unsigned char grey = static_cast<const CtvImageT<CtvGrayT<unsigned char>>&>(image).Row(y)[x].value;
        return CtvRGBA(grey, grey, grey, 255);
    };
    auto* blurred = new CtvImageT<CtvRGBA>(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned sums[4] = {0, 0, 0, 0};
            unsigned weights = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    // Neighbours outside are missing from the divisor too, so borders do not
                    // darken: an inner pixel divides by 49 (25 + 24), a corner by 33 (25 + 8).
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                        continue;
                    const unsigned weight = dx == 0 && dy == 0 ? 25 : 1;
                    const CtvRGBA p = sourceAt(sx, sy);
                    sums[0] += weight * p.b;
                    sums[1] += weight * p.g;
                    sums[2] += weight * p.r;
                    sums[3] += weight * p.a;
                    weights += weight;
                }
            CtvRGBA& out = blurred->Row(y)[x];
            out.b = static_cast<unsigned char>(sums[0] / weights);
            out.g = static_cast<unsigned char>(sums[1] / weights);
            out.r = static_cast<unsigned char>(sums[2] / weights);
            out.a = static_cast<unsigned char>(sums[3] / weights);
        }
    return blurred;
}
