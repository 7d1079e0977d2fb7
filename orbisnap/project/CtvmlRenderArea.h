// "RDA": the crop area of a mosaic's rendering: the size and projection of the rendering on which
// it was chosen, with the area itself as a RECT child in pixels of that rendering.
#pragma once

#include <cstdint>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlRectangle;

class CtvmlRenderArea : public CxmlElement {
public:
    static constexpr std::string_view kAttributeWidth = "w";
    static constexpr std::string_view kAttributeHeight = "h";
    static constexpr std::string_view kAttributeKind = "k";

    // Projections of the rendering.
    static constexpr int kKindPlane = 1;     // "pln"
    static constexpr int kKindCylinder = 2;  // "cyl"
    static constexpr int kKindSphere = 3;    // "sph"

    CtvmlRenderArea();
    ~CtvmlRenderArea() override;

    bool IsDefault() const override;  // false: a render area is always written
    // "w" and "h" always, "k" when not 1.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "pln", "cyl" or "sph" for 1 to 3, else empty.
    static std::string_view KindKeyword(int kind);
    // 1 to 3 for exactly those keywords; 1 for any other text.
    static int ParseKind(std::string_view keyword);

    uint32_t GetWidth() const { return m_width; }  // pixels
    void SetWidth(uint32_t width) { m_width = width; }
    uint32_t GetHeight() const { return m_height; }
    void SetHeight(uint32_t height) { m_height = height; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }

    // The area is the first rectangle added; later ones are children only.
    CtvmlRectangle* AddRectangle();
    CtvmlRectangle* GetRectangle() { return m_rectangle.Get(); }
    const CtvmlRectangle* GetRectangle() const { return m_rectangle.Get(); }

private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    int32_t m_kind = kKindPlane;
    CtvmlFirstChild<CtvmlRectangle> m_rectangle;
};
