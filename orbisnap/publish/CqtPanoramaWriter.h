// Writes rendered panoramas as one QuickTime VR movie: a cylinder from one image, or a cube from
// six faces given one at a time.
#pragma once

#include <cstdint>

#include "CqtParametersAnnotations.h"
#include "CqtParametersPreview.h"
#include "CqtParametersQTVR.h"
#include "core/CtvMapIterator.h"
#include "quicktime/Components.h"
#include "quicktime/Files.h"
#include "quicktime/Movies.h"

class CtvContour;
class CtvImage;
class CtvString;
struct QTVRPanoramaRecord;

// The compressor quality of a quality index 0..5 (512, normal, for any other).
int32_t QualityToCodecQ(int32_t qualityIndex);

// Every image is cut into tiles, each tile compressed into one sample of a plain movie beside the
// output (".til" for the panorama, ".pre" for the preview, ".hsp" for the hot-spot image); the
// movie builder then makes the ".mov" from them and the writer deletes them. A successful run
// leaves only the ".mov", a failed one nothing. Images must be gray8 or RGBA8; their tiles are
// cut from the first row in memory on. Failures are the toolbox's result codes: paramErr for an
// image of another type or a track the toolbox did not make, userCanceledErr for a cancelled cube.
//
// The QuickTime settings kernel fills the settings (CqtPrefsKernel::FillPanoramaWriter); a caller
// then runs WritePanorama, or BeginMovies, AddPanoramaImage for the faces front, right, back, left,
// top and bottom, and FinishMovies. The writer owns none of the images or hot spots it is handed.
class CqtPanoramaWriter {
public:
    // A compressor: its codec type, its quality (CodecQ), and the component and instance the
    // settings kernel found, which are not used: any compressor of the type will do.
    struct CodecSettings {
        int32_t type;
        int32_t quality;
        Component component;
        ComponentInstance instance;
    };

    CqtPanoramaWriter();
    ~CqtPanoramaWriter();
    CqtPanoramaWriter(const CqtPanoramaWriter&) = delete;
    CqtPanoramaWriter& operator=(const CqtPanoramaWriter&) = delete;

    // A cylindrical movie of a panorama whose height runs around the circle, in one column of at
    // least 24 rows of tiles. The preview image serves preview source 1 (none then drops the
    // preview); the hot-spot image holds hot-spot numbers (0: none). The pans and tilts limit the
    // view unless they are -180, 180, -90, 90. Only the CtvHotSpot contours of the iterator count.
    bool WritePanorama(CtvImage* panorama, CtvImage* preview, CtvImage* hotSpotImage, const CtvString& path,
                       float panMinimum, float panMaximum, float tiltMinimum, float tiltMaximum,
                       CtvMapIterator<CtvContour*>* hotSpots);
    // Opens the intermediate movies of a cube whose faces are faceSize pixels square; previewWidth
    // is the width of the caller's preview images (source 1).
    OSErr BeginMovies(const CtvString& path, int32_t faceSize, int32_t previewWidth, bool hasHotSpots);
    OSErr AddPanoramaImage(CtvImage* face, CtvImage* preview, CtvImage* hotSpotImage);
    // After a failure this answers the failure; with `cancel` it writes nothing.
    OSErr FinishMovies(bool cancel, CtvMapIterator<CtvContour*>* hotSpots);

    CodecSettings tileCodec;
    CodecSettings previewCodec;
    CodecSettings hotSpotCodec;  // 'smc ' at 1024, lossless, from the settings kernel
    CqtParametersQTVR qtvr;
    CqtParametersPreview preview;
    CqtParametersAnnotations annotations;

private:
    struct MovieSet {
        Movie movie = nullptr;
        Track track = nullptr;
        Media media = nullptr;
        int16_t file = 0;  // the open movie file's reference, 0 when closed
    };

    OSErr MakeFileSpecs(const CtvString& path);
    OSErr CompressTiles(Media media, const CodecSettings& codec, CtvImage* image, int32_t columns, int32_t rows,
                        int depthKind);
    void BuildPanoramaRecord(QTVRPanoramaRecord& record, CtvMapIterator<CtvContour*>* hotSpots);
    void CloseAndCleanUp(OSErr result);

    void OpenMovieSet(MovieSet& set, const FSSpec& fileSpec, int32_t tileWidth, int32_t tileHeight);
    void FinishMovieSet(MovieSet& set);

    TimeValue m_totalDuration = 3600;
    FSSpec m_tileSpec{};
    FSSpec m_previewSpec{};
    FSSpec m_movieSpec{};
    FSSpec m_hotSpotSpec{};
    MovieSet m_tiles;
    MovieSet m_preview;
    MovieSet m_hotSpots;
    OSErr m_lastResult = noErr;
    int32_t m_columns = 1;  // the tiling of the path under way
    int32_t m_rows = 1;
};
