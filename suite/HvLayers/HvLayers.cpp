// The import calls over one drawing per process.
#include "HvLayers/HvLayers.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <optional>

#include "DxfReader.h"
#include "win/WinFile.h"

namespace {

std::mutex g_mutex;
std::optional<DxfDrawing> g_drawing;  // guarded by g_mutex

}  // namespace

extern "C" {

HVLAYERS_API void ImportReset()
{
    // Taking the lock here makes a reset wait for a running read or copy, so the arrays are not
    // freed under it.
    std::lock_guard lock(g_mutex);
    g_drawing.reset();
}

HVLAYERS_API int32_t ImportReReadAFile(const char* path, int32_t)
{
    std::lock_guard lock(g_mutex);
    // The old drawing goes before the path is looked at, so each early return below leaves nothing
    // held.
    g_drawing.reset();
    if (!path)
        return 0;
    const win::UniqueFile file(win::OpenStdioFile(path, "rb"));
    if (!file)
        return 0;
    try {
        // Filled locally and moved into place after a full success; bad_alloc is caught below so
        // that it does not leave through the C interface.
        DxfDrawing drawing;
        DxfReader reader;
        if (!reader.Read(file.get(), drawing))
            return 0;
        g_drawing = std::move(drawing);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;  // a drawing within the limits that this process has no room for
    }
}

HVLAYERS_API int32_t ImportGetInfo(HvLayersImportInfo* info)
{
    std::lock_guard lock(g_mutex);
    if (!g_drawing || !info)
        return 0;
    *info = HvLayersImportInfo{};
    // The reader's limit of 10,000,000 points gives at most 20,000,000 values, well inside an
    // int32_t.
    info->lPunktWerte = int32_t(g_drawing->points.size());
    info->lIndexWerte = int32_t(g_drawing->indices.size());
    info->fMinX = g_drawing->minX;
    info->fMaxX = g_drawing->maxX;
    info->fMinY = g_drawing->minY;
    info->fMaxY = g_drawing->maxY;
    return 1;
}

HVLAYERS_API int32_t ImportGetLines(float* points, int32_t* indices, void*)
{
    std::lock_guard lock(g_mutex);
    if (!g_drawing)
        return 0;
    // Both arrays are checked before either is filled, so a refusal cannot leave one half copied.
    if ((!points && !g_drawing->points.empty()) || (!indices && !g_drawing->indices.empty()))
        return 0;
    if (points)
        std::copy(g_drawing->points.begin(), g_drawing->points.end(), points);
    if (indices)
        std::copy(g_drawing->indices.begin(), g_drawing->indices.end(), indices);
    return 1;
}

}  // extern "C"
