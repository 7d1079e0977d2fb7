// "TRNG": a time and a duration, in whole units: of a project, of a shot or, any number of them,
// of a camera constraint.
#pragma once

#include <cstdint>
#include <string_view>

#include "CxmlElement.h"

class CtvmlTimeRange : public CxmlElement {
public:
    static constexpr std::string_view kAttributeTime = "t";
    static constexpr std::string_view kAttributeDuration = "d";

    CtvmlTimeRange();
    ~CtvmlTimeRange() override;

    bool IsDefault() const override;  // false: a time range is always written
    // "t" always and "d" when not 1, both signed.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    int GetTime() const { return m_time; }
    void SetTime(int time) { m_time = time; }
    int GetDuration() const { return m_duration; }
    void SetDuration(int duration) { m_duration = duration; }

private:
    static constexpr int kDefaultDuration = 1;

    int32_t m_time = 0;
    int32_t m_duration = kDefaultDuration;
};
