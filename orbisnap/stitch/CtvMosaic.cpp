/*
 * Holds the shots in an ordered map and answers questions about them by id. Per-shot access goes
 * through Shot, which throws for an absent id, while the calls that tolerate one search the map
 * themselves. Links are stored twice, once in each shot's neighbour list, so SetLink and
 * RemoveShot keep both sides in agreement. Groups are plain numbers on the shots with no table of
 * their own: numbering, collecting and merging them walks the whole map.
 */
#include "CtvMosaic.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "framework/CtvIntTableMap.h"
#include "numeric/TruncToInt.h"

namespace {

std::unique_ptr<CtvIntTableMap> CopyOf(const CtvIntTableMap* equalization)
{
    return equalization ? std::make_unique<CtvIntTableMap>(*equalization) : nullptr;
}

}  // namespace

CtvMosaic::CtvMosaicShot::CtvMosaicShot(const CtvVect2<double>& size, int32_t overlayMode_, int32_t group_,
    const CtvIntTableMap* equalization_, float scale_, int32_t levelCount_, const CtvCameraParameters& camera_)
    : width(size.x), height(size.y), overlayMode(overlayMode_), group(group_), scale(scale_), levelCount(levelCount_),
      equalization(CopyOf(equalization_)), camera(camera_)
{
}

// Defined here, where CtvIntTableMap is a complete type, as the unique_ptr member needs to delete
// it.
CtvMosaic::CtvMosaicShot::~CtvMosaicShot() = default;

CtvMosaic::~CtvMosaic() = default;

const CtvMosaic::CtvMosaicShot& CtvMosaic::Shot(int32_t id) const
{
    const auto found = m_shots.find(id);
    if (found == m_shots.end())
        throw std::out_of_range("CtvMosaic: no shot " + std::to_string(id));
    return *found->second;
}

CtvMosaic::CtvMosaicShot& CtvMosaic::Shot(int32_t id)
{
    return const_cast<CtvMosaicShot&>(static_cast<const CtvMosaic&>(*this).Shot(id));
}

CtvMosaic::const_iterator CtvMosaic::AddShot(const CtvVect2<double>& size, int32_t id, int32_t overlayMode,
    int32_t group, const CtvIntTableMap* equalization, float scale, int32_t levelCount,
    const CtvCameraParameters& camera)
{
    // Built first, so that exhausted memory leaves the mosaic as it was.
    auto shot = std::make_unique<CtvMosaicShot>(size, overlayMode, group, equalization, scale, levelCount, camera);
    // Emplacing under an id still in use would keep the old shot, so that one goes first. The new
    // shot already has its own copies, so the camera and tables passed in may belong to the shot
    // being replaced.
    RemoveShot(id);
    return m_shots.emplace(id, std::move(shot)).first;
}

bool CtvMosaic::RemoveShot(int32_t id)
{
    if (m_shots.erase(id) == 0)
        return false;
    for (auto& [other, shot] : m_shots)
        shot->neighbours.erase(id);
    return true;
}

int32_t CtvMosaic::GetShotWidth(int32_t id) const
{
    return TruncToInt(Shot(id).width);
}

int32_t CtvMosaic::GetShotHeight(int32_t id) const
{
    return TruncToInt(Shot(id).height);
}

CtvVect2<double> CtvMosaic::GetShotSize(int32_t id) const
{
    const CtvMosaicShot& shot = Shot(id);
    return CtvVect2<double>(shot.width, shot.height);
}

bool CtvMosaic::IsShotStitched(int32_t id) const
{
    const auto found = m_shots.find(id);
    return found != m_shots.end() && found->second->group > 0;
}

void CtvMosaic::RenumberGroup(int32_t from, int32_t to)
{
    for (auto& [id, shot] : m_shots)
        if (shot->group == from)
            shot->group = to;
}

int32_t CtvMosaic::NextFreeGroup() const
{
    // Starting at 0 makes an empty or wholly ungrouped mosaic give 1. Gaps are not reused: groups
    // 0, 2 and 5 give 6.
    int32_t largest = 0;
    for (const auto& [id, shot] : m_shots)
        largest = std::max(largest, shot->group);
    return largest + 1;
}

int32_t CtvMosaic::CollectGroups(std::set<int32_t>& groups) const
{
    groups.clear();
    for (const auto& [id, shot] : m_shots)
        groups.insert(shot->group);
    return NextFreeGroup();
}

int32_t CtvMosaic::CountStitchedShots() const
{
    return static_cast<int32_t>(
        std::count_if(m_shots.begin(), m_shots.end(), [](const auto& entry) { return entry.second->group > 0; }));
}

void CtvMosaic::SetShotEqualization(int32_t id, const CtvIntTableMap* equalization)
{
    CtvMosaicShot& shot = Shot(id);
    // Copied before the old tables are freed, so the shot's own tables may be passed in, and a
    // failed copy leaves them in place.
    auto copy = CopyOf(equalization);
    shot.equalization = std::move(copy);
}

void CtvMosaic::SetLink(int32_t a, int32_t b, bool linked)
{
    // Both shots are looked up before either list is written, so an absent id throws without
    // leaving a one-sided link.
    CtvMosaicShot& first = Shot(a);
    CtvMosaicShot& second = Shot(b);
    first.neighbours[b] = linked;
    second.neighbours[a] = linked;
}

bool CtvMosaic::AreShotsLinked(int32_t a, int32_t b) const
{
    const std::map<int32_t, bool>& neighbours = Shot(a).neighbours;
    const auto found = neighbours.find(b);
    return found != neighbours.end() && found->second;
}

bool CtvMosaic::HasLinkedNeighbour(int32_t id) const
{
    // Unlinking leaves an entry holding false, so a list that is not empty does not prove a link.
    const std::map<int32_t, bool>& neighbours = Shot(id).neighbours;
    return std::any_of(neighbours.begin(), neighbours.end(), [](const auto& entry) { return entry.second; });
}

void MergeShotGroups(CtvMosaic& mosaic, const std::set<int32_t>& neighbours, int32_t shot)
{
    // The shot's own group has no say in the target. If neighbours 1, 4 and 6 are in groups 2, 0
    // and 3 and the shot is in 5, the target is 3, and groups 5 and 2 are renumbered to it. An
    // absent neighbour throws in this loop, before any group has changed.
    int32_t target = 0;
    for (int32_t neighbour : neighbours)
        if (mosaic.GetShotGroup(neighbour) != 0)
            target = mosaic.GetShotGroup(neighbour);
    if (target == 0)
        target = mosaic.NextFreeGroup();

    // Each id's group is read afresh, as an earlier join may already have moved it to the target.
    // Group 0 is set shot by shot: renumbering it would pull every unstitched shot of the mosaic
    // into the target.
    auto join = [&mosaic, target](int32_t id) {
        const int32_t group = mosaic.GetShotGroup(id);
        if (group == 0)
            mosaic.SetShotGroup(id, target);
        else if (group != target)
            mosaic.RenumberGroup(group, target);
    };
    join(shot);
    for (int32_t neighbour : neighbours)
        join(neighbour);
}
