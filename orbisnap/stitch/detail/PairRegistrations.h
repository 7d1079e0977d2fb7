// Registrations of shot pairs made ahead, side by side, for an operation that asks for them one
// after the other. An entry answers only the very question it was made for: the same shot matched
// into the same neighbour, with the cameras and the overlap it was made from; whatever else is
// asked is registered as usual. Included only by this folder's sources.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "numeric/CtvCameraParameters.h"
#include "stitch/CtvPointMap.h"

class PairRegistrations {
public:
    struct Result {
        bool registered = false;
        CtvPointMap recorded;  // the shot's points matched in the neighbour, under their ids
    };

    void Add(int32_t shot, int32_t other, const CtvCameraParameters& shotCamera,
        const CtvCameraParameters& otherCamera, double ratio, Result result)
    {
        m_entries.insert_or_assign({shot, other}, Entry{shotCamera, otherCamera, ratio, std::move(result)});
    }

    // The registration of `shot` into `other` made with these cameras and this overlap, or null.
    const Result* Find(int32_t shot, int32_t other, const CtvCameraParameters& shotCamera,
        const CtvCameraParameters& otherCamera, double ratio) const
    {
        const auto found = m_entries.find({shot, other});
        if (found == m_entries.end())
            return nullptr;
        const Entry& entry = found->second;
        if (!(entry.shotCamera == shotCamera) || !(entry.otherCamera == otherCamera) || entry.ratio != ratio)
            return nullptr;
        return &entry.result;
    }

    bool Contains(int32_t shot, int32_t other) const { return m_entries.contains({shot, other}); }
    // Whether the registration of `shot` into `other` made ahead held, whatever it was made from.
    bool Registered(int32_t shot, int32_t other) const
    {
        const auto found = m_entries.find({shot, other});
        return found != m_entries.end() && found->second.result.registered;
    }

private:
    struct Entry {
        CtvCameraParameters shotCamera, otherCamera;
        double ratio = 0;
        Result result;
    };
    std::map<std::pair<int32_t, int32_t>, Entry> m_entries;
};
