// The steps of the movie builder that its tests look at one by one.
#pragma once

#include <cstdint>

#include "publish/QTVRMovieBuilder.h"
#include "quicktime/Movies.h"

constexpr int32_t kQTVRVerticalCylinder = 2;
constexpr int32_t kQTVRCube = 4;

// The builder's record of one build: the panorama type and, per copied track, its tile size and
// its index among the panorama track's references of its type (0 without the track).
struct QTVRTrackInfo {
    int32_t panoramaType = 0;
    int32_t imageTileWidth = 0;
    int32_t imageTileHeight = 0;
    int32_t imageIndex = 0;
    int32_t hotSpotTileWidth = 0;
    int32_t hotSpotTileHeight = 0;
    int32_t hotSpotIndex = 0;
    int32_t previewTileWidth = 0;
    int32_t previewTileHeight = 0;
    int32_t previewIndex = 0;
};

OSErr QTVRMakeMovie(const QTVRPanoramaRecord& record, int32_t panoramaType, const FSSpec* tiles,
                    const FSSpec* hotSpots, const FSSpec* preview, const FSSpec* movie);
// The field of view, in degrees, of a window `windowHeight` pixels high showing an image of focal
// length `focal` (pixels a radian) at `zoom` screen pixels an image pixel.
double QTVRFieldOfViewForZoom(double focal, int32_t windowHeight, double zoom);
// Fills the values the record leaves open (duration, pan range, tilt range, fields of view) from
// the tiles of the image track.
void QTVRCompleteAngles(QTVRPanoramaRecord& record, const QTVRTrackInfo& info);
// The 'cufa' records, 32 bytes each, big-endian: faces front, right, back, left, top, bottom, each
// row by row of tiles. `faces` holds 6 x rows x columns of them.
void QTVRFillCubicFaces(const QTVRPanoramaRecord& record, Ptr faces);
// The temporary movie's FSSpec record: the name cut to 251 characters, then ".MV~".
void QTVRMakeTempSpec(const FSSpec& fileSpec, FSSpec& temporary);
// The number of samples of a track, counted by stepping through the track's sample times.
int32_t QTVRCountSamples(Track track);
