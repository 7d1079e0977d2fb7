// The working set of one stitching or rendering request: the shots of a stitch, each with its image
// size, camera, links to the shots it was stitched to, connected group and exposure tables. Built
// from the project for each request and read back afterwards; it never touches the project.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "numeric/CtvCameraParameters.h"
#include "core/CtvVect2.h"

class CtvIntTableMap;

// Shots are known by their id alone (the map key). Every walk over the shots goes in increasing id
// order, which the engine's tie-breaks rely on.
//
// Per-shot operations require the shot to be present (HasShot is the guard; RemoveShot, HasShot,
// IsShotStitched and the first id of AreShotsLinked accept any id). Asking for an absent shot is a
// caller error: it throws std::out_of_range rather than touching another shot's memory.
class CtvMosaic {
public:
    class CtvMosaicShot {
    public:
        CtvMosaicShot(const CtvVect2<double>& size, int32_t overlayMode, int32_t group, const CtvIntTableMap* equalization,
            float scale, int32_t levelCount, const CtvCameraParameters& camera);
        virtual ~CtvMosaicShot();
        CtvMosaicShot(const CtvMosaicShot&) = delete;
        CtvMosaicShot& operator=(const CtvMosaicShot&) = delete;

        double width;  // pixels
        double height;
        int32_t overlayMode;  // 0 ordinary, 2 foreground, 3 background
        int32_t group;  // 0 until stitched; shots stitched together share a positive group
        float scale;  // strength of the exposure correction, 0 to 1
        int32_t levelCount;  // levels of the registration pyramid
        std::map<int32_t, bool> neighbours;  // neighbour id -> linked; false and absent mean the same
        std::unique_ptr<CtvIntTableMap> equalization;  // neighbour id -> exposure table, or null
        CtvCameraParameters camera;
    };

    using ShotMap = std::map<int32_t, std::unique_ptr<CtvMosaicShot>>;
    using const_iterator = ShotMap::const_iterator;

    CtvMosaic() = default;
    virtual ~CtvMosaic();
    CtvMosaic(const CtvMosaic&) = delete;
    CtvMosaic& operator=(const CtvMosaic&) = delete;

    // Replaces a shot already held under the id (dropping its links on both sides); the new shot
    // has no neighbours, a deep copy of the equalisation (or none) and a copy of the camera.
    const_iterator AddShot(const CtvVect2<double>& size, int32_t id, int32_t overlayMode, int32_t group,
        const CtvIntTableMap* equalization, float scale, int32_t levelCount, const CtvCameraParameters& camera);
    // False for an absent id; otherwise the shot goes, and its id leaves every neighbour list.
    bool RemoveShot(int32_t id);
    bool HasShot(int32_t id) const { return m_shots.contains(id); }
    int32_t GetShotCount() const { return static_cast<int32_t>(m_shots.size()); }
    const_iterator Begin() const { return m_shots.begin(); }
    const_iterator End() const { return m_shots.end(); }
    const_iterator FindShot(int32_t id) const { return m_shots.find(id); }

    const CtvCameraParameters& GetShotCamera(int32_t id) const { return Shot(id).camera; }
    CtvCameraParameters& GetShotCamera(int32_t id) { return Shot(id).camera; }
    void SetShotCamera(int32_t id, const CtvCameraParameters& camera) { Shot(id).camera = camera; }
    int32_t GetShotWidth(int32_t id) const;  // truncated toward zero
    int32_t GetShotHeight(int32_t id) const;
    CtvVect2<double> GetShotSize(int32_t id) const;
    int32_t GetShotOverlayMode(int32_t id) const { return Shot(id).overlayMode; }
    float GetShotScale(int32_t id) const { return Shot(id).scale; }
    int32_t GetShotLevelCount(int32_t id) const { return Shot(id).levelCount; }
    int32_t GetShotGroup(int32_t id) const { return Shot(id).group; }
    void SetShotGroup(int32_t id, int32_t group) { Shot(id).group = group; }
    bool IsShotStitched(int32_t id) const;  // present and in a positive group

    // Every shot of group `from` joins group `to`.
    void RenumberGroup(int32_t from, int32_t to);
    int32_t NextFreeGroup() const;  // 1 + the largest group; 1 when empty
    // Fills `groups` with the group of every shot (0 included); returns NextFreeGroup.
    int32_t CollectGroups(std::set<int32_t>& groups) const;
    int32_t CountStitchedShots() const;

    const CtvIntTableMap* GetShotEqualization(int32_t id) const { return Shot(id).equalization.get(); }
    // Frees the shot's tables and keeps a deep copy of the given ones, or none.
    void SetShotEqualization(int32_t id, const CtvIntTableMap* equalization);

    // Both shots must be present; each lists the other as linked (or unlinked).
    void LinkShots(int32_t a, int32_t b) { SetLink(a, b, true); }
    void UnlinkShots(int32_t a, int32_t b) { SetLink(a, b, false); }
    bool AreShotsLinked(int32_t a, int32_t b) const;
    bool HasLinkedNeighbour(int32_t id) const;

private:
    const CtvMosaicShot& Shot(int32_t id) const;
    CtvMosaicShot& Shot(int32_t id);
    void SetLink(int32_t a, int32_t b, bool linked);

    ShotMap m_shots;
};

// After `shot` was matched with `neighbours`: the shot, those neighbours and every shot already
// grouped with any of them end in one group. The target is the group of the last neighbour (in
// increasing id order) that has one, else a new group; other groups met are renumbered into it.
void MergeShotGroups(CtvMosaic& mosaic, const std::set<int32_t>& neighbours, int32_t shot);
