// "RDST": the true distance between two locators, which fixes the scale of a reference system.
#pragma once

#include <cstdint>
#include <string_view>

#include "CxmlElement.h"

class CtvmlReferenceDistance : public CxmlElement {
public:
    static constexpr std::string_view kAttributeDistance = "d";
    static constexpr std::string_view kAttributeLocator1 = "l1";
    static constexpr std::string_view kAttributeLocator2 = "l2";

    CtvmlReferenceDistance();
    ~CtvmlReferenceDistance() override;

    bool IsDefault() const override;  // false: a distance is always written
    // "d" when not 1; both locators always, 0 included.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    double GetDistance() const { return m_distance; }
    void SetDistance(double distance) { m_distance = distance; }
    int GetLocator1() const { return m_locator1; }
    void SetLocator1(int locator) { m_locator1 = locator; }
    int GetLocator2() const { return m_locator2; }
    void SetLocator2(int locator) { m_locator2 = locator; }

private:
    static constexpr double kDefaultDistance = 1;

    double m_distance = kDefaultDistance;
    int32_t m_locator1 = 0;
    int32_t m_locator2 = 0;
};
