/*
 * Converts one image point between attributes and fields, and decides which tracking child is
 * recorded as the marker's own. Kind and tracking mode go through keyword tables whose order
 * defines the codes. ReadMarker creates the marker under its image frame and sets only the
 * attributes present; the others keep the initial values that WriteAttributes may leave out. Both
 * add methods ask GetTrackingKind first, which makes a pattern and an area exclude each other as
 * the recorded child.
 */
#include "CtvmlMarker.h"

#include <string>

#include "CtvmlAttributeValues.h"
#include "CtvmlChildList.h"
#include "CtvmlImageFrame.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"
#include "CtvmlTrackingArea.h"
#include "CtvmlTrackingPattern.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

namespace {

// Codes count from 1, so "s" at index 5 is 6, kKindFirstRange, and "f" at index 7 is 8,
// kKindSecondRange.
constexpr std::string_view kMarkerKindKeywords[] = {"b", "i", "a", "e", "p", "s", "m", "f"};
constexpr std::string_view kTrackingModeKeywords[] = {"n", "fw", "bw", "bd"};
constexpr uint32_t kPositionScale = 100;  // positions and "re" are written to two decimals

}  // namespace

CtvmlMarker::CtvmlMarker() : CxmlElement(std::string(CtvmlTags::Marker))
{
}

CtvmlMarker::~CtvmlMarker() = default;

bool CtvmlMarker::IsDefault() const
{
    return false;
}

std::string_view CtvmlMarker::KindToKeyword(int kind)
{
    return CtvmlKeywordOfCode(kMarkerKindKeywords, kind);
}

int CtvmlMarker::KeywordToKind(std::string_view keyword)
{
    // Unknown text and a missing "k" both end as kind 6, and the next write leaves "k" out.
    return CtvmlCodeOfKeyword(kMarkerKindKeywords, keyword, kKindFirstRange);
}

std::string_view CtvmlMarker::TrackingModeToKeyword(int mode)
{
    return CtvmlKeywordOfCode(kTrackingModeKeywords, mode);
}

int CtvmlMarker::KeywordToTrackingMode(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kTrackingModeKeywords, keyword, kTrackingModeNone);
}

void CtvmlMarker::WriteAttributes(CxmlFormatter& formatter) const
{
    if (m_id != 0)
        formatter.WriteUIntAttribute(kAttributeId, static_cast<uint32_t>(m_id));
    if (m_kind != kKindFirstRange)
        formatter.WriteAttribute(kAttributeKind, KindToKeyword(m_kind));
    // The position is written without a test against a default, so 0 appears too. With the scale
    // of 100, 12.346 becomes 12.35.
    formatter.WriteRealAttribute(kAttributeX, m_x, kPositionScale);
    formatter.WriteRealAttribute(kAttributeY, m_y, kPositionScale);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeRe, m_re, 0, kPositionScale);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeTt, m_tt, 0);
    if (m_trackingMode != kTrackingModeNone)
        formatter.WriteAttribute(kAttributeTrackingMode, TrackingModeToKeyword(m_trackingMode));
    // True is the initial value, so the attribute is written only as false.
    if (!m_cf)
        formatter.WriteBoolAttribute(kAttributeCf, m_cf);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeCs, m_cs, 0);
}

int CtvmlMarker::GetTrackingKind() const
{
    // The order of the tests does not matter in practice: the add methods are what set these
    // pointers, and they set one only while both are null.
    if (m_trackingPattern)
        return kTrackingPatternKind;
    return m_trackingArea ? kTrackingAreaKind : kNoTrackingKind;
}

CtvmlTrackingPattern* CtvmlMarker::AddTrackingPattern()
{
    // Asks about both kinds, not just patterns: with an area already recorded, the new pattern
    // becomes a child but GetTrackingPattern still answers null. The new pattern is returned
    // either way, so the caller can go on to fill it.
    const bool record = GetTrackingKind() == kNoTrackingKind;
    CtvmlTrackingPattern* pattern = CtvmlAttachNewChild<CtvmlTrackingPattern>(*this);
    if (record)
        m_trackingPattern = pattern;
    return pattern;
}

CtvmlTrackingArea* CtvmlMarker::AddTrackingArea()
{
    // A second area does not replace the first, and an area added after a pattern is not recorded,
    // so later additions never change what GetTrackingKind answers.
    const bool record = GetTrackingKind() == kNoTrackingKind;
    CtvmlTrackingArea* area = CtvmlAttachNewChild<CtvmlTrackingArea>(*this);
    if (record)
        m_trackingArea = area;
    return area;
}

CxmlElement* CtvmlParser::ReadMarker(CxmlElement& element, CxmlElement* parent)
{
    CtvmlMarker* marker =
        AttachElement<CtvmlMarker>(parent, CtvmlParentAdder{CtvmlTags::ImageFrame, &CtvmlImageFrame::AddMarker});
    if (!marker)
        return nullptr;
    // The attributes may come in any order. A name that matches none of the nine is copied to the
    // marker instead of being dropped.
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == CtvmlMarker::kAttributeId)
            marker->SetId(ToInt(value));
        else if (name == CtvmlMarker::kAttributeKind)
            marker->SetKind(CtvmlMarker::KeywordToKind(value));
        else if (name == CtvmlMarker::kAttributeX)
            marker->SetX(ToReal(value));
        else if (name == CtvmlMarker::kAttributeY)
            marker->SetY(ToReal(value));
        else if (name == CtvmlMarker::kAttributeRe)
            marker->SetRe(ToReal(value));
        else if (name == CtvmlMarker::kAttributeTt)
            marker->SetTt(ToReal(value));
        else if (name == CtvmlMarker::kAttributeTrackingMode)
            marker->SetTrackingMode(CtvmlMarker::KeywordToTrackingMode(value));
        else if (name == CtvmlMarker::kAttributeCf)
            marker->SetCf(ToBool(value));
        else if (name == CtvmlMarker::kAttributeCs)
            marker->SetCs(ToReal(value));
        else
            marker->AddAttributeCopy(attribute);
    }
    return marker;
}
