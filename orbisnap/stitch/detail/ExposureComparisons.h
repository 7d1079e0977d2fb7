// Exposure comparisons of shot pairs made ahead, side by side, for an equalisation that asks for
// them one shot after the other. An entry answers only the very question it was made for: the
// shot compared with the same neighbour under the same homography, step and margins; it is taken
// once. Included only by this folder's sources.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "framework/CtvIntTable.h"
#include "numeric/CtvMatrix33.h"

class ExposureComparisons {
public:
    struct Result {
        int code = 0;  // CompareExposure's result when every question was answered yes
        std::unique_ptr<CtvIntTable> table;
        int64_t questions = 0;  // how often it asked whether to go on
    };
    struct Question {
        CtvMatrix33 homography;
        int32_t step = 0, marginX = 0, marginY = 0;
        // The same to the bit.
        bool operator==(const Question& other) const
        {
            return std::memcmp(&homography, &other.homography, sizeof homography) == 0 && step == other.step &&
                marginX == other.marginX && marginY == other.marginY;
        }
    };

    void Add(int32_t shot, int32_t other, const Question& question, Result result)
    {
        m_entries.insert_or_assign({shot, other}, Entry{question, std::move(result)});
    }

    // The comparison of `shot` with `other` made for this question, handed over; false when there
    // is none.
    bool Take(int32_t shot, int32_t other, const Question& question, Result& result)
    {
        const auto found = m_entries.find({shot, other});
        if (found == m_entries.end() || !(found->second.question == question))
            return false;
        result = std::move(found->second.result);
        m_entries.erase(found);
        return true;
    }

private:
    struct Entry {
        Question question;
        Result result;
    };
    std::map<std::pair<int32_t, int32_t>, Entry> m_entries;
};
