// Builds the final QuickTime VR movie of one panorama node from the writer's intermediate movies.
#pragma once

#include <cstdint>

#include "quicktime/Files.h"
#include "quicktime/QTTypes.h"

constexpr int kQTVRAnnotationCount = 8;
constexpr int kQTVRAnnotationSize = 251;  // up to 250 bytes and a NUL

// What the writer hands over. Angles are degrees in QuickTime VR's convention; a field of view of
// 0 asks the builder to work it out.
struct QTVRPanoramaRecord {
    int32_t columns;  // tiles
    int32_t rows;
    int32_t reserved[4];
    int32_t motionQuality;  // compressor qualities (CodecQ)
    int32_t staticQuality;
    TimeValue duration;  // in 1/3600 s
    int32_t fullCircle;  // 1 when the panorama covers 360 degrees
    float panMinimum;
    float panMaximum;
    float tiltMinimum;
    float tiltMaximum;
    float fovMinimum;
    float fovMaximum;
    float panConstraintMinimum;
    float panConstraintMaximum;
    float tiltConstraintMinimum;
    float tiltConstraintMaximum;
    float minimumZoom;  // screen pixels an image pixel at the minimum field of view
    float defaultZoom;  // the same at the default field of view
    float defaultPan;
    float defaultTilt;
    float defaultFov;
    int32_t windowWidth;  // pixels
    int32_t windowHeight;
    Handle hotSpots;  // QTVRHotSpotEntry records, or null for none
    // Artist, author, copyright, creation date, description, full name, software, URL link: NUL-
    // terminated multibyte texts.
    char annotations[kQTVRAnnotationCount][kQTVRAnnotationSize];
    uint16_t flattenerOptions;  // bit 0: the flattener makes its own preview, bit 1: blurred
    uint16_t previewResolution;
};

// One hot spot: its number (its pixel value in the hot-spot image), and its name and link as text
// handles without a terminating NUL, whose size is the text's length; a null link for none.
struct QTVRHotSpotEntry {
    int32_t id;
    Handle name;
    Handle link;
};

// Build the movie from the tile movie and, when given (a null FSSpec record or an empty name is
// none), the hot-spot and preview movies, whose first video tracks are copied sample by sample.
// The movie is written to a temporary file beside the output (the output's name cut to 251
// characters, then ".MV~"), then flattened into the output; the temporary file is always removed.
// The caller has entered the movie toolbox. noErr, or the first failure.
OSErr QTVRMakeCylinderMovie(const QTVRPanoramaRecord& record, const FSSpec* tiles, const FSSpec* hotSpots,
                            const FSSpec* preview, const FSSpec* movie);
OSErr QTVRMakeCubeMovie(const QTVRPanoramaRecord& record, const FSSpec* tiles, const FSSpec* hotSpots,
                        const FSSpec* preview, const FSSpec* movie);
