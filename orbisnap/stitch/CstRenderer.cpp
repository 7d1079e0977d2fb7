#include "CstRenderer.h"

#include <algorithm>
#include <limits>
#include <map>
#include <new>
#include <vector>

#include "CstRenderingData.h"
#include "numeric/CtvDisto1Camera.h"
#include "CtvMosaic.h"
#include "core/CtvSimpleMemManager.h"
#include "numeric/CtvTriangulation.h"

namespace {

constexpr int kBorderSpacing = 50;  // pixels between the mesh's points along a shot's border
constexpr double kProbeInset = 0.1;  // how far inside the border a probe lies
// Moves the first of three collinear points off their line.
constexpr double kNudgeX = 0.0001734659149;
constexpr double kNudgeY = 0.00024310891;

// The mesh points along the border of a w by h shot, in the order their ids follow each other:
// top and bottom pairs every 50 pixels (and at w), then left and right pairs every 50 pixels down.
std::vector<CtvVect2<double>> BorderPoints(int32_t w, int32_t h)
{
    std::vector<CtvVect2<double>> points;
    for (int64_t x = 0; x <= w; x += kBorderSpacing) {
        points.emplace_back(double(x), 0.0);
        points.emplace_back(double(x), double(h));
    }
    if (w % kBorderSpacing != 0) {
        points.emplace_back(double(w), 0.0);
        points.emplace_back(double(w), double(h));
    }
    for (int64_t y = kBorderSpacing; y < h; y += kBorderSpacing) {
        points.emplace_back(0.0, double(y));
        points.emplace_back(double(w), double(y));
    }
    return points;
}

// Where the displacement at the border is sampled: just inside the top, the bottom, the right and
// the left side.
std::vector<CtvVect2<double>> BorderProbes(int32_t w, int32_t h)
{
    std::vector<CtvVect2<double>> probes;
    for (int64_t x = 0; x <= w; x += kBorderSpacing)
        probes.emplace_back(double(x), kProbeInset);
    for (int64_t x = 0; x <= w; x += kBorderSpacing)
        probes.emplace_back(double(x), h - kProbeInset);
    if (h >= kBorderSpacing) {
        for (int64_t y = kBorderSpacing; y <= h; y += kBorderSpacing)
            probes.emplace_back(w - kProbeInset, double(y));
        for (int64_t y = kBorderSpacing; y <= h; y += kBorderSpacing)
            probes.emplace_back(kProbeInset, double(y));
    }
    return probes;
}

// The largest id of a shot's targets, 0 when it has none: the border points' ids follow it.
int32_t LargestTargetId(const CtvShotPointMaps& targets, int32_t shot)
{
    const auto found = targets.find(shot);
    if (found == targets.end() || found->second.empty())
        return 0;
    return found->second.rbegin()->first;
}

template <class Record, class... Arguments>
Record* NewRecord(CtvSimpleMemManager* memory, Arguments&&... arguments)
{
    // The arena does not align; records of whole 8-byte units keep the next one aligned.
    static_assert(sizeof(Record) % 8 == 0);
    if (memory)
        return new (CtvSimpleMemAlloc(sizeof(Record), memory)) Record{std::forward<Arguments>(arguments)...};
    return new Record{std::forward<Arguments>(arguments)...};
}

}  // namespace

CstRenderer::~CstRenderer() = default;

bool CstRenderer::PrepareAlignment(const CtvMosaic& mosaic, CstRenderingData& settings,
    const CtvShotPointMaps& tiePoints)
{
    CollectObservations(tiePoints, settings.observations);
    // Points of an earlier preparation that the tie points no longer hold must not enter the
    // meshes.
    settings.targets.clear();
    settings.displacements.clear();
    ComputeTargets(mosaic, settings.targets, settings.observations);
    settings.meshes.clear();
    settings.meshMemory.FreeAll();
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        settings.meshes[it->first] = TriangulateShot(mosaic, settings.targets, it->first, &settings.meshMemory);
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        ComputeDisplacements(mosaic, settings, it->first, tiePoints);
    return true;
}

void CstRenderer::CollectObservations(const CtvShotPointMaps& tiePoints, CtvShotPointMaps& observations)
{
    observations.clear();
    for (const auto& [shot, points] : tiePoints)
        for (const auto& [point, position] : points)
            observations[point][shot] = position;
}

void CstRenderer::ComputeTargets(const CtvMosaic& mosaic, CtvShotPointMaps& targets,
    const CtvShotPointMaps& observations)
{
    std::map<int32_t, CtvDisto1Camera> cameras;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        cameras.emplace(it->first, it->second->camera.GetDisto1Camera());
    for (const auto& [point, seen] : observations) {
        CtvVect3<double> direction(0.0);
        for (const auto& [shot, position] : seen) {
            const auto camera = cameras.find(shot);
            if (camera != cameras.end())
                direction = direction + CtvDisto1Camera::UnprojectToWorld(camera->second, position);
        }
        // Only the direction matters.
        direction *= 1 / direction.Dot(direction);
        for (const auto& [shot, position] : seen) {
            const auto camera = cameras.find(shot);
            if (camera != cameras.end())
                targets[shot][point] = camera->second.DirectionToPixel(direction);
        }
    }
}

CtvTriangulation* CstRenderer::TriangulateShot(const CtvMosaic& mosaic, CtvShotPointMaps& targets, int32_t shot,
    CtvSimpleMemManager* memory)
{
    static_assert(sizeof(CtvTriangulation) % 8 == 0);
    CtvTriangulation* triangulation = memory
        ? new (CtvSimpleMemAlloc(sizeof(CtvTriangulation), memory)) CtvTriangulation(memory)
        : new CtvTriangulation();

    int32_t largestId = 0;
    const auto found = targets.find(shot);
    if (found != targets.end() && !found->second.empty()) {
        CtvPointMap& points = found->second;
        // The first three points must not lie on one line (a missing one counts as (0, 0)).
        auto it = points.begin();
        CtvVect2<double>& first = it->second;
        const CtvVect2<double> second = ++it != points.end() ? it->second : CtvVect2<double>();
        const CtvVect2<double> third = it != points.end() && ++it != points.end() ? it->second : CtvVect2<double>();
        if ((second.x - first.x) * (third.y - first.y) - (third.x - first.x) * (second.y - first.y) == 0) {
            first.x += kNudgeX;
            first.y += kNudgeY;
        }
        for (const auto& [id, position] : points)
            triangulation->Insert(NewRecord<CtvTriangulationVertex>(memory, position.x, position.y, id));
        largestId = points.rbegin()->first;
    }
    int32_t id = largestId;
    for (const CtvVect2<double>& p : BorderPoints(mosaic.GetShotWidth(shot), mosaic.GetShotHeight(shot)))
        triangulation->Insert(NewRecord<CtvTriangulationVertex>(memory, p.x, p.y, ++id));
    return triangulation;
}

void CstRenderer::ComputeDisplacements(const CtvMosaic& mosaic, CstRenderingData& settings, int32_t shot,
    const CtvShotPointMaps& tiePoints)
{
    const int32_t largestId = LargestTargetId(settings.targets, shot);
    CtvPointMap& displacements = settings.displacements[shot];
    const auto observed = tiePoints.find(shot);
    if (observed != tiePoints.end()) {
        CtvPointMap& targets = settings.targets[shot];
        for (const auto& [id, position] : observed->second)
            displacements[id] = position - targets[id];
    }

    const int32_t w = mosaic.GetShotWidth(shot), h = mosaic.GetShotHeight(shot);
    const std::vector<CtvVect2<double>> border = BorderPoints(w, h);
    const auto mesh = settings.meshes.find(shot);
    if (mesh != settings.meshes.end() && mesh->second) {
        for (const CtvVect2<double>& probe : BorderProbes(w, h)) {
            const CtvTriangulationVertex p{probe.x, probe.y, 0};
            CtvTriangle* triangle = mesh->second->Locate(p);
            if (triangle)
                triangle = triangle->Locate(p);
            if (!triangle || !triangle->IsFinite())
                continue;
            // The probe stands for the border point next to it.
            const auto nearest = std::min_element(border.begin(), border.end(),
                [&probe](const CtvVect2<double>& a, const CtvVect2<double>& b) {
                    return (a - probe).Dot(a - probe) < (b - probe).Dot(b - probe);
                });
            CtvVect2<double> sum;
            int count = 0;
            for (const CtvTriangulationVertex* vertex : triangle->vertex) {
                const CtvVect2<double>& d = displacements[vertex->id];
                if (d.x != 0 && d.y != 0) {
                    sum = sum + d;
                    ++count;
                }
            }
            displacements[largestId + 1 + int32_t(nearest - border.begin())] =
                count != 0 ? sum * (1.0 / count) : CtvVect2<double>();
        }
    }
    // Every border point has a displacement, so that no triangle of the mesh is left without.
    for (size_t i = 0; i < border.size(); ++i)
        displacements.try_emplace(largestId + 1 + int32_t(i));
    settings.nextPointId = largestId + int32_t(border.size());
}
