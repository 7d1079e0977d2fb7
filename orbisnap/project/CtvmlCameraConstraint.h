// "CCSTR": a constraint on a camera: a name, a kind, a kind "is", a horizontal field of view, an
// axis and a flag "ef", with the time ranges in which it holds as children. The program reads it
// and writes it back unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlTimeRange;

class CtvmlCameraConstraint : public CxmlElement {
public:
    static constexpr std::string_view kAttributeName = "n";
    static constexpr std::string_view kAttributeKind = "k";
    static constexpr std::string_view kAttributeIs = "is";
    static constexpr std::string_view kAttributeFovX = "fovx";
    static constexpr std::string_view kAttributeAxis = "a";
    static constexpr std::string_view kAttributeEf = "ef";

    // Kinds of constraint, written "f", "pan", "pln" and "d".
    static constexpr int kKindF = 1;
    static constexpr int kKindPan = 2;
    static constexpr int kKindPln = 3;
    static constexpr int kKindD = 4;

    CtvmlCameraConstraint();
    ~CtvmlCameraConstraint() override;

    bool IsDefault() const override;  // false: a constraint is always written
    // Each attribute when it differs from its default; unlike a plane relation's, no axis is
    // left out.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "f", "pan", "pln" or "d" for kinds 1 to 4, else empty.
    static std::string_view KindKeyword(int kind);
    // 1 to 4 for exactly those keywords; 1 for any other text.
    static int ParseKind(std::string_view keyword);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    // The values and keywords of a plane relation's "is".
    int GetIs() const { return m_is; }
    void SetIs(int is) { m_is = is; }
    double GetFovX() const { return m_fovX; }
    void SetFovX(double fovX) { m_fovX = fovX; }
    // 1 x, 2 y, 3 z, 0 none, as for a reference axis.
    int GetAxis() const { return m_axis; }
    void SetAxis(int axis) { m_axis = axis; }
    bool GetEf() const { return m_ef; }
    void SetEf(bool ef) { m_ef = ef; }

    CtvmlTimeRange* AddTimeRange();
    int GetTimeRangeCount() const { return m_timeRanges.GetCount(); }
    // Throws std::out_of_range for an index not below the count.
    CtvmlTimeRange* GetTimeRange(int index) { return m_timeRanges.Get(index); }
    const CtvmlTimeRange* GetTimeRange(int index) const { return m_timeRanges.Get(index); }

private:
    std::string m_name;
    int32_t m_kind = kKindF;
    int32_t m_is = 1;  // "u"
    double m_fovX = 0;
    int32_t m_axis = 0;
    bool m_ef = true;
    CtvmlChildList<CtvmlTimeRange> m_timeRanges;
};
