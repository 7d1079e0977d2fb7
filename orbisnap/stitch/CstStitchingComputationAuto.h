// The stitching computation in its automatic role: it assembles a set of shots without any user
// marker. Every shot is analysed once at a reduced size (corner points and their corner models),
// every candidate pair is rated with a probability that the two overlap, pairs are stitched in
// decreasing probability, shots no pair could place are forced in by the mean angle between
// neighbours, a 360-degree loop is closed when the chain reaches its own start, and all cameras
// are adjusted together. The run reports what it does through four hooks that the owner
// overrides; everything else goes through the shared basic computation and its interfaces.
//
// AutoAlign levels the output view of a stitch; ResampleToCylinder and AlignShotsOnCylinder
// measure the offset between two shots on a cylinder with the values of the current run.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "CstAutoStitchData.h"
#include "CstStitchingComputationBasic.h"
#include "CstTurnTrial.h"
#include "numeric/CtvCameraParameters.h"

struct PointMatchStats;

// Shot id -> the orientation angle the user turned it by, in degrees (0, 90, 180 or -90).
using CstInputShotMap = std::map<int32_t, int32_t>;
using CstShotPair = std::pair<int32_t, int32_t>;
using CstShotPairList = std::vector<CstShotPair>;
// Probability -> ordered shot pair; read from the highest probability down, so that pairs of one
// probability come out in reverse order of insertion.
using CstPairProbabilityTable = std::multimap<double, CstShotPair>;
// Shot id -> shot id -> angular distance along the chain, in degrees (-1 when no path joins them).
using CstAngularDistanceTable = std::map<int32_t, std::map<int32_t, double>>;
// Shot id -> camera.
using CstCameraMap = std::map<int32_t, CtvCameraParameters>;

class CstStitchingComputationAuto : public virtual CstStitchingComputationBasic {
public:
    // Why the cameras a stitch ends with are not to be trusted.
    enum class Verdict {
        kTrusted,
        kImplausibleLens,  // the focal length found gives no lens a camera has
        kStackedShots,  // two shots on one rotation (one view photographed twice, not a copy)
        kLinkDisagrees,  // a link's own correspondences ask for another rotation
        kUnmatchedShots,  // shots hold to the others only where no image matched
        kOpenLoop,  // the shots go round a full turn, but the turn is not closed by images
        kNothingMatched,  // no two shots' images matched: nothing was placed
        kCopiesOfOnePicture,  // every shot but one has the pixels of another: one picture alone
    };

    // An input shot a run that made a panorama left out of it, and why.
    struct LeftOutShot {
        enum class Reason {
            kCopy,  // its pixels are those of `other`, the shot kept in its place
            kNoMatch,  // no other shot's image matched it
            kStray,  // the others hold together round it without it: a photograph of another place
            kParted,  // its image matched its neighbour `other`, but no rotation of the lens held it there
            // Neither neighbour in input order was placed, and a shot is tried only with a placed
            // neighbour: the chain of placed shots stopped before `other`, the shot left out next to
            // them on the way to it.
            kNotReached,
        };
        int32_t shot = 0;
        Reason reason = Reason::kNoMatch;
        int32_t other = 0;  // the shot named with kCopy, kParted and kNotReached; 0 with the others
        bool operator==(const LeftOutShot&) const = default;
    };

    // AutoStitch results besides 1 (cancelled) and 2 (nothing to stitch, a bad focal length, or
    // cameras that cannot be trusted).
    static constexpr int kLoopClosed = 8;
    static constexpr int kNotClosed = 9;

    // Every correspondence a successful stitch or closing produced, entered for each shot that
    // sees it: the links of the global adjustment. Cleared at the start of each run.
    CtvShotPointMaps tiePoints;
    // Pairs (smaller id first) linked by correspondences their cameras made up, not their images:
    // forced placements. Cleared at the start of each run.
    std::set<CstShotPair> forcedLinks;
    // Meaningful during a run only.
    const CstInputShotMap* inputShots = nullptr;
    int fineLevelCount = -1;  // levels of the source pyramids
    int levelCount = -1;  // levels of the smoothed pyramids
    double* focal = nullptr;  // the caller's focal length (pixels), written after each adjustment
    double* distortion = nullptr;
    double newShotScale = 0.75;  // exposure correction strength of every shot the run adds
    bool adjusted = false;  // the done flag of every AutoAdjust
    // While set, StitchPair tries only the first hypotheses of a pair none registered ahead and
    // leaves the rest of its walk waiting (not failed) until called again without it. A run sets
    // it in an open set whose lens the pairs' registrations told, while other ways to place shots
    // remain.
    bool laterHypothesesWait = false;

    CstStitchingComputationAuto() = default;
    ~CstStitchingComputationAuto() override;

    // Threads of AutoStitch (and of PrepareShots and ComputePairProbabilities called alone): 1
    // keeps everything on the calling thread; 0 (the default) uses the machine's processors. Every
    // part of the run shares them, the registrations, warps and image analysis inside included,
    // whatever their own thread counts say. Whatever the count, the hooks, the progress and image
    // services are called on the calling thread only, and the cameras, links and points are the
    // same.
    void SetAnalysisThreadCount(int count) { m_analysisThreads = count; }
    int GetAnalysisThreadCount() const;

    // ---- Hooks; the defaults do nothing (and do not close) ----

    // The shot's image has been analysed.
    virtual void ShotPrepared(int32_t shot);
    // The shot was added to the mosaic or moved, with this camera.
    virtual void ShotPlaced(int32_t shot, const CtvCameraParameters& camera);
    // Every camera was adjusted together; `closed` when the adjustment followed a loop closing.
    virtual void AdjustStitch(const CstCameraMap& cameras, bool closed);
    // Whether a loop that the rules reject may be closed anyway.
    virtual bool PromptForceClose();

    // Stitches the input shots into the mosaic. `coarsePointsOut` and `finePointsOut` receive each
    // input shot's matching points (the fine ones without those stitching added). With
    // `allowedPairs` not empty, only those ordered pairs are rated. `closeLoop` for a 360-degree
    // project: forced placement and closing by the chain ends. `focalLength` and `distortionK`
    // give the starting camera and receive the final one. Shots of the mosaic outside the input
    // are left as they are; an input shot whose pixels are an earlier one's (a copy) is left out,
    // as one that no pair places.
    // 1 cancelled (what was placed stays), 2 no input or a focal length that is not a positive
    // number (nothing changed), or cameras that cannot be trusted (GetLastVerdict says why), 8 the
    // loop was closed and the placed shots go round a full turn, 9 otherwise.
    int AutoStitch(CtvMosaic& mosaic, const CstInputShotMap& inputShotMap, CtvShotPointMaps& coarsePointsOut,
        CtvShotPointMaps& finePointsOut, const CstShotPairList& allowedPairs, bool closeLoop, double* focalLength,
        double* distortionK);

    // Levels the output view rotation R: searches two of its angles so that the top corners of all
    // shots lie at one elevation and the bottom ones at another (left and right for shots turned
    // by 90 degrees). Orientation 0 upright, 1 turned by 90, 2 by -90, 3 by 180 degrees; R is
    // replaced only for those codes and only when the best angles lie inside the search grid.
    // `flat` narrows the tilt search for flat documents.
    void AutoAlign(const CtvMosaic& mosaic, CtvMatrix33& rotation, int orientation, bool flat) const;

    // The shot's image projected on a cylinder with the run's focal length and distortion, as an
    // 8-bit RGB image of the shot's size owned by the caller; null when the shot has no image or
    // no run gives the focal length and distortion.
    CtvImageT<CtvColor>* ResampleToCylinder(int32_t shot);
    // Aligns the cylinder images of two shots coarse to fine from the vertical angle p, the
    // horizontal angle q and the rotation alpha (radians), and replaces them when the final
    // registration succeeds and fits well enough; outside a run nothing changes.
    void AlignShotsOnCylinder(int32_t a, int32_t b, double& p, double& q, double& alpha);

    // What the run's tie points say of the link between two shots under their cameras.
    enum class LinkState {
        kUnmeasured,  // not linked, linked by a forced placement, or too few correspondences
        kAgrees,
        kDisagrees,  // the correspondences ask for another relative rotation, or miss
    };
    // `withoutStrays`: judged by its matches apart from those the joint adjustment leaves out as
    // strays. `turnAlone`: by the rotation its matches ask alone, however many pixels they miss.
    LinkState MeasureLink(const CtvMosaic& mosaic, int32_t a, int32_t b, bool withoutStrays = false,
        bool turnAlone = false) const;
    // Whether the stitched shots of the mosaic, as the run's tie points link them, make a panorama
    // to trust (see Verdict); `closeLoop` for a 360-degree project, whose full turn must close.
    // `concerned`, when given, receives the shots the verdict is about, in id order: the two
    // stacked shots, the two of a link that disagrees or of a turn's gap that no image closes, the
    // shots that hold only where no image matched; none for a verdict on the whole set.
    Verdict VerifyStitch(const CtvMosaic& mosaic, bool closeLoop, std::vector<int32_t>* concerned = nullptr) const;
    // Whether other cameras for the shots the last run stitched (the final adjustment's, from
    // matches found again at full size) still turn each link as the run's tie points ask, as
    // closely as a stitch is held to. Pixels those points miss by do not count: the final
    // adjustment may trade them at the far edges of views that the one coefficient cannot follow.
    bool CamerasFollowTiePoints(const CtvMosaic& mosaic) const;
    // The verdict on the last run's cameras (kTrusted until a run ends), and the shots it is about,
    // in id order (for kCopiesOfOnePicture, the picture and its copies).
    Verdict GetLastVerdict() const { return m_lastVerdict; }
    const std::vector<int32_t>& GetLastVerdictShots() const { return m_lastVerdictShots; }
    // After a run that ended with 8 or 9: every input shot it did not place, in id order, with
    // why; empty after any other end.
    const std::vector<LeftOutShot>& GetLastLeftOutShots() const { return m_lastLeftOut; }
    // Whether the stitched shots' cameras go round a full turn: their headings about the axis they
    // turn round leave no gap as wide as a shot.
    bool CoversFullTurn(const CtvMosaic& mosaic) const;

    // ---- Chain geometry (also used on a whole stitch) ----

    // The mean Euler angles of the relative rotations of consecutive linked shots (the last shot's
    // successor being the first). False and zeros when no pair counts.
    bool ComputeMeanAngles(const CtvMosaic& mosaic, double& x, double& y, double& z) const;
    // The angle between two vectors, in radians, accurate for small angles.
    static double AngleBetween(const CtvVect3<double>& a, const CtvVect3<double>& b);
    // Angles between linked shots' optical axes, then shortest paths along the links (degrees).
    void ComputeAngularDistances(const CtvMosaic& mosaic, CstAngularDistanceTable& table) const;
    // The ends of the chain of linked shots (empty when the first shot has no link).
    void FindChainExtremes(const CtvMosaic& mosaic, CstAngularDistanceTable& table,
        std::vector<int32_t>& extremes) const;

    // ---- Helpers of a run ----

    // Level counts of the source and the smoothed pyramids for an image of this size.
    static void ComputeAutoLevelCounts(int32_t width, int32_t height, int& fine, int& levels);
    // Recursive smoothing (alpha 0.7), written back into the image rounded.
    static void SmoothGrayInPlace(CtvImageT<CtvGrayT<unsigned char>>& gray);
    // Builds the shot's source pyramid and its coarse and fine matching points, once.
    void PrepareMatchingPoints(CstAutoStitchData& data, int32_t shot, int fineLevels);
    // Marks the pair as tried on both sides and prepares both shots' matching points, with a stop
    // check after each.
    void BeginPairAttempt(CstAutoStitchData& dataA, int32_t a, CstAutoStitchData& dataB, int32_t b, int fineLevels);
    // The shot's position among the input shots in id order; the input count when absent.
    int GetInputIndex(int32_t shot) const;
    // A record for every input shot with its smoothed pyramid, its sparse and dense points and
    // their corner models, the points numbered by one counter across the shots in input order. The
    // run's level counts are set from the first shot that has an image when they are still -1.
    void PrepareShots(CstAutoStitchDataMap& data);
    // Leaves out of the run every prepared input shot whose pixels equal those of another (a
    // photograph loaded twice, under one name or two): of equal pictures, the one kept is the one
    // whose neighbours in input order overlap it (round the ends of a declared turn), the earliest
    // of those that fit about as well; the others leave `data` and the run's input shots. True when
    // fewer than two pictures are left.
    bool LeaveOutCopies(CstAutoStitchDataMap& data, bool closeLoop);

    // ---- Pair probabilities and pairwise stitching ----

    // Rates the candidate pairs into the table and the shots' hypotheses. 1 when stopped, else 0.
    int ComputePairProbabilities(CstPairProbabilityTable& table, CstAutoStitchDataMap& data,
        const CstShotPairList& allowedPairs, const double* focalLength, const double* distortionK, int levelIndex,
        bool closeLoop);
    // The probability that two shots overlap, from their corner models (0.0 when stopped); the
    // homographies that explain enough of the first shot's mask points go into `hypotheses`.
    double ComputePairProbability(const std::map<int32_t, CstCornerModel>& cornersA,
        const std::map<int32_t, CstCornerModel>& cornersB, int32_t angleA, int32_t angleB,
        const CtvImageT<CtvGrayT<unsigned char>>& maskB, const CtvPointMap& maskPointsA,
        const CtvDisto1Camera& pairCamera, std::vector<CtvMatrix33>& hypotheses);
    // Places one shot of the pair next to the other from the best hypothesis that survives the
    // image registration. True when a shot was placed or moved.
    bool StitchPair(CtvMosaic& mosaic, const CstShotPair& pair, CstAutoStitchDataMap& data);
    // The pairs whose registration is looked for before any shot is placed: every rated pair of a
    // turn, else the best rated pairs until each shot is in two.
    std::vector<CstShotPair> PairsToRegisterAhead(const CstAutoStitchDataMap& data,
        const CstPairProbabilityTable& table, bool closeLoop) const;
    // Registers the pairs not registered yet side by side and keeps what each finds for its
    // stitch; a pair that no hypothesis registers is marked so. When `searchAnyLens`, the rotations
    // of a search are solved after a pair's first few hypotheses fail, before the rest of them: a
    // search over every lens, or under `searchFocal` (pixels) when it is not 0. With `knownFocal`
    // (pixels), they are tried from a search of their rotation under that focal length.
    // Returns how many pairs it registered.
    size_t RegisterPairsAhead(CstAutoStitchDataMap& data, const std::vector<CstShotPair>& pairs, double knownFocal,
        bool searchAnyLens, double searchFocal);
    // Registers the pairs not registered yet from their first few hypotheses alone, side by side;
    // the others are marked to go on from there when they are registered ahead. Returns how many
    // of the pairs are neither registered nor marked failed.
    size_t RegisterPairsFromFirstHypotheses(CstAutoStitchDataMap& data, const std::vector<CstShotPair>& pairs);
    // The run's focal length from the registrations found ahead: the pairs' rotations about the
    // optical centre explain their matches best, and round a turn compose to none, only under
    // the lens's own focal length. Left as it is when the registrations do not tell it.
    // The focal length of a common lens for the run's images (the run's own without an image).
    double CommonLensFocal(const CstAutoStitchDataMap& data) const;
    // The pairs to register ahead registered, the focal length estimated from them, the pairs that
    // failed tried again with it and the focal length estimated once more; false, with the focal
    // length as it was, when the registrations do not tell it. Unless `lensEstimated`, the pairs
    // were rated with a common lens's focal length: the pairs whose first hypotheses hold are
    // registered first, and when they show a focal length too far from it for the pairs'
    // hypotheses, that one is taken and the other pairs are left for the pairs' next rating. With
    // `lensEstimated`, the pairs were rated with a focal length found from such registrations,
    // and their rotations are searched under it.
    bool RegisterPairsAndFindFocal(CstAutoStitchDataMap& data, const CstPairProbabilityTable& table, bool closeLoop,
        bool lensEstimated);
    // Keeps the registrations found ahead that one rotation under the run's focal length explains,
    // to be stitched from again once the pairs are rated under it, and drops the others.
    void KeepRegistrationsOfLens(CstAutoStitchDataMap& data);
    bool EstimateFocalFromRegistrations(const CstAutoStitchDataMap& data, const std::vector<CstShotPair>& pairs,
        bool closeLoop);
    // Round a turn, the shots that registered with neither neighbour in id order although the
    // pairs round them did (a photograph of another place among the turn's) are left out of the
    // turn's chain: their neighbours become each other's, and their pairs are rated and registered
    // ahead. True when a shot was left out.
    bool LeaveOutUnmatchedShots(CstAutoStitchDataMap& data, CstPairProbabilityTable& table,
        const CstShotPairList& allowedPairs);
    // In a set that is not a turn, registers ahead the shots that are still unplaced with their
    // placed neighbours by id (any neighbours while none is placed), each allowed pair once for
    // each lens, their rotations searched under the run's focal length (over every lens while no
    // registration has told it). Before, the lens is adjusted on the shots placed when more were
    // placed since it last was. A pair whose registration placed nothing is searched as if it had
    // none, and keeps it when the search finds nothing. True when a pair was registered.
    bool RegisterUnplacedNeighbours(CtvMosaic& mosaic, CstAutoStitchDataMap& data,
        const CstShotPairList& allowedPairs);
    // The shot after `shot` in input order round the turn, passing over the shots left out.
    int32_t NextInTurn(const CstAutoStitchDataMap& data, int32_t shot) const;
    static bool MoreThanFiveMatched(PointMatchStats stats, double userValue);
    // Marks each point of the range with a cross of 255 (for looking at points while debugging).
    static void DrawPointCrosses(CtvImageT<CtvGrayT<unsigned char>>& image, CtvPointMap::const_iterator begin,
        CtvPointMap::const_iterator end);

    // ---- Loop closing and forced placement ----

    // Tries to close the loop between shot c (or, when final, any two) of the chain's ends.
    bool TryClosing(CtvMosaic& mosaic, CstAutoStitchDataMap& data, int32_t c, bool final,
        const CstPairProbabilityTable& table, double threshold);
    // Stitches the pair, adjusts every camera and reports them as closed.
    bool ClosePair(CtvMosaic& mosaic, const CstShotPair& pair, CstAutoStitchDataMap& data);
    // One pass of forced placement over the table, ending at the first shot it places: the
    // shots next to it may then be placed from their own matches rather than forced as well.
    // True when it placed a shot.
    bool ForcePlacement(CtvMosaic& mosaic, CstAutoStitchDataMap& data, const CstPairProbabilityTable& table);
    // Closes the loop between the two ends of the chain; true when it did.
    bool CloseByChainEnds(CtvMosaic& mosaic, CstAutoStitchDataMap& data);
    // Forgets the registrations of the pairs that no rotation under the run's focal length
    // explains; true when it forgot one.
    bool DropUnexplainedRegistrations(CstAutoStitchDataMap& data, const std::vector<CstShotPair>& pairs);
    // Whether the pair's shots come one after the other in input order.
    static bool AreInputNeighbours(const CstAutoStitchDataMap& data, const CstShotPair& pair);
    // The pairs of `candidates` left to search: those whose shots the explained registrations of
    // `linked` do not place relative to each other, and those they place with fields of view that
    // may overlap. The others are marked failed, as a search of their rotation would leave them.
    std::vector<CstShotPair> PairsThatMayOverlap(CstAutoStitchDataMap& data, const std::vector<CstShotPair>& linked,
        const std::vector<CstShotPair>& candidates);
    // In an open set, after the cameras are final: two shots next to each other by id, both
    // placed but not linked, whose images register under a rotation the run's lens explains and
    // far from the one their cameras have. The chain then went through a chance match elsewhere
    // (repeating stripes, a plain field), and the panorama is not to be trusted.
    std::optional<CstShotPair> FindNeighboursPlacedApart(const CtvMosaic& mosaic, CstAutoStitchDataMap& data);

protected:
    // Throws WorkCancelled when the progress interface says stop; AutoStitch turns it into
    // result 1.
    void CheckStop();
    // During a run, the source pyramid the shot's matching points came from.
    CtvPyramid* HeldShotPyramid(int32_t shot, int levels) override;

private:
    struct PreparedShot;
    // The smoothed pyramid of a shot whose image is lent, and its matching points' source pyramid.
    void BuildPyramids(const CtvImage& image, PreparedShot& prepared) const;
    // Harris point sets and corner models of a shot, with point ids from 0.
    void FindPointsAndCorners(PreparedShot& prepared) const;
    // The shot's matching points from its source pyramid, their progress kept to be reported.
    void FindMatchingPoints(int32_t shot, PreparedShot& prepared);
    // ComputePairProbability, asking the progress service between steps only when `poll` is set
    // (never away from the calling thread).
    double RateCornerPairs(const std::map<int32_t, CstCornerModel>& cornersA,
        const std::map<int32_t, CstCornerModel>& cornersB, int32_t angleA, int32_t angleB,
        const CtvImageT<CtvGrayT<unsigned char>>& maskB, const std::vector<CtvVect2<double>>& maskPointsA,
        const CtvDisto1Camera& pairCamera, std::vector<CtvMatrix33>& hypotheses, bool poll);
    // The shot of the pair its registration starts from (0 when neither can be registered).
    static int32_t PairSource(const CstShotPair& pair, const CstAutoStitchDataMap& data);
    // The pair ordered from the shot its registration ahead starts from to the other.
    static CstShotPair RegistrationDirection(const CstShotPair& pair, const CstAutoStitchDataMap& data);
    // The solves of the hypotheses from `firstHypothesis` on, until one registers the pair; the
    // matches carry over from one hypothesis to the next. `report` on the calling thread (the
    // progress is asked as the solves go); otherwise nothing is asked and nothing of this object
    // changes.
    std::optional<CstPairRegistration> FindPairRegistration(const CstAutoStitchData& fromData,
        const CstAutoStitchData& toData, const std::vector<CtvMatrix33>& hypotheses, size_t firstHypothesis,
        CtvPointMap& matches, bool report, const CorrelationParams& firstSolve);
    // Places one shot of the pair next to the other from the matches of a solved hypothesis.
    bool PlacePair(CtvMosaic& mosaic, int32_t from, int32_t to, const CstPairRegistration& registration,
        CstAutoStitchDataMap& data);
    // After the cameras are adjusted: every pair of clearly overlapping shots that no image link
    // measures, or whose link misses (its matches then dropped whole and the cameras adjusted
    // without them), registered again from the homography of its cameras or of its own explained
    // registration. True when a link was added.
    bool RelinkFromCameras(CtvMosaic& mosaic, const CstAutoStitchDataMap& data);
    // Whether a rotation under `knownFocal` explains a registration's matches.
    bool IsRegistrationExplained(const CstAutoStitchData& fromData, const CstPairRegistration& registration,
        double knownFocal) const;
    // The registration of a and b, from a's pixels to b's, when a rotation under the run's focal
    // length explains its matches.
    std::optional<CstPairRegistration> ExplainedRegistration(const CstAutoStitchDataMap& data, int32_t a,
        int32_t b) const;
    // Removes from b's tie points every correspondence with a.
    void DropLinkCorrespondences(int32_t a, int32_t b);
    // Links the two shots of a registered pair by the pair's own matches, the one not stitched
    // joining the other's group; false, with nothing changed, when there are too few.
    bool LinkByPairMatches(CtvMosaic& mosaic, int32_t from, int32_t to, const CstPairRegistration& registration);
    // Stitches one more shot by its cameras (StitchShot) and records its points and tie points.
    int StitchShotFromCameras(CtvMosaic& mosaic, int32_t shot, CstAutoStitchData& shotData);
    // Links a shot to its overlapping neighbours by registering its images with theirs, starting
    // from the cameras, and records the tie points; the shot's camera stays as it is.
    int LinkShotFromImages(CtvMosaic& mosaic, int32_t shot, CstAutoStitchData& shotData);
    // Enters the correspondences of a placed shot with its new neighbours into the tie points.
    void AddTiePoints(int32_t shot, CstAutoStitchData& shotData, const CtvShotPointMaps& perShot);
    void ReportAdjustedCameras(const CtvMosaic& mosaic, bool closed);
    // In a 360-degree project: every input shot (with `placedOnly`, every one stitched) linked to
    // the next by id, the last to the first.
    bool IsLoopLinked(const CtvMosaic& mosaic, bool placedOnly = false) const;
    // A loop a placement closed by linking the last shot to both chain ends: adjusted and
    // reported as a closing.
    bool CloseLinkedLoop(CtvMosaic& mosaic);
    // The run's focal length and distortion from the first stitched shot of the mosaic.
    void TakeFocalFromMosaic(const CtvMosaic& mosaic);
    CtvCameraParameters NewCamera(int32_t width, int32_t height, const CtvMatrix33& rotation) const;
    int32_t CountStitchedInputShots(const CtvMosaic& mosaic) const;
    int RunStitch(CtvMosaic& mosaic, CstAutoStitchDataMap& data, const CstShotPairList& allowedPairs,
        bool closeLoop);
    // The pairs rated into the table and registered ahead, and the lens found from them (the
    // caller's focal length `start` when they do not tell it).
    void FindLensFromPairs(CstAutoStitchDataMap& data, CstPairProbabilityTable& table,
        const CstShotPairList& allowedPairs, bool closeLoop, double start);
    // Everything the rating and the registrations ahead found, forgotten.
    void ForgetPairs(CstAutoStitchDataMap& data);
    // The corners of the shot's smoothed level marked on an image of that level, with their
    // positions, once for the level: the ratings of its pairs judge hypotheses by them.
    static void MarkCorners(CstAutoStitchData& shotData, int levelIndex);
    // The probability that two prepared shots overlap, as their rating under `focalLength`
    // (pixels) without distortion gives it, their hypotheses not kept.
    double RateOnePair(CstAutoStitchDataMap& data, int32_t a, int32_t b, double focalLength);
    // Why each input shot the run did not place was left out, from what the run found of it.
    std::vector<LeftOutShot> ExplainLeftOutShots(const CtvMosaic& mosaic, const CstAutoStitchDataMap& data) const;
    // For an input shot neither of whose neighbours in input order was placed: the shot left out
    // next to the placed ones on the way to it, where the chain stopped; 0 when a neighbour was
    // placed or none was.
    int32_t ChainStopBefore(const CtvMosaic& mosaic, CstInputShotMap::const_iterator shot) const;

    int m_analysisThreads = 0;
    const CstAutoStitchDataMap* m_runData = nullptr;  // the shots' data while a run lasts
    Verdict m_lastVerdict = Verdict::kTrusted;
    std::vector<int32_t> m_lastVerdictShots;
    std::vector<LeftOutShot> m_lastLeftOut;
    // A copy left out -> the shot kept with its pixels, for the run that lasts.
    std::map<int32_t, int32_t> m_copyOf;
    // The caller's input shots while a run lasts, copies included: the matching points' ids are
    // numbered by the shots' places among them. `inputShots` points at the run's own list.
    const CstInputShotMap* m_callerInput = nullptr;
    CstInputShotMap m_runInput;
    int m_gridBlocks = 0;  // blocks of tie point ids the run's grid registrations took
    // The input shots of a turn that the turn's chain passes over, and, while their new
    // neighbours' pairs are rated, that only those pairs are.
    std::set<int32_t> m_leftOut;
    bool m_rateAroundLeftOut = false;
    std::set<CstShotPair> m_neighboursSearched;  // pairs RegisterUnplacedNeighbours tried under the lens
    int32_t m_lensAdjustedAt = 0;  // the shots placed when RegisterUnplacedNeighbours last adjusted the lens
    bool m_lensFromPairs = false;  // the pairs' registrations told the run's lens
    // The walks StitchPair left waiting: where each stopped, with its matches.
    struct WaitingWalk {
        size_t next = 0;
        CtvPointMap matches;
        bool placementTried = false;
    };
    std::map<CstShotPair, WaitingWalk> m_waitingWalks;
    // What the adjustment of the last closing returned, while no shot has been placed since: the
    // run's final adjustment would find the same cameras again.
    std::optional<int> m_closingAdjustment;
    CstTurnTrial m_turnTrial;
};
