// The kernel that builds panoramas: it edits the current stitch (membership, stitching of single
// shots, focal length and distortion, camera adjustment, closing the panorama) through undoable
// actions, and is the stitching engine itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/CtvRect.h"
#include "core/CtvSeamerRenderParams.h"
#include "core/CtvString.h"
#include "kernel/CtvContourEditor.h"
#include "mfc/CMutex.h"
#include "stitch/CstStitchingComputationAuto.h"
#include "stitch/CstStitchingComputationManual.h"
#include "stitch/CtvPointMap.h"

class CmosShockwaveSaver;
class CqtPanoramaWriter;
class CqtPrefsKernel;
class CtvImage;
class CtvmlProject;
class OutputStaging;
enum EtvRenderError : int32_t;
class CtvDataControl;
class CtvIntTableMap;
class CtvMatrix33;
class CtvMosaic;
class CtvShot;
class CtvStitch;

// Shot id -> focal length (pixels) or distortion coefficient; id 0 alone stands for a stitch
// without members.
using CmosShotValueTable = std::map<int, double>;

// The current stitch of every request is the first selected stitch; without one, requests do
// nothing, reads answer nothing and commands stay disabled.
//
// Every stitch operation copies the stitch into a working mosaic, lets the engine compute on it
// and writes it back only on success. Feature points of a shot are found once and kept in the
// project's marker store: kind 0 the coarse points, kind 4 the fine points and the
// correspondences (a kind-4 marker in two shots with the same number). Each shot's point range
// (the store's first range) spans its own points; its forced range (the second) the points a
// forced stitch added.
//
// The progress and image interfaces of the engine are left to the object that completes the
// kernel (the top kernel), as is the handler of the actions.
class CmosKernel : public CtvContourEditorOf<CtvHotSpot>,
                   public CstStitchingComputationAuto,
                   public CstStitchingComputationManual {
public:
    CmosKernel();
    ~CmosKernel() override;

    void DeclareIds() override;
    void SetValue(CtvDataControl* control) override;
    void GetValue(CtvDataControl* control) override;
    void Execute(CtvDataControl* control) override;
    void UpdateCommand(CtvDataControl* control) override;
    void BeginGroup(int groupId) override;  // group 5000001: BeginRenderGroup
    void ApplyGroup(int groupId) override;  // group 5000001: EndRenderGroup

    CtvStitch* GetCurrentStitch();  // the first selected stitch, or null
    double GetAutoScale() const { return m_reducedScaleValid ? m_reducedScale : 1.0; }
    void ResetState();
    void SetClosingMode(bool closing) { m_closingMode = closing; }
    bool IsClosingMode() const { return m_closingMode; }
    bool AreCamerasAdjusted() const { return m_camerasAdjusted; }
    void ClearCamerasAdjusted() { m_camerasAdjusted = false; }
    bool IsReducedScaleValid() const { return m_reducedScaleValid; }

    // The contour editor's operations for hot spots, each announced with CmosHotSpotNotifier.
    // DeleteNodes puts the reduced hot spot in place of the stored one and answers the stored one
    // (the database keeps it), or null when there is no such hot spot.
    int AddContour(CtvHotSpot* contour, int id) override;
    CtvHotSpot* RemoveContour(int id) override;
    void SetContours(const Contours& contours) override;
    void MoveNodes(int contour, const Positions& positions) override;
    void InsertNode(int contour, const CtvContourNodesIterator<CtvVect3<double>>& at,
        const CtvVect3<double>& position) override;
    CtvHotSpot* DeleteNodes(int contour, const Nodes& nodes) override;

    // Hot-spot requests of an editing view, each forwarded to the editor's request.
    void CreateHotSpot(CtvHotSpot* hotSpot);  // takes it over
    void RemoveHotSpots(const std::set<int>& ids);
    void AddHotSpotNode(int contour, const CtvContourNodesIterator<CtvVect3<double>>& at,
        const CtvVect3<double>& position);
    void DeleteHotSpotNodes(int contour, const Nodes& nodes);
    void BeginMoveHotSpots(const std::set<int>& ids);
    // Turns every node of the pending hot-spot move by the matrix (calls compose); nothing
    // without a pending hot-spot move.
    void RotateHotSpots(const CtvMatrix33& rotation);
    void EndMoveHotSpots();
    void BeginMoveHotSpotNodes(int contour, std::set<int> indices);
    void MoveHotSpotNodes(double dx, double dy, double dz);
    void EndMoveHotSpotNodes();

    // Requests: one undoable action each.
    void RequestAddShotToStitch(CtvStitch* stitch, int shot);
    void RequestRemoveShotFromStitch(CtvStitch* stitch, int shot);
    void RequestDeleteShotMarkers(int shot);
    void RequestStitchShot(CtvStitch* stitch, int shot, bool force);
    void RequestUnstitchShot(CtvStitch* stitch, int shot, bool force);
    // Nothing when both tables are empty.
    void RequestChangeFocalDisto(CtvStitch* stitch, const CmosShotValueTable& focals,
        const CmosShotValueTable& distortions);
    void RequestAutoAdjust(CtvStitch* stitch);
    // Opens the "Close Panorama" group, left open for the stitch that completes it; false, with
    // nothing opened, without a selected shot.
    bool RequestClosePanorama(CtvStitch* stitch);

    // Focal mode 0 initialised, 1 fixed, 2 flat document (the shots are parallel projections).
    void SetStitchMode(CtvStitch* stitch, int mode);
    void SetDistortionMode(CtvStitch* stitch, int mode);
    // Stitches every selected shot inside the open close-panorama group, then ends or aborts it.
    void StitchWhileClosing(CtvStitch* stitch, bool force);
    // Inside one group: members get the values through an undoable change, other shots directly;
    // then the calibrated coefficient is set, or reset when it is -1.
    void SetCameraSettings(CtvStitch* stitch, double focal, double distortion, double calibrated);

    // Apply operations, run by the actions.
    void BuildMosaic(CtvStitch* stitch, CtvMosaic& mosaic);
    void ApplyMosaic(CtvStitch* stitch, const CtvMosaic& mosaic);
    bool AddShotToStitch(CtvStitch* stitch, CtvShot* shot, int shotId);
    bool RemoveShotFromStitch(CtvStitch* stitch, int shotId);
    // Finds the shot's feature points from its image, unless it has them already. False when the
    // shot has no points afterwards (no such shot, no image).
    bool ExtractShotMarkers(int shotId);
    // Adds the shot's points as its markers. Without `sort`, the caller sorts the markers once
    // it has stored every shot's (one sort of the whole database per shot is what costs).
    void StoreShotMarkers(int shotId, const CtvPointMap& coarse, const CtvPointMap& fine, bool sort = true);
    void DeleteShotMarkers(int shotId);
    int CollectShotPoints(int shotId, int kind, bool ignoreForced, CtvPointMap& table);
    void GetShotPoints(int shotId, int kind, bool ignoreForced, CtvPointMap& table);
    void GetStitchShotPoints(int kind, bool ignoreForced, CtvShotPointMaps& tables);
    void CollectMatchPoints(int kind, CtvShotPointMaps& tables);
    void CollectStitchPoints(int kind, bool ignoreForced, CtvShotPointMaps& tables);
    bool UnlinkShots(int a, int b);
    bool StitchShot(CtvStitch* stitch, int shotId, bool force, bool interactive);
    bool UnstitchShot(CtvStitch* stitch, int shotId, bool force);
    bool ChangeFocalDisto(CtvStitch* stitch, CmosShotValueTable focals, CmosShotValueTable distortions);
    void SetStitchFocalDisto(CtvStitch* stitch, double focal, double distortion);
    bool AutoAdjust(CtvStitch* stitch);

    // Equalisation and distortion calibration.
    void RequestEqualize(CtvStitch* stitch);
    void RequestRemoveEqualization(CtvStitch* stitch);
    // In a group of its own, aborted (taking everything back) when the calibration fails.
    bool RequestCalibrateDistortion(CtvStitch* stitch);
    void RequestResetCalibratedDistortion(CtvStitch* stitch);
    void RequestSetCalibratedDistortion(CtvStitch* stitch, double coefficient);
    bool EqualizeStitch(CtvStitch* stitch);  // false when stopped: nothing written
    bool ClearEqualization(CtvStitch* stitch);
    void SetShotEqualization(CtvShot* shot, CtvIntTableMap* function);  // takes the function over
    // Calibrates the one selected shot against the first stitched member.
    bool CalibrateDistortion(CtvStitch* stitch);
    void ResetCalibratedDistortion(CtvStitch* stitch);
    void SetCalibratedDistortion(CtvStitch* stitch, double coefficient);
    // Images are loaded again and feature points found again after a change of the coefficient.
    void RefreshAfterDistortionChange(CtvStitch* stitch);
    // Releases the cached images that are not in use.
    virtual void ReleaseImageCache();

    // The view of the result: the reference camera's rotation and viewing angle, and the horizon.
    void RequestSetHorizon(const CtvMatrix33& newReference, const CtvMatrix33& newHorizon,
        const CtvMatrix33& oldReference, const CtvMatrix33& oldHorizon, int oldFlag);
    void SetHorizon(const CtvMatrix33& reference, const CtvMatrix33& horizon, int flag);
    void SetHorizonFlag(int flag);
    // Code 0 upright, 1 turned by 90 degrees, 2 by -90, 3 by 180.
    static CtvMatrix33 GetOrientationRotation(int code);
    void LookAtSelectedShot(CtvStitch* stitch);
    void LookAtShot(CtvStitch* stitch, int shotId);  // members and others alike
    // 25 frames about 20 ms apart towards the target, the last at 0.96 of the way; frames are
    // dropped when drawing falls behind.
    void AnimateReferenceRotation(CtvStitch* stitch, const CtvMatrix33& target);
    void FlyToSelectedShot(CtvStitch* stitch);
    void FlyToShot(CtvStitch* stitch, int shotId);  // stitched shots only
    bool ComputeInitialView(CtvStitch* stitch, CtvMatrix33& rotation);
    void RefineViewRotation(CtvStitch* stitch, CtvMatrix33& rotation, int mode);
    // Whether every overlapping pair of members lies side by side in one direction. Two shots at
    // one place lie in none: they are left to the stitch's own verdict. When not, `across` (if
    // given) receives the first pair found across the others' direction, smaller id first.
    bool IsSingleStrip(CtvStitch* stitch, std::pair<int, int>* across = nullptr);
    bool IsClosedCylinderPublish();

    // ---- Automatic stitch ----
    //
    // Places every shot that is not stitched yet with the engine's automatic run, on a working
    // mosaic whose shots are reduced to about 640 x 480 pixels, then writes the cameras back,
    // stores the feature points, closes the remaining links and adjusts every camera. 1 stopped,
    // 2 failed (nothing to measure, or no shot placed); otherwise the run's own code. The run's
    // hooks update the project at once and publish the notifiers of family 5000006.
    // `links` names the neighbours of a grid laid out by hand (smaller id first): when not empty,
    // only those pairs are tried, so shots that merely look alike are never matched; empty (a
    // panorama row) tries every pair.
    int AutoStitch(CtvStitch* stitch, bool closeLoop, const CstShotPairList& links = {});
    // What the last AutoStitch returned, -1 before the first: its caller may act on 1 and 2 alone,
    // while the other codes still tell how the run ended (the engine's 8 when it closed a full turn).
    int GetLastAutoStitchResult() const { return m_lastAutoStitchResult; }
    // Why the last AutoStitch failed, as the engine judged its run: kTrusted when it did not fail
    // for one of the engine's reasons (also before the first). With it, the ids of the project's
    // shots that reason is about, in id order: the two photographs on one rotation, the two of a
    // link that disagrees or of a turn's gap that no image closes, the photographs that hold only
    // where no image matched, or the one picture and its copies; none for a reason about the whole
    // set (no two images matched, no lens fits).
    Verdict GetLastAutoStitchVerdict() const { return m_lastAutoStitchVerdict; }
    const std::vector<int>& GetLastAutoStitchShots() const { return m_lastAutoStitchShots; }
    // The photographs the last AutoStitch left out of the panorama it made, in id order, each with
    // why (LeftOutShot::Reason; `other` names the photograph kept with a copy's pixels, or the
    // neighbour a parted one matched), as project shot ids: every shot it was to place and did not.
    // Empty when it made no panorama (1 or 2) and before the first. A photograph added twice from
    // one file is a copy of the one kept.
    const std::vector<LeftOutShot>& GetLastAutoStitchLeftOut() const { return m_lastAutoStitchLeftOut; }
    void ShotPrepared(int32_t shot) override;
    void ShotPlaced(int32_t shot, const CtvCameraParameters& camera) override;
    void AdjustStitch(const CstCameraMap& cameras, bool closed) override;
    bool PromptForceClose() override;
    void LinksClosed(int count) override;
    // The engine's second pass on the points in the marker store; 0, or 1 or 2 with nothing written.
    int CloseLinks(CtvStitch* stitch);
    int CloseLinksAndAdjust(CtvStitch* stitch);
    // Kept with the kernel, with no caller in the program: the shots of the project, plus the
    // unlinked overlapping pairs (each counted from both sides), plus the members when asked.
    int32_t EstimateStitchWork(CtvStitch* stitch, bool withMembers);
    // Writes the correspondences of two shots into match1.tv2 and match2.tv2 of the folder for
    // temporary files; false when either cannot be written.
    bool DumpMatchPoints(int a, int b);

    // ---- Render settings ----
    //
    // Three copies: the project's (the database's), the edit copy that the ids 5000005-5000027
    // show and change between the begin and the apply of group 5000001, and the render copy that
    // a render preparation fills. Only the render copy ever holds output images.
    void BeginRenderGroup();
    void EndRenderGroup();
    void GetRenderValue(CtvDataControl& control);
    void SetRenderValue(CtvDataControl& control);
    CtvSeamerRenderParams& GetEditSettings() { return m_editSettings; }
    CtvSeamerRenderParams& GetRenderSettings() { return m_renderSettings; }
    bool IsCropEnabled() const { return m_cropEnabled; }
    void SetDefaultSharpening(int level);  // of the project's copy
    virtual void SetQuickTimeKernel(CqtPrefsKernel* kernel) { m_quickTimeKernel = kernel; }
    bool IsQuickTimeAvailable() const;
    // Whether the publication is to keep 16 bits per channel; the top kernel answers.
    virtual bool IsSixteenBitOutput() { return false; }

    // Output size rules, usable on any copy. The render type and image format follow the
    // publish format; the width moves to the format's step and the height follows the aspect.
    void ApplyPublishFormat(CtvSeamerRenderParams& settings, bool withCrop);
    double GetOutputAspect(const CtvSeamerRenderParams& settings, bool withCrop);
    int SetOutputWidth(CtvSeamerRenderParams& settings, int width, bool withCrop);  // the height
    void SetOutputHeight(CtvSeamerRenderParams& settings, int height, bool withCrop);
    // The size slider: a logarithmic scale from width 100 (position 0) to 10000 (position 100).
    static double SizeToSlider(int width);
    static int SliderToSize(double position);
    void SetRenderCamera(int referenceWidth, int referenceHeight, const CtvCameraParameters& camera);
    // The view of the result (the stitch's reference rotation); nothing for a stitch of fewer
    // than two shots, whose view follows its one shot.
    void SetOrientation(CtvStitch* stitch, const CtvMatrix33& orientation);
    // Levels `rotation` (the view, searched from the value it holds) so that the shots' top and
    // bottom edges lie at even elevations; false, with `rotation` unchanged, for a stitch without
    // shots.
    bool LevelHorizon(CtvStitch* stitch, CtvMatrix33& rotation);
    // The largest covered rectangle of a render of these settings (size, type and camera), found
    // on a small trial render of the coverage and scaled to the settings' size. False when nothing
    // of the stitch is covered.
    bool ComputeCrop(CtvStitch* stitch, const CtvSeamerRenderParams& settings, int& width, int& height);
    // The same rectangle with its place (left, top, right, bottom in the settings' pixels).
    bool ComputeCrop(CtvStitch* stitch, const CtvSeamerRenderParams& settings, CtvRect& crop);
    // Whether a render preparation does full-quality work (the mesh alignment): only a full render
    // (not a preview) in high definition does; both flags are set by the program.
    void SetFullRender(bool full) { m_fullRender = full; }
    void SetStandardDefinition(bool standard) { m_standardDefinition = standard; }
    bool IsFullQualityRender() const { return m_fullRender && !m_standardDefinition; }
    bool GetMosaicBounds(CtvStitch* stitch, const CtvSeamerRenderParams& settings, int& width, int& height);
    // Whether the stitch's render area can crop an output of these settings.
    bool IsCropUsable(CtvStitch* stitch, const CtvSeamerRenderParams& settings);
    bool HasSpecialOutput(int kind);
    void SetRenderArea(float x0, float y0, float x1, float y1, int kind, const CtvCameraParameters& camera,
        int referenceWidth, int referenceHeight);
    bool GetRenderArea(int kind, const CtvCameraParameters& camera, int& x0, int& y0, int& x1, int& y1);
    void SetSpecialOutput(int kind, float ratio);
    double GetSpecialOutputRatio(int kind);  // -1 when the stitch's kind differs
    void ResetPublishDefaults();
    void SetPolarCaps(bool on) { m_polarCaps = on; }

    // ---- Render ----
    //
    // A preparation fills the render copy, allocates its output (and mask) and keeps the output
    // in the program's cache until the render ends; a render draws it in tiles of 512 x 512 and
    // hands it to the subscribers (display) or to the files of the publication. Every file of a
    // publication is written under a staging name and put in place only once the whole render
    // has succeeded. After a render, IsRenderPrepared tells whether it succeeded.
    // The wizard's preparation; with `crop`, a rectangle of the output `width` wide (its pixels),
    // only that part is rendered, at the scale of the whole.
    void PrepareRender(int publishFormat, int width, bool quick, const CtvRect* crop = nullptr);
    void PreparePublish(bool forDisplay);
    void PreparePolarCapsCylinder();
    void PreparePolarCapsCube();
    void Render(bool notifyOnly, bool flat);
    // One weight per render pass: the renderer's count, at least 1000.
    void ComputeRenderSteps(std::vector<int32_t>& steps);
    void SetAllocateMask(bool withMask) { m_allocateMask = withMask; }
    bool IsRenderPrepared() const { return m_renderPrepared; }
    bool IsRendering() const { return m_rendering; }
    bool IsPolarCaps() const { return m_polarCaps; }
    void SetShowStatus(bool show) { m_showStatus = show; }
    void ResetRenderCopy();  // frees the output and mask
    int GetDisplayMode(bool flat);  // 1 flat image, 2 cylinder, 3 cube, 4 sphere
    int GetRenderType() const { return m_renderSettings.renderType; }
    // Blacks out what lies outside the circle inscribed in a square RGB8 face.
    static void MaskPolarCap(CtvImage& image);

    // ---- Output files ----
    //
    // Kind 0 the publication's main file, 1 an image file (a cube face by `face`), 2 the camera
    // document; an empty output name gives an empty path.
    static CtvString MakeOutputName(const CtvSeamerRenderParams& settings, int kind, int face);
    // Whether the file may be written, asking before an existing file is overwritten (a yes covers
    // the rest of the sequence through `overwriteAll`). The probe leaves an existing file as it was.
    bool CheckWritable(const CtvString& path, bool& overwriteAll);
    bool SaveImage();  // the render copy's output for its face
    // 1 digit style (title ending in 1 to 6), 2 letter style ("_" before the last character); 0
    // unless all six files of the set exist.
    static int FindCubeFaces(const CtvString& path);
    static CtvString MakeCubeFaceName(const CtvString& path, int face, int style);
    // Six faces in the slots of faces 2 to 7, from a face set or cut from one panorama; for
    // QuickTime turned into the movie's layout. The caller owns them.
    bool LoadCubeFaces(const CtvString& path, CtvImage* faces[6], int* style, bool forQuickTime);
    static void FlipRows(CtvImage& image);

    // ---- Publications ----
    void FillCameraInfo(CtvmlProject& project, int id, int width, int height, int renderType);
    bool WriteCameraDocument();  // false when the file cannot be written
    bool WriteVrmlScene();
    // An existing panorama file (id 5000026) published instead of a render.
    void ConvertPanorama();
    bool CanConvert();
    // QuickTime's result as the outcome of a render: 2 out of memory, 0 cancelled, else 1.
    static EtvRenderError MovieFailure(int16_t result);
    static bool HasHotSpots(CtvDatabase& database);
    // Gray8 images whose samples carry the number of the hot spot that covers them.
    std::unique_ptr<CtvImage> MakeHotSpotImage(CtvDatabase& database);
    using HotSpotPolygons = std::vector<std::unique_ptr<CtvHotSpot>>;
    void BuildHotSpotPolygons(CtvDatabase& database, HotSpotPolygons& list);
    void ProjectHotSpotPolygons(HotSpotPolygons& list);
    std::unique_ptr<CtvImage> MakeHotSpotFaceImage(const HotSpotPolygons& list, int face);
    void FreeHotSpotFaceImages();

    // Kept with the kernel, with no caller in the program.
    double GetShotPairOverlap(int a, int b);
    bool TryAdjustShot(CtvStitch* stitch, int shotId);
    bool ExtractAllShotMarkers();  // false when stopped

    // The reference camera's focal length follows a change of the stitch's from `oldFocal`, so
    // that the result keeps its field of view. Skipped when a value is 0 or not finite: a stitch
    // reset on an empty project has no focal length to scale from.
    static void ScaleReferenceFocal(CtvStitch& stitch, double oldFocal, double newFocal);

private:
    void GetFocalValue(CtvDataControl& control, CtvStitch& stitch);
    void GetViewValue(CtvDataControl& control, CtvStitch& stitch);
    void GetHotSpotValue(CtvDataControl& control);
    void SetHotSpotValue(CtvDataControl& control);
    CtvHotSpot* SelectedHotSpot();  // the one selected contour when it is a hot spot
    void RefuseHotSpotValue(const CtvDataControl& control, int labelId, int low, int high, bool orNone);
    void SetViewValue(CtvDataControl& control, CtvStitch& stitch);
    CtvMatrix33 ShotViewRotation(const CtvShot& shot);  // the shot's rotation, turned upright
    void SetFocalValue(CtvDataControl& control, CtvStitch& stitch);
    // Pixels per millimetre from the first shot and the first camera device; false without them.
    bool GetPixelsPerMillimetre(double& scale, double& size);
    void RefuseFocal(const CtvDataControl& control, int messageId, double low, double high, bool range);
    void NotifyValues(std::initializer_list<int> ids);
    void PublishStitchChanged();
    void PromptInformation(int messageId);
    void ExecuteSelectionCommand(CtvStitch& stitch, int id);
    bool IsCommandEnabled(CtvStitch& stitch, int id);
    std::vector<int> SelectedShots();  // in selection order (the newest first)
    bool StoreMatches(int shotId, bool forced, CtvPointMap& fine, const CtvShotPointMaps& matches);
    // The points as new kind-4 markers of the shot, their numbers its forced range; the engine's
    // point id -> the marker number.
    std::map<int32_t, int> AddForcedMarkers(int shotId, const CtvPointMap& points);

    bool m_closingMode = false;
    bool m_camerasAdjusted = false;  // handed by reference to the engine's camera adjustment
    double m_savedFocal = 40.0;  // the stitch focal length to restore when the flat mode is left
    bool m_reducedScaleValid = false;
    double m_reducedScale = 1.0;
    int m_lastAutoStitchResult = -1;
    Verdict m_lastAutoStitchVerdict = Verdict::kTrusted;
    std::vector<int> m_lastAutoStitchShots;
    std::vector<LeftOutShot> m_lastAutoStitchLeftOut;
    CMutex m_stitchingLock;  // held while feature points go into the marker store

    int RunAutoStitch(CtvStitch* stitch, bool closeLoop, const CstShotPairList& links);
    // The stitch's mosaic with the shots to place that are not members yet.
    void BuildWorkingMosaic(CtvStitch* stitch, const CstInputShotMap& toPlace, CtvMosaic& mosaic);
    int CountLinksToClose(CtvStitch* stitch);  // unlinked overlapping ordered pairs
    // Whether the stitch's cameras, as the final adjustment left them, still turn each link as the
    // matches the engine placed its shots by ask; the working mosaic holds the engine's cameras at
    // full size (scale times its own), and keeps them.
    bool AdjustedCamerasHold(CtvStitch* stitch, CtvMosaic& mosaic, double scale);

    // Render.
    void PublishStatus(int messageId, const CtvString* detail, bool cancelDisabled);
    void RegisterOutputWithCache();
    void ReleaseOutputFromCache();
    bool CheckPublicationFiles(const CtvSeamerRenderParams& settings);
    void AbandonPreparation();
    void ResetOverlayModes();
    static void SetOutputCamera(CtvSeamerRenderParams& settings);
    void FinishPreparation();
    void PrepareRendererData(CtvStitch* stitch, CtvSeamerRenderParams& settings);
    void RenderOutput(CtvStitch& stitch);  // EtvRenderError 0 when the renderer stops
    void RenderSingleImage(CtvStitch& stitch, bool notifyOnly, bool flat);
    void RenderCubeFaces(CtvStitch& stitch, bool notifyOnly);
    void HandleRenderFailure(EtvRenderError error, bool notifyOnly);
    void EndRender();
    // The name to write for a final name: its staging name while a publication renders.
    CtvString StagedName(const CtvString& finalPath);
    void CopySourceTiffTags(const CtvString& output);
    bool WriteCylindricalMovie(const CtvImage& image, const CtvString& path, bool projectHotSpots);
    void BeginCubePublication();
    void AddCubeFace(int face);
    void FinishCubePublication();
    void AbortCubePublication();
    void FreePreviewFaces();
    void PreparePolarCapsPass(int publishFormat, int renderType);
    // The database whose hot spots a movie carries: the project's, or a conversion's own.
    CtvDatabase& HotSpotDatabase();
    // The hot spots of the conversion's hot-spot document into `spots`, and the view they were
    // drawn in as the render copy's output rotation; a document that cannot be read gives none.
    void LoadConversionHotSpots(CtvDatabase& spots);
    void OpenConversion(int format);
    // The face to the open movie (with the hot spots of face `hotSpotFace`) or cube, or saved as
    // face `faceCode`.
    void PublishConvertedFace(const CtvImage& face, int faceCode, int hotSpotFace);
    void ConvertFaceSet(int style, int format);
    void ConvertSingleImage(const CtvImage& source, int format);

    bool m_showStatus = true;
    bool m_fullRender = true;
    bool m_standardDefinition = false;
    bool m_renderPrepared = false;
    bool m_rendering = false;
    bool m_allocateMask = false;
    int m_cacheKey = -1;  // the output's key in the program's cache during a render
    int32_t m_savedOutputWidth = 0;  // the cylinder pass's size, for the caps pass's document
    int32_t m_savedOutputHeight = 0;
    std::unique_ptr<OutputStaging> m_staging;  // during a publication's render
    std::unique_ptr<CqtPanoramaWriter> m_movieWriter;
    std::unique_ptr<CmosShockwaveSaver> m_shockwaveSaver;
    CtvImage* m_previewFaces[6] = {};
    HotSpotPolygons m_hotSpotPolygons;
    CtvDatabase* m_conversionHotSpots = nullptr;  // during a conversion: the document's hot spots

protected:
    // Allocates the render copy's output (and mask); exhausted memory throws std::bad_alloc.
    virtual void AllocateRenderOutput(CtvSeamerRenderParams& settings, bool withMask);
    // Saves the image for the render copy's face; a copy it makes may throw std::bad_alloc.
    virtual bool SaveImage(const CtvImage& image);

private:
    // Render settings.
    void NotifyRenderSet(int id);
    CtvString DescribeOutput(const CtvSeamerRenderParams& settings);
    CtvSeamerRenderParams m_editSettings;
    CtvSeamerRenderParams m_renderSettings;
    bool m_cropEnabled = true;
    bool m_polarCaps = false;
    CqtPrefsKernel* m_quickTimeKernel = nullptr;  // not owned
    CtvString m_conversionSource;  // id 5000026
    CtvString m_hotSpotDocument;  // id 5000027
};
