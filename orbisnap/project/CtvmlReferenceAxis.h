// "RAXIS": one axis (x, y or z) of a reference system, tied to one, two or three locators named
// by the "i" of their L elements.
#pragma once

#include <cstdint>
#include <string_view>

#include "CxmlElement.h"

class CtvmlReferenceAxis : public CxmlElement {
public:
    static constexpr std::string_view kAttributeAxis = "a";
    static constexpr std::string_view kAttributeLocator1 = "l1";
    static constexpr std::string_view kAttributeLocator2 = "l2";
    static constexpr std::string_view kAttributeLocator3 = "l3";

    static constexpr int kAxisNone = 0;
    static constexpr int kAxisX = 1;
    static constexpr int kAxisY = 2;
    static constexpr int kAxisZ = 3;

    CtvmlReferenceAxis();
    ~CtvmlReferenceAxis() override;

    bool IsDefault() const override;  // false: an axis is always written
    // "a" always (empty for no axis); each locator when not 0.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "x", "y" or "z" for 1 to 3, else empty. Plane relations and camera constraints name their
    // axis with the same keywords.
    static std::string_view AxisKeyword(int axis);
    // 1 to 3 for exactly "x", "y", "z"; 0 (no axis) for any other text.
    static int ParseAxis(std::string_view keyword);

    int GetAxis() const { return m_axis; }
    void SetAxis(int axis) { m_axis = axis; }
    int GetLocator1() const { return m_locator1; }
    void SetLocator1(int locator) { m_locator1 = locator; }
    int GetLocator2() const { return m_locator2; }
    void SetLocator2(int locator) { m_locator2 = locator; }
    int GetLocator3() const { return m_locator3; }
    void SetLocator3(int locator) { m_locator3 = locator; }

private:
    int32_t m_axis = kAxisNone;
    int32_t m_locator1 = 0;
    int32_t m_locator2 = 0;
    int32_t m_locator3 = 0;
};
