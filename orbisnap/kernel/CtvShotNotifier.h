// The base of the notifiers of the shot kernel: an event and the ids of the elements it concerns.
#pragma once

#include <set>
#include <utility>

#include "ShotNotifierFamilies.h"
#include "core/CtvNotifier.h"

// Codes, one class each: 0 shot added, 1 shot released, 2 camera device added, 3 camera device
// released, 4 a shot's image sequence replaced, 6 cameras changed, 7 overlays changed, 8 an image
// transformation changed. Subscribing with code -1 hears them all.
class CtvShotNotifier : public CtvNotifier {
public:
    const std::set<int>& GetIds() const { return m_ids; }

protected:
    explicit CtvShotNotifier(int code, std::set<int> ids = {})
        : CtvNotifier(kShotNotifierFamily, code), m_ids(std::move(ids))
    {
    }

private:
    std::set<int> m_ids;
};
