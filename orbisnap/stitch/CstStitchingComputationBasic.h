// The stitching engine as one object: the four renderers (and through them the plane and sphere
// warpers), the matching object, the image filterers and the lens match quality, joined over one
// progress interface and one image interface, with the operations that place the shots of a
// mosaic relative to each other. It is abstract: the object that completes it implements both
// interfaces. The manual and automatic roles derive from it virtually, so an object holding both
// roles holds one computation, one plane and one sphere warper and one of each interface.
//
// Operations run synchronously on the caller's thread; long ones ask Continue and stop when told.
// Shots and pairs are always visited in increasing id order, which every tie-break relies on.
// Images are borrowed for the length of one call and handed back on every path; a shot whose
// image cannot be lent is not available (its pair fails). Nothing is kept between calls but the
// warpers, renderers and the focal limits: every result goes into the mosaic and maps given.
//
// Point maps (CtvPointMap.h): P is a shot's own points (positions in the shot), S its seed points
// at the coarsest matching level, and Q the per-shot maps: Q[t] holds the positions in shot t of
// other shots' points, under those points' ids. Equal ids in two shots' maps are one scene point.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "CstRendererCube.h"
#include "CstRendererCylinder.h"
#include "CstRendererPlane.h"
#include "CstRendererSphere.h"
#include "image/CtvColor.h"
#include "image/CtvColor16.h"
#include "numeric/CtvImageAlgoMCM.h"
#include "image/CtvImageFilterer.h"
#include "numeric/CtvMatchQualityComputer.h"
#include "image/CtvRGBA.h"
#include "image/CtvRGBA16.h"

class CtvMatrix33;
class CtvMosaic;
class CtvPyramid;
class ExposureComparisons;
class PairRegistrations;

// Shot id -> the part of a shot's area that another shot overlaps.
using CstOverlapMap = std::map<int32_t, double>;
// Shot id -> a value per shot (focal lengths, distortion coefficients).
using CstShotValueMap = std::map<int32_t, double>;

class CstStitchingComputationBasic : public CstRendererPlane,
                                     public CstRendererCube,
                                     public CstRendererSphere,
                                     public CstRendererCylinder,
                                     public CtvImageAlgoMCM,
                                     public CtvImageFilterer<CtvColor>,
                                     public CtvImageFilterer<CtvColor16>,
                                     public CtvImageFilterer<CtvRGBA>,
                                     public CtvImageFilterer<CtvRGBA16>,
                                     public CtvMatchQualityComputer,
                                     public virtual CtvComputationProgress_Itf,
                                     public virtual CtvComputationImage_Itf,
                                     public virtual CstWarperPlane,
                                     public virtual CstWarperSphere {
public:
    // Bounds of a plausible focal length (pixels) in the residual measure.
    double maxFocalLength = 6000.0;
    double minFocalLength = 10.0;

    CstStitchingComputationBasic();
    ~CstStitchingComputationBasic() override;

    // Told after each step of StitchAll how many links the step made; nothing here.
    virtual void LinksClosed(int count);

    // ---- Overlaps, size levels and feature points ----

    // The overlap of two shots on the viewing sphere, in square pixels of the first one's focal
    // length; 0 when they do not overlap.
    virtual double ComputeOverlapArea(const CtvMosaic& mosaic, int32_t shot, int32_t other) const;
    // The id of the shot that overlaps `shot` most among those overlapping at least `ratio` of its
    // area, or -1. `overlaps` receives every such shot with its ratio; `count` the number of shots
    // that overlap at all. The best overlap is kept truncated to whole square pixels, so a later
    // shot that exceeds that truncated value wins over an earlier one within the same pixel.
    int32_t FindOverlappingShots(const CtvMosaic& mosaic, int32_t shot, double ratio, CstOverlapMap& overlaps,
        int32_t& count) const;
    // The size class of an image, 1 to 6: each covers four times the pixels of the one before,
    // 1 up to 240,000 pixels; no pixels at all, or more than 61,440,000, give 6.
    static int GetSizeLevel(int32_t width, int32_t height);
    // Harris points of a shot's gray image: the coarse map (positions in the image reduced by
    // 2^(level - 1)) and the fine map (full-resolution positions; detected on the image halved
    // when it has 1,920,000 pixels or more). A map that is not empty is left alone; when the
    // coarse detection finds fewer than 200 points, the coarse map takes the fine points scaled
    // down under the same ids. Ids come from the counters, which receive the next free id. Reports
    // 3 units of progress, or with `progressOut` adds them there instead, so that the points can be
    // found on another thread and the progress reported later. False when a reduced image cannot
    // be made or the level is outside 1..6.
    bool ExtractShotPoints(const CtvImageT<CtvGrayT<unsigned char>>& gray, int32_t shot, int sizeLevel,
        CtvPointMap& coarse, CtvPointMap& fine, int32_t* counter, int32_t* secondCounter, int* progressOut = nullptr);

    // ---- Registration of a shot against its neighbours (StitchResultCodes.h) ----

    // Registers the shot with every overlapping shot it is not linked to yet, links and records
    // the pairs that register and merges their groups. With `test`, only answers whether it
    // registers with one neighbour, linking nothing. With `rotation`, the first shot of a mosaic in
    // which nothing is stitched becomes the reference, and after registration the shot's rotation
    // is computed from the correspondences; with `focalData` as well, focal length and distortion
    // are then re-estimated from all correspondences. `relaxed` lowers the first acceptance
    // threshold. 0 stitched, 2 failed or no such shot, 3 no overlapping shot, 4 every overlap too
    // small, 6 already linked with every overlapping shot.
    int AdjustShotFromMatches(CtvMosaic& mosaic, int32_t shot, bool test, bool rotation, const CtvPointMap& seeds,
        const CtvPointMap& points, CtvShotPointMaps& perShot, const CtvShotPointMaps* focalData, bool relaxed);
    // Threads of the feature points, of the registrations of one shot with its neighbours (side by
    // side), of StitchAll and of AutoAdjust's joint adjustment, with the same result as on one; 0
    // (the default) leaves it to the machine. Called inside another operation's work
    // (AutoStitch), they share its threads.
    void SetRegistrationThreadCount(int count);
    int GetRegistrationThreadCount() const;
    // Refines the cameras' homography between two shots over their pyramids (pass 1 from the seed
    // points, pass 2 on the finest level from the shot's points), then records the matched
    // positions in perShot[other] and links the pair. In test mode only answers whether pass 1
    // scored above 0.4. False, changing nothing, for a shot that is not in the mosaic.
    bool RegisterShotPair(CtvMosaic& mosaic, int32_t shot, int32_t other, CtvPyramid& shotPyramid,
        CtvPyramid& otherPyramid, double ratio, int mode, bool test, int windowDivisor, const CtvPointMap& seeds,
        const CtvPointMap& points, CtvShotPointMaps& perShot, bool relaxed);
    // The shot's rotation as the weighted quaternion mean of the rotations its linked neighbours
    // see it with, each weighted by its correspondences (4 at least; a pair whose rotation cannot
    // be solved has no weight). False, changing nothing, when no neighbour counts.
    bool ComputeShotRotation(CtvMosaic& mosaic, int32_t shot, const CtvPointMap& points,
        const CtvShotPointMaps& perShot);

    // ---- Focal length and distortion ----

    // Sets new focal lengths and coefficients on the shots named and solves the rotations again.
    // 0 done; 7 a focal length below the 10 mm equivalent of the shot's short side; 2 failed, an
    // absent shot or a value that is not finite. On 2 and 7 nothing is changed.
    int ChangeFocalDistortion(CtvMosaic& mosaic, const CstShotValueMap& focals, const CstShotValueMap& distortions,
        const CtvShotPointMaps& links);
    // The same for every shot at once; 0 when neither is set or the mosaic is empty.
    int ChangeFocalDistortionAll(CtvMosaic& mosaic, bool setFocal, double focal, bool setDistortion, double distortion,
        const CtvShotPointMaps& links);
    // Applies the values and solves the rotations again; on false every camera is as it was.
    bool ApplyFocalDistortion(CtvMosaic& mosaic, const CstShotValueMap& focals, const CstShotValueMap& distortions,
        const CtvShotPointMaps& links);
    // After the focal lengths and coefficients changed (from the old values given): averages the
    // rotations of every stitched group again, and turns every unstitched shot so that it keeps
    // its relation to the nearest shot already placed. False when a group failed its check (its
    // rotations are then unchanged) or the mosaic is empty.
    bool RealignRotations(CtvMosaic& mosaic, const CstShotValueMap& oldFocals, const CstShotValueMap& oldDistortions,
        const CtvShotPointMaps& links);
    // Solves the rotations of the members (ids) of one group from the correspondences of its
    // linked pairs; the first member keeps `reference`, its rotation before the change. False,
    // changing nothing, when the result fails its check.
    bool AverageGroupRotations(CtvMosaic& mosaic, const std::vector<int32_t>& members, const CtvMatrix33& reference,
        const CtvShotPointMaps& links);
    // One residual per shot in id order into `residuals` (GetShotCount entries): the distances
    // between the world directions of every correspondence of its linked pairs, plus a penalty for
    // a focal length outside the plausible range. Returns the root of the sum of their squares.
    double ComputeResiduals(const CtvMosaic& mosaic, double* residuals, const CtvShotPointMaps& links) const;
    // The angle of the wide-angle lens model under which two shots match best, scanned coarsely
    // (every 0.1 from 0) then finely (every 0.01 around the best); 0 when nothing scored or a shot
    // is absent or has no image; -1 when cancelled. One unit of progress per angle scored.
    double CalibrateDistortion(const CtvMosaic& mosaic, int32_t shotA, int32_t shotB, const CtvPointMap& points);
    // Searches the focal length and/or the distortion coefficient that all shots share
    // (CstFocalDistortionSearch.h), then adjusts them with every rotation together; once `done`
    // (an earlier call adjusted these cameras), the joint adjustment alone, and the search only
    // when it fails. 0 adjusted (`done` becomes true), 2 nothing to adjust or failed, 7 focal
    // length raised to the 10 mm equivalent, 1 told to stop by Continue (every camera as it was).
    int AutoAdjust(CtvMosaic& mosaic, bool adjustFocal, bool adjustDistortion, const CtvShotPointMaps& links,
        bool& done);

    // ---- Stitching from the cameras, the whole mosaic, unstitching ----

    // Links the shot to every overlapping shot from the cameras alone, with a grid of synthetic
    // correspondences: `points` receives the grid points some neighbour sees, perShot[t] their
    // positions in each new neighbour t. 0 done, 2 nothing stitched yet or no such shot, 3 no
    // overlapping shot, 4 every overlap too small.
    int StitchShot(CtvMosaic& mosaic, int32_t shot, CtvPointMap& points, CtvShotPointMaps& perShot,
        int32_t* counter);
    // Stitches every shot: registers unstitched shots against stitched ones, closes links between
    // stitched shots that overlap, forces the rest in from their cameras. 0 all stitched, 1
    // cancelled (what was linked is kept), 2 a shot cannot be placed. With `count`, only adds the
    // number of unlinked overlapping ordered pairs to it.
    int StitchAll(CtvMosaic& mosaic, const CtvShotPointMaps& seeds, const CtvShotPointMaps& points,
        CtvShotPointMaps& synthetic, CtvShotPointMaps& perShot, int64_t* count);
    // Takes the shot out of its group, unlinked; the rest of the group falls apart into its
    // connected parts, the part of the smallest id keeping the number. False for an absent or
    // unstitched shot.
    bool Unstitch(CtvMosaic& mosaic, int32_t shot);
    // Ordered pairs (a, b) with a linked to b: every link counts twice.
    int32_t CountLinkedPairs(const CtvMosaic& mosaic) const;

    // ---- Rendering, sharpening, equalisation ----
    // Render types: 1 plane, 2 cylinder, 3 cube, 4 sphere; any other makes each of these false.
    // With a counter, the work the real call would report is added to it instead (saturating).

    // The full-resolution size for the settings' render type, answered alike by both warpers.
    bool GetFullResolutionSize(const CtvMosaic& mosaic, const CstRenderingData& settings, int32_t& width,
        int32_t& height) override;
    bool PrepareRenderAlignment(const CtvMosaic& mosaic, CstRenderingData& settings,
        const CtvShotPointMaps& tiePoints);
    // The render of the settings' tile or whole output, sharpened when not tiled.
    bool Render(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter);
    // The output in tiles of multiples of 20 pixels, then sharpened. Counting with `sample`, only
    // some tiles are counted and the sum scaled to all of them.
    bool RenderTiled(const CtvMosaic& mosaic, CstRenderingData& settings, int32_t tileWidth, int32_t tileHeight,
        int64_t* counter, bool sample);
    // What RenderTiled and Sharpen make of the settings, handed on in bands of rows instead of
    // kept whole: the tiles of each band of rows are rendered into one image of a band's size that
    // every band reuses, sharpened as the whole output would be, and given to `take` from the top:
    // its rows 0 to count - 1 are the picture's next rows, a multiple of `rowsAtOnce` of them but
    // at the end. The settings' output and mask are neither used nor changed. For plane, cylinder
    // and sphere outputs of colour as rendered (orientation 0); false for others, when asked to
    // stop, and when `take` refuses.
    bool RenderTiledInBands(const CtvMosaic& mosaic, CstRenderingData& settings, int32_t tileWidth,
        int32_t tileHeight, int32_t rowsAtOnce, const std::function<bool(const CtvImage& rows, int32_t count)>& take);
    // The unsharp mask of the settings' level on the output: true at once for level 0; false for
    // another level than 0 to 3 or an output without colour filterer, the image untouched.
    bool Sharpen(CstRenderingData& settings, int64_t* counter);
    // Builds the exposure tables of the shot against each overlapping neighbour; `step` -1 chooses
    // it from the smallest overlap. False for an absent shot, a foreground or background shot, a
    // shot without image, a step of 0 or below -1, and when cancelled (the old tables stay).
    bool EqualizeShot(CtvMosaic& mosaic, int32_t shot, int32_t step, int32_t marginX, int32_t marginY);
    // The automatic step of EqualizeShot for a shot of `area` pixels: the square root of the
    // smallest overlap area in pixels over 25,600, truncated, at least 1.
    static int32_t AutomaticEqualizationStep(double area, const CstOverlapMap& overlaps);
    // Compares the exposure of each of the shots with its neighbours side by side, as EqualizeShot
    // (with the same step and margins) would one after the other, asking nothing; until
    // DropExposureComparisons, EqualizeShot takes each comparison over while the cameras stay as
    // they were, asking whether to go on as often as the comparison would have.
    void CompareExposuresAhead(const CtvMosaic& mosaic, const std::vector<int32_t>& shots, int32_t step,
        int32_t marginX, int32_t marginY);
    void DropExposureComparisons();

protected:
    // A pyramid of the shot's image with at least `levels` levels that the caller keeps anyway,
    // made as a registration makes its own (gray level 0, each level halved), or null. A
    // registration reads it in place of lending the image and building the pyramid again; it may
    // be read from several threads at once. Null here.
    virtual CtvPyramid* HeldShotPyramid(int32_t shot, int levels);
    // The shot becomes the one the others are placed against: optical centre at the origin,
    // principal point at the image centre, group 1.
    static void MakeReference(CtvMosaic& mosaic, int32_t shot);
    // The principal point at the centre of the shot's integer size (halves rounded down).
    static void CentrePrincipalPoint(CtvMosaic& mosaic, int32_t shot);

private:
    // AutoAdjust's work, which throws WorkCancelled when told to stop.
    int AdjustFocalDistortion(CtvMosaic& mosaic, bool adjustFocal, bool adjustDistortion,
        const CtvShotPointMaps& links, bool& done);

    // Threads of the warper of the settings' render type, which the tiles and the sharpening share.
    int RenderThreadCount(const CstRenderingData& settings) const;
    // The neighbours EqualizeShot compares the shot with (those overlapping it that are neither in
    // front nor behind), in id order, with `step` -1 made the automatic one; false when no shot
    // overlaps it.
    bool EqualizationNeighbours(const CtvMosaic& mosaic, int32_t shot, int32_t& step,
        std::vector<int32_t>& neighbours);
    // Registers ahead, side by side, the pairs that AdjustShotFromMatches will register for the
    // shots of `order` from `from` on (unstitched ones only, each pair assumed to register until
    // it fails, the pairs after it then guessed again), as many as keep the threads busy, into
    // `ahead`. The calling thread asks Continue after each pair it registers and starts none once
    // told to stop. Returns the index in `order` of the first shot that will ask for a pair not
    // registered yet (after `from`); with one thread it registers nothing and returns the end
    // of `order`.
    size_t RegisterAhead(const CtvMosaic& mosaic, const std::vector<int32_t>& order, size_t from,
        const CtvShotPointMaps& seeds, const CtvShotPointMaps& points, PairRegistrations& ahead);

    int m_registrationThreadCount = 0;
    // While StitchAll runs, the registrations it made ahead (ShotRegistration.cpp).
    const PairRegistrations* m_pairRegistrations = nullptr;
    // The exposure comparisons made ahead (RenderingEntryPoints.cpp).
    std::unique_ptr<ExposureComparisons> m_exposureComparisons;
};
