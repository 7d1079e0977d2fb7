// A warper knows one output geometry: which pixel of a shot an output pixel of the panorama sees.
// It also holds the warping and blending loop shared by every geometry: each shot of the mosaic is
// warped into the output region (exactly at every pixel, or exactly at the corners of 20-pixel
// cells and interpolated inside them), the shots are blended by weights that fall towards their
// borders, and the sums are written into the output image in the requested orientation together
// with a coverage mask.
//
// Shot images and masks are borrowed, and progress is reported, only through the two computation
// interfaces, which every role of the engine shares as virtual bases.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "CtvComputationImage_Itf.h"
#include "CtvComputationProgress_Itf.h"
#include "image/CtvGrayT.h"
#include "numeric/CtvMatrix33.h"
#include "core/CtvVect2.h"
#include "numeric/CtvVect3.h"

class CstRenderingData;
class CtvDisto1Camera;
class CtvImage;
class CtvImageFloat;
class CtvIntTableMap;
class CtvMosaic;
class ExposureTables;
struct CstWarpBlockWork;
template <class P>
class CtvImageT;

// Output pixels per side of a warp cell; the tiled render loop rounds its tiles to it too.
constexpr int kWarpCellSize = 20;

// Output pixels, in panorama coordinates: x0, y0 included, x1, y1 excluded.
struct CstRegion {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// What one shot brings to the blending of a region.
struct CstShotSource {
    const CtvImage* image = nullptr;  // lent by the image service
    const CtvImage* mask = nullptr;  // 8-bit gray: 255 hides a pixel, 0 leaves it whole; or null
    // The image's pixel type and bits per channel, found once for every pixel of the shot; a
    // negative type leaves them to be asked of the image.
    int32_t imageType = -1;
    int32_t imageBits = 0;
    const CtvIntTableMap* equalization = nullptr;  // exposure tables, or null
    // The same tables laid out for the per-pixel correction (which then reads them instead of the
    // map), or null.
    const ExposureTables* exposure = nullptr;
    float scale = 1;  // strength of the exposure correction
    int32_t overlayMode = 0;  // 0 ordinary, 2 foreground, 3 background
    int32_t width = 0;  // the shot's size in the mosaic, whose border the weights fall towards
    int32_t height = 0;
};

// The working images of one RenderShots call, all of the region's size (or of a block's, for a
// block that one thread warps whole, their origin at its corner). The states start at kNone;
// a pixel's weight and channel sums are cleared when the first shot reaches it and mean nothing
// while its state is kNone, so they need not be cleared beforehand.
struct CstWarpSums {
    using StateImage = CtvImageT<CtvGrayT<unsigned char>>;

    // Which kind of shot wrote a pixel last.
    static constexpr unsigned char kNone = 0;
    static constexpr unsigned char kOrdinary = 1;
    static constexpr unsigned char kForeground = 2;
    static constexpr unsigned char kBackground = 3;

    CtvImageFloat* channels[4] = {};  // red (or gray), green, blue, alpha: as many as the output has
    int32_t channelCount = 0;  // of the output
    int32_t bitsPerChannel = 0;  // of the output
    CtvImageFloat* weights = nullptr;  // sum of the weights that reached each pixel
    StateImage* states = nullptr;
};

// Progress of work done away from the calling thread, reported on it afterwards.
struct CstWarpProgress {
    int64_t advance = 0;  // units of work done
    int32_t continues = 0;  // times the work would have asked whether to go on
};

class CstWarper : public virtual CtvComputationImage_Itf, public virtual CtvComputationProgress_Itf {
public:
    virtual ~CstWarper();

    // The size at which one output pixel at the centre of the panorama covers about one pixel of
    // the shot that sees that centre nearest its own centre (the lower id on ties), keeping the
    // aspect of the settings' width and height. False, with the outputs untouched, when no shot
    // sees the centre or no finite size comes out.
    virtual bool GetFullResolutionSize(const CtvMosaic& mosaic, const CstRenderingData& settings, int32_t& width,
        int32_t& height);
    // Moves a shot position (shot pixels) by the mesh alignment's displacement there; false, with
    // the point unchanged, where the mesh gives none or would move it out of the shot. Only after
    // the alignment was prepared for the settings. Safe to call from several threads at once.
    virtual bool CorrectPoint(double& x, double& y, int32_t shotWidth, int32_t shotHeight,
        const CstRenderingData& settings, int32_t shot);
    // Adds the shot's pixel at (x, y) (shot pixels), with the given weight, to output pixel
    // (outX, outY) of the sums (relative to their origin, see CstWarpSums), layering foreground and
    // background shots over ordinary ones and correcting the exposure of ordinary ones. The
    // sphere's cells add an ordinary 8-bit RGB shot without a mask by the same steps inline,
    // without calling it.
    virtual void AccumulatePixel(double x, double y, int32_t outX, int32_t outY, const CstShotSource& shot,
        CstWarpSums& sums, float weight);

    // The 3x3 frame that turns output-camera directions into world directions.
    virtual void GetOutputFrame(CtvMatrix33& frame, const CstRenderingData& settings) const = 0;
    // False when the shot cannot see any of the region (output pixels of the settings' output),
    // nor any position the warp maps for it (cell corners and centres up to a cell beyond its
    // right and bottom edges); true when it may.
    virtual bool MayCoverRegion(const CtvVect2<double>& shotSize, const CtvDisto1Camera& outputCamera,
        const CtvDisto1Camera& shotCamera, const CstRenderingData& settings, const CstRegion& region) const = 0;
    // The shot pixel that output position (u, v) = (x / width, y / height) sees; false, with `out`
    // untouched, when it lies behind the shot camera. No test against the shot's bounds is made;
    // but given the shot's size, a position that surely lies off the shot (see DirectionToShot)
    // may come out as another position off it, found without the lens model's distortion.
    virtual bool MapOutputToShot(double u, double v, const CtvDisto1Camera& shotCamera,
        const CtvDisto1Camera& outputCamera, const CstRenderingData& settings, const CtvMatrix33& frame,
        CtvVect2<double>& out, const CtvVect2<double>* shotSize = nullptr) const = 0;
    // Blends the cell whose origin is (cx, cy) (its part inside the region) from the shot
    // positions of its four corners (cx, cy), (cx + 20, cy), (cx + 20, cy + 20), (cx, cy + 20),
    // interpolating between them. Counts one unit of progress per pixel and one question whether to
    // go on per column into `progress`. False when the corners allow no interpolation; the cell is
    // then left untouched for the caller to blend pixel by pixel.
    virtual bool WarpCell(const CtvVect2<double> corners[4], const CtvVect2<double> positions[4],
        const CstShotSource& shot, CstWarpSums& sums, int32_t cx, int32_t cy, const CstRegion& region,
        CstWarpProgress& progress) = 0;

    // Warps every shot of the mosaic into the region the settings ask for (the crop and the tile
    // when enabled) and writes it into the settings' output and mask. With a counter, nothing is
    // warped or written: the work the call would report is added to the counter (saturating).
    // False when cancelled, when there is no output to write (and no counter), or when the warp
    // mode is unknown; the output is then untouched, but for a cancel during the final writing.
    // Exhausted memory is no cancel: it reaches the caller as thrown.
    bool RenderShots(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter);
    // Warps one shot into the sums (or, with a counter, counts); false when cancelled or given
    // neither. Any other exception (exhausted memory, in a helper thread as well) reaches the
    // caller. The shot's image and mask are handed back before it returns, on every path.
    bool WarpShot(int32_t shot, const CtvMosaic& mosaic, const CstRenderingData& settings, CstWarpSums* sums,
        const CstRegion& region, int64_t* counter);

    // Threads that share the warp of a region and the writing of the output: 1 keeps everything on
    // the calling thread; 0 (the default) uses the machine's processors. The images, the progress
    // and the output are the same for every count. Called inside another operation's work, the
    // warper shares that operation's threads instead (WorkerPoolScope.h).
    void SetThreadCount(int count) { m_threadCount = count; }
    int GetThreadCount() const;

protected:
    // Steps shared by every geometry once the world direction d of an output pixel is known: false
    // when d points behind the shot camera, else the shot pixel that sees it (distortion
    // included). Given the shot's size, a direction whose pixel a bound on the distortion already
    // places off the shot gets that bound's pixel instead, which is off the shot too: the warp
    // only asks whether such a pixel lies on the shot.
    static bool DirectionToShot(const CtvVect3<double>& d, const CtvDisto1Camera& shotCamera, CtvVect2<double>& out,
        const CtvVect2<double>* shotSize = nullptr);
    // The part of a cell pixel's blending that both geometries share: the pixel is taken when
    // its shot position lies on the shot image, weighted by its distance to the shot's border and
    // lowered by the mask.
    void BlendCellPixel(double sx, double sy, int32_t x, int32_t y, const CstShotSource& shot, CstWarpSums& sums,
        const CstRegion& region);
private:
    // Warps the shots, in this order, into the sums (or counts): WarpShot for each in turn, with
    // the same sums and progress, but the threads share the region's columns across every shot,
    // and the shots' images are all borrowed at once and handed back at the end.
    // Given `blocks`, each block of the region a thread takes is cleared first and finished once its
    // sums are final, on that thread (see CstWarpBlockWork in CstWarper.cpp).
    bool WarpShots(const std::vector<int32_t>& shots, const CtvMosaic& mosaic, const CstRenderingData& settings,
        CstWarpSums* sums, const CstRegion& region, int64_t* counter, CstWarpBlockWork* blocks = nullptr);
    // Whether a shot of the mosaic that the warp takes may reach the region (MayCoverRegion).
    bool AnyShotMayCover(const CtvMosaic& mosaic, const CstRenderingData& settings, const CstRegion& region) const;

    int m_threadCount = 0;
    std::mutex m_meshLock;  // the triangulations keep visit marks while they locate a point
};
