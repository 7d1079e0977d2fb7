// "MPLN": the image (or image sequence) that masks a shot, with the frame range and interlacing of
// an image plane, a flag v and the image channel that holds the mask.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CtvmlImageSequence.h"
#include "CxmlElement.h"

class CtvmlMaskPlane : public CxmlElement {
public:
    static constexpr std::string_view kAttributeV = "v";
    static constexpr std::string_view kAttributeChannel = "c";

    // Channels that may hold the mask.
    static constexpr int kChannelAlpha = 1;
    static constexpr int kChannelRed = 2;
    static constexpr int kChannelGreen = 3;
    static constexpr int kChannelBlue = 4;

    CtvmlMaskPlane();
    ~CtvmlMaskPlane() override;

    // True when every attribute holds its default: the mask plane is then left out with its
    // unknown attributes and children.
    bool IsDefault() const override;
    // Each attribute when it differs from its default.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "a", "r", "g", "b" for 1 to 4, else empty.
    static std::string_view ChannelKeyword(int channel);
    // 1 to 4 for exactly those keywords; 2 (red) for any other text.
    static int ParseChannel(std::string_view keyword);

    const std::string& GetImage() const { return m_sequence.image; }
    void SetImage(const std::string& image) { m_sequence.image = image; }
    int GetBegin() const { return m_sequence.begin; }
    void SetBegin(int begin) { m_sequence.begin = begin; }
    int GetEnd() const { return m_sequence.end; }
    void SetEnd(int end) { m_sequence.end = end; }
    int GetStep() const { return m_sequence.step; }
    void SetStep(int step) { m_sequence.step = step; }
    // The interlace codes of the image plane.
    int GetInterlace() const { return m_sequence.interlace; }
    void SetInterlace(int interlace) { m_sequence.interlace = interlace; }
    // The image with its sequence and interlacing, as image and mask planes both hold them.
    CtvmlImageSequence& GetImageSequence() { return m_sequence; }
    const CtvmlImageSequence& GetImageSequence() const { return m_sequence; }
    bool GetV() const { return m_v; }
    void SetV(bool v) { m_v = v; }
    int GetChannel() const { return m_channel; }
    void SetChannel(int channel) { m_channel = channel; }

private:
    CtvmlImageSequence m_sequence;
    bool m_v = false;
    int32_t m_channel = kChannelRed;
};
