// What a marker's tracking pattern and tracking area share: one integer "o" with a default of its
// class and the first rectangle added as a child.
#pragma once

#include <cstdint>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlRectangle;

class CtvmlTrackingElement : public CxmlElement {
public:
    static constexpr std::string_view kAttributeO = "o";

    ~CtvmlTrackingElement() override;

    bool IsDefault() const override;  // false: always written
    // "o" when it differs from the class's default.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    int GetO() const { return m_o; }
    void SetO(int o) { m_o = o; }

    // The rectangle is the first one added; later ones are children only.
    CtvmlRectangle* AddRectangle();
    CtvmlRectangle* GetRectangle() { return m_rectangle.Get(); }
    const CtvmlRectangle* GetRectangle() const { return m_rectangle.Get(); }

protected:
    CtvmlTrackingElement(std::string_view tag, int defaultO);

private:
    const int32_t m_defaultO;
    int32_t m_o;
    CtvmlFirstChild<CtvmlRectangle> m_rectangle;
};
