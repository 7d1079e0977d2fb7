// "M": one 2D control point of an image frame: its number, kind and position in the image, three
// further reals, a tracking mode and a flag, and at most one tracking child, a pattern or an
// area, whichever was added first.
#pragma once

#include <cstdint>
#include <string_view>

#include "CxmlElement.h"

class CtvmlTrackingArea;
class CtvmlTrackingPattern;

class CtvmlMarker : public CxmlElement {
public:
    static constexpr std::string_view kAttributeId = "i";
    static constexpr std::string_view kAttributeKind = "k";
    static constexpr std::string_view kAttributeX = "x";
    static constexpr std::string_view kAttributeY = "y";
    static constexpr std::string_view kAttributeRe = "re";
    static constexpr std::string_view kAttributeTt = "tt";
    static constexpr std::string_view kAttributeTrackingMode = "tm";
    static constexpr std::string_view kAttributeCf = "cf";
    static constexpr std::string_view kAttributeCs = "cs";

    // Kinds are 1 to 8; the project writes 6 for a point in the shot's first number range, 8 for
    // one in its second range and 7 for one outside the first.
    static constexpr int kKindFirstRange = 6;
    static constexpr int kKindOutsideRanges = 7;
    static constexpr int kKindSecondRange = 8;
    // Tracking modes are 1 to 4.
    static constexpr int kTrackingModeNone = 1;
    // What GetTrackingKind answers.
    static constexpr int kTrackingPatternKind = 0;
    static constexpr int kTrackingAreaKind = 1;
    static constexpr int kNoTrackingKind = 2;

    CtvmlMarker();
    ~CtvmlMarker() override;

    bool IsDefault() const override;  // false: a marker is always written
    // "x" and "y" always, rounded to two decimals like "re"; the others when they differ from
    // their defaults.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "b", "i", "a", "e", "p", "s", "m", "f" for 1 to 8, else empty.
    static std::string_view KindToKeyword(int kind);
    // 1 to 8 for exactly those keywords; 6 for any other text.
    static int KeywordToKind(std::string_view keyword);
    // "n", "fw", "bw", "bd" for 1 to 4, else empty.
    static std::string_view TrackingModeToKeyword(int mode);
    // 1 to 4 for exactly those keywords; 1 for any other text.
    static int KeywordToTrackingMode(std::string_view keyword);

    // The low 24 bits of the point's number.
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }
    double GetRe() const { return m_re; }
    void SetRe(double re) { m_re = re; }
    double GetTt() const { return m_tt; }
    void SetTt(double tt) { m_tt = tt; }
    int GetTrackingMode() const { return m_trackingMode; }
    void SetTrackingMode(int mode) { m_trackingMode = mode; }
    bool GetCf() const { return m_cf; }
    void SetCf(bool cf) { m_cf = cf; }
    double GetCs() const { return m_cs; }
    void SetCs(double cs) { m_cs = cs; }

    // 0 when a tracking pattern is recorded, else 1 when a tracking area is, else 2.
    int GetTrackingKind() const;
    // Each adds a child; it is recorded only while the marker has recorded neither kind.
    CtvmlTrackingPattern* AddTrackingPattern();
    CtvmlTrackingArea* AddTrackingArea();
    CtvmlTrackingPattern* GetTrackingPattern() { return m_trackingPattern; }
    const CtvmlTrackingPattern* GetTrackingPattern() const { return m_trackingPattern; }
    CtvmlTrackingArea* GetTrackingArea() { return m_trackingArea; }
    const CtvmlTrackingArea* GetTrackingArea() const { return m_trackingArea; }

private:
    double m_x = 0;
    double m_y = 0;
    int32_t m_id = 0;
    int32_t m_kind = kKindFirstRange;
    double m_re = 0;
    double m_tt = 0;
    int32_t m_trackingMode = kTrackingModeNone;
    bool m_cf = true;
    double m_cs = 0;
    CtvmlTrackingPattern* m_trackingPattern = nullptr;  // a child, not owned
    CtvmlTrackingArea* m_trackingArea = nullptr;        // a child, not owned
};
