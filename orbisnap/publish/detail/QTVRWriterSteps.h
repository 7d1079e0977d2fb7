// The rules of the panorama writer that its tests look at one by one.
#pragma once

#include <cstdint>

#include "core/CtvString.h"

class CqtParametersQTVR;
class CtvHotSpot;
class CtvImage;

// The movie and its three intermediate files for an output path.
struct QTVRMovieFileNames {
    CtvString movie;
    CtvString tiles;
    CtvString preview;
    CtvString hotSpots;
};
// A path whose file name holds ".mov" (the first, case-sensitive) is the movie's, and the
// intermediates replace what follows; any other path gets ".mov" and the intermediates' endings
// appended. Only the file name is searched, so a folder named "x.movies" changes nothing.
QTVRMovieFileNames MakeMovieFileNames(const CtvString& path);

// The tiles of a cylinder whose height runs around the circle: the preferences' rows, or the
// height over the automatic tile size, rounded; never fewer than 24.
int32_t CylinderTileRows(const CqtParametersQTVR& parameters, int32_t height);
// The tiles of a cube face, each count at least 1.
void CubeTileCounts(const CqtParametersQTVR& parameters, int32_t faceSize, int32_t& columns, int32_t& rows);

// The text of a hot spot's link: its address with the scheme of its kind, and the target and the
// viewing options in the form QuickTime's plug-in reads ("<address> T<target> E<options>").
CtvString HotSpotLinkText(const CtvHotSpot& hotSpot);

// A new RGBA8 image: each pixel the mean of the 5 x 5 pixels around it that lie in the image, the
// centre weighing 25, truncated. Gray8 and RGBA8 images only (null for others).
CtvImage* BlurPreview(const CtvImage& image);
