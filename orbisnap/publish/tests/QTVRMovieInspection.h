// Looking into the QuickTime VR movies the writer makes: their tracks, user data, sample
// descriptions and samples, read by the movie layer's own reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quicktime/MovieFileAtoms.h"

namespace qtvr_test {

// Big-endian fields of a payload; reading past its end fails the test and gives 0.
class Fields {
public:
    explicit Fields(std::string_view bytes) : m_bytes(bytes) {}
    uint16_t U16(size_t at) const;
    uint32_t U32(size_t at) const;
    float Float(size_t at) const;

private:
    bool Has(size_t at, size_t count) const;
    std::string_view m_bytes;
};

// The fields of a panorama sample atom ('pdat').
struct PanoramaSample {
    explicit PanoramaSample(const std::string& data);
    uint32_t imageIndex, hotSpotIndex;
    float minimumPan, maximumPan, minimumTilt, maximumTilt, minimumFov, maximumFov;
    float defaultPan, defaultTilt, defaultFov;
    uint32_t imageSizeX, imageSizeY;
    uint32_t imageFramesX, imageFramesY;
    uint32_t hotSpotSizeX, hotSpotSizeY;
    uint32_t hotSpotFramesX, hotSpotFramesY;
    uint32_t flags;
    uint32_t panoramaType;
};

// Tracks count from 1 in the order of the file, samples from 0.
class QTVRMovie {
public:
    explicit QTVRMovie(const std::string& posixPath);

    bool IsRead() const { return m_read; }
    const std::string& Error() const { return m_error; }
    const MovieFileAtoms& Atoms() const { return m_atoms; }

    uint32_t TimeScale() const;
    std::string UserData(const char* type) const;  // the item's bytes; empty without it
    std::vector<std::string> TrackKinds() const;  // the media types as text
    std::vector<bool> EnabledTracks() const;
    std::vector<uint32_t> References(int track, const char* type) const;  // the ids referred to
    // The atom container that follows the 16-byte header of the track's first sample description.
    QTAtomNode SampleDescriptionAtoms(int track) const;
    std::string SampleBytes(int track, int sample) const;
    QTAtomNode SampleAtoms(int track, int sample) const;  // a sample that is an atom container
    size_t SampleCount(int track) const;

private:
    const MovieFileAtoms::Atom* Track(int track) const;

    MovieFileAtoms m_atoms;
    std::string m_file;
    std::string m_error;
    bool m_read = false;
};

}  // namespace qtvr_test
