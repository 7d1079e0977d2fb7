// "EQPR": the exposure comparison of a shot with one other shot, named by that shot's full id: the
// segment of the shot's image that the comparison used (start point, unit direction and length,
// for an image of the given size) and the lookup tables that map each intensity level.
#pragma once

#include <cstdint>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlLookupTable;

class CtvmlPairEqualizationFunc : public CxmlElement {
public:
    static constexpr std::string_view kAttributeShotId = "i";
    static constexpr std::string_view kAttributeLength = "ml";
    static constexpr std::string_view kAttributeWidth = "w";
    static constexpr std::string_view kAttributeHeight = "h";
    static constexpr std::string_view kAttributeX = "x";
    static constexpr std::string_view kAttributeY = "y";
    static constexpr std::string_view kAttributeDx = "dx";
    static constexpr std::string_view kAttributeDy = "dy";

    CtvmlPairEqualizationFunc();
    ~CtvmlPairEqualizationFunc() override;

    bool IsDefault() const override;  // false: a pair function is always written
    // Every attribute, always: the length and start point to two decimals, the direction to eight.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // The other shot's full id: its number in the low 24 bits, the shot type tag above.
    uint32_t GetShotId() const { return m_shotId; }
    void SetShotId(uint32_t id) { m_shotId = id; }
    // Length in pixels of the compared segment; negative when no comparison was made.
    double GetLength() const { return m_length; }
    void SetLength(double length) { m_length = length; }
    // Size in pixels of the shot's image when the comparison was made.
    uint32_t GetWidth() const { return m_width; }
    void SetWidth(uint32_t width) { m_width = width; }
    uint32_t GetHeight() const { return m_height; }
    void SetHeight(uint32_t height) { m_height = height; }
    // Start of the segment, pixels of the shot's image.
    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }
    // Unit direction of the segment.
    double GetDx() const { return m_dx; }
    void SetDx(double dx) { m_dx = dx; }
    double GetDy() const { return m_dy; }
    void SetDy(double dy) { m_dy = dy; }

    CtvmlLookupTable* AddLookupTable();
    int GetLookupTableCount() const { return m_lookupTables.GetCount(); }
    // Throws std::out_of_range for an index not below the count.
    CtvmlLookupTable* GetLookupTable(int index) { return m_lookupTables.Get(index); }
    const CtvmlLookupTable* GetLookupTable(int index) const { return m_lookupTables.Get(index); }

private:
    uint32_t m_shotId = 0;
    double m_length = -1;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    double m_x = 0;
    double m_y = 0;
    double m_dx = 0;
    double m_dy = 0;
    CtvmlChildList<CtvmlLookupTable> m_lookupTables;
};
