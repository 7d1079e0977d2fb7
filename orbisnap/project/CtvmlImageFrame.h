// "IFRM": one frame of a shot's image, either frame "t" of its image sequence or one face of a
// cube-face shot, holding the markers and contour masks of that frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlContourMask;
class CtvmlMarker;

class CtvmlImageFrame : public CxmlElement {
public:
    static constexpr std::string_view kAttributeFrame = "t";
    static constexpr std::string_view kAttributeFace = "f";
    static constexpr std::string_view kAttributeLevel = "rl";

    // Faces; kFaceNone marks a frame of an image sequence.
    static constexpr int kFaceNone = 1;
    static constexpr int kFaceFront = 2;
    static constexpr int kFaceRight = 3;
    static constexpr int kFaceBack = 4;
    static constexpr int kFaceLeft = 5;
    static constexpr int kFaceUp = 6;
    static constexpr int kFaceDown = 7;

    CtvmlImageFrame();
    ~CtvmlImageFrame() override;

    bool IsDefault() const override;  // false: written, if need be without attributes
    // Each attribute when it differs from its default.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "na", "f", "r", "b", "l", "u", "d" for 1 to 7, else empty.
    static std::string_view FaceToKeyword(int face);
    // 1 to 7 for exactly those keywords; 1 for any other text.
    static int KeywordToFace(std::string_view keyword);

    int GetFrame() const { return m_frame; }
    void SetFrame(int frame) { m_frame = frame; }
    int GetFace() const { return m_face; }
    void SetFace(int face) { m_face = face; }
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }

    CtvmlMarker* AddMarker();
    int GetMarkerCount() const { return m_markers.GetCount(); }
    // Throws std::out_of_range for an index not below the count.
    CtvmlMarker* GetMarker(int index) { return m_markers.Get(index); }
    const CtvmlMarker* GetMarker(int index) const { return m_markers.Get(index); }

    CtvmlContourMask* AddContourMask();
    int GetContourMaskCount() const { return m_contourMasks.GetCount(); }
    // Throws std::out_of_range for an index not below the count.
    CtvmlContourMask* GetContourMask(int index) { return m_contourMasks.Get(index); }
    const CtvmlContourMask* GetContourMask(int index) const { return m_contourMasks.Get(index); }

private:
    int32_t m_frame = 0;
    int32_t m_face = kFaceNone;
    int32_t m_level = 0;
    CtvmlChildList<CtvmlMarker> m_markers;
    CtvmlChildList<CtvmlContourMask> m_contourMasks;
};
