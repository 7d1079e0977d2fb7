// "IPLN": the image of a shot and how it is projected (flat, cube faces, cylinder, closed
// cylinder, sphere), the frame range and step of an image sequence, its interlacing and a value
// g; as children its image frames and its equalization function.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CtvmlChildList.h"
#include "CtvmlImageSequence.h"
#include "CxmlElement.h"

class CtvmlEqualizationFunction;
class CtvmlImageFrame;

class CtvmlImagePlane : public CxmlElement {
public:
    static constexpr std::string_view kAttributeKind = "k";
    static constexpr std::string_view kAttributeG = "g";

    // Projection kinds.
    static constexpr int kKindPlane = 1;
    static constexpr int kKindCube = 2;
    static constexpr int kKindCylinder = 3;
    static constexpr int kKindClosedCylinder = 4;
    static constexpr int kKindSphere = 5;
    // Interlacing, shared with the mask plane.
    static constexpr int kInterlaceNone = CtvmlImageSequence::kInterlaceNone;
    static constexpr int kInterlaceEven = CtvmlImageSequence::kInterlaceEven;
    static constexpr int kInterlaceOdd = CtvmlImageSequence::kInterlaceOdd;

    CtvmlImagePlane();
    ~CtvmlImagePlane() override;

    bool IsDefault() const override;  // false: written, if need be without attributes
    // Each attribute when it differs from its default, "g" rounded to two decimals.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "pln", "cube", "cyl", "ccyl", "sph" for 1 to 5, else empty.
    static std::string_view KindKeyword(int kind);
    // 1 to 5 for exactly those keywords; 1 (plane) for any other text.
    static int ParseKind(std::string_view keyword);
    // "n", "e", "o" for 1 to 3, else empty.
    static std::string_view InterlaceKeyword(int interlace) { return CtvmlImageSequence::InterlaceKeyword(interlace); }
    // 1 to 3 for exactly those keywords; 1 (not interlaced) for any other text.
    static int ParseInterlace(std::string_view keyword) { return CtvmlImageSequence::ParseInterlace(keyword); }

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    // The image file, or the first image of a sequence.
    const std::string& GetImage() const { return m_sequence.image; }
    void SetImage(const std::string& image) { m_sequence.image = image; }
    int GetBegin() const { return m_sequence.begin; }
    void SetBegin(int begin) { m_sequence.begin = begin; }
    int GetEnd() const { return m_sequence.end; }
    void SetEnd(int end) { m_sequence.end = end; }
    int GetStep() const { return m_sequence.step; }
    void SetStep(int step) { m_sequence.step = step; }
    int GetInterlace() const { return m_sequence.interlace; }
    void SetInterlace(int interlace) { m_sequence.interlace = interlace; }
    // The image with its sequence and interlacing, as image and mask planes both hold them.
    CtvmlImageSequence& GetImageSequence() { return m_sequence; }
    const CtvmlImageSequence& GetImageSequence() const { return m_sequence; }
    double GetG() const { return m_g; }
    void SetG(double g) { m_g = g; }

    CtvmlImageFrame* AddImageFrame();
    int GetImageFrameCount() const { return m_imageFrames.GetCount(); }
    // Throws std::out_of_range for an index not below the count.
    CtvmlImageFrame* GetImageFrame(int index) { return m_imageFrames.Get(index); }
    const CtvmlImageFrame* GetImageFrame(int index) const { return m_imageFrames.Get(index); }

    // The equalization function is the first one added; later ones are children only.
    CtvmlEqualizationFunction* AddEqualizationFunction();
    CtvmlEqualizationFunction* GetEqualizationFunction() { return m_equalizationFunction.Get(); }
    const CtvmlEqualizationFunction* GetEqualizationFunction() const { return m_equalizationFunction.Get(); }

private:
    static constexpr double kDefaultG = 1;

    int32_t m_kind = kKindPlane;
    CtvmlImageSequence m_sequence;
    double m_g = kDefaultG;
    CtvmlChildList<CtvmlImageFrame> m_imageFrames;
    CtvmlFirstChild<CtvmlEqualizationFunction> m_equalizationFunction;
};
