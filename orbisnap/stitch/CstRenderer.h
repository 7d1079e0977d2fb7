// A renderer turns a stitched mosaic into one kind of panorama by pairing the warper of its
// geometry (held as a virtual base by each kind below) with the mesh alignment common to all:
// tie points that the shots do not see quite where their cameras say are pulled together by a
// piecewise-linear deformation of each shot, built on a Delaunay triangulation of its points.
#pragma once

#include <cstdint>

#include "CtvComputationProgress_Itf.h"
#include "CtvPointMap.h"

class CstRenderingData;
class CtvMosaic;
class CtvSimpleMemManager;
class CtvTriangulation;

class CstRenderer : public virtual CtvComputationProgress_Itf {
public:
    virtual ~CstRenderer();

    // Renders the tile the settings name (or the whole output) when the settings ask for this
    // renderer's kind; with a counter, adds the work the render would report instead. False for
    // another render type and when cancelled.
    virtual bool RenderTile(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter) = 0;

    // Builds the alignment's working data in the settings from the tie points (shot id -> point
    // id -> observed position): the consensus positions, one triangulation per shot (in the
    // settings' arena, replacing the earlier ones) and the displacements on its vertices. The
    // working data of an earlier preparation is dropped first. Returns true.
    virtual bool PrepareAlignment(const CtvMosaic& mosaic, CstRenderingData& settings,
        const CtvShotPointMaps& tiePoints);
    // For every tie point of `observations` (point id -> shot id -> position): the mean of the
    // directions under which the mosaic's shots see it, reprojected into each of those shots
    // (shot id -> point id -> position).
    virtual void ComputeTargets(const CtvMosaic& mosaic, CtvShotPointMaps& targets,
        const CtvShotPointMaps& observations);
    // The Delaunay triangulation of the shot's target points (ids as given; the first one nudged
    // in `targets` when the first three are on one line) and of points every 50 pixels along the
    // shot's border (ids after the largest target id). From `memory` when given, else from the
    // heap, owned by the caller.
    virtual CtvTriangulation* TriangulateShot(const CtvMosaic& mosaic, CtvShotPointMaps& targets, int32_t shot,
        CtvSimpleMemManager* memory);
    // The displacement (observed - target) of every tie point of the shot, and for every border
    // vertex the mean of the non-zero displacements of the triangle that holds a probe just
    // inside the border next to it (zero when none).
    virtual void ComputeDisplacements(const CtvMosaic& mosaic, CstRenderingData& settings, int32_t shot,
        const CtvShotPointMaps& tiePoints);
    // The tie points turned around: point id -> shot id -> position.
    virtual void CollectObservations(const CtvShotPointMaps& tiePoints, CtvShotPointMaps& observations);
};
