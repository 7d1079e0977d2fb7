/*
 * Answers questions about a finished movie by looking up atoms by path and picking big-endian
 * numbers out of their payloads. The movie is held twice, as a parsed atom tree and as raw bytes,
 * because the sample table only gives places in the file. A track that isn't there or a field past
 * the end is recorded as a test failure and answered with a null, zero or empty value, so the test
 * runs on. The constructor records no failure itself, so a test should check IsRead first.
 */
#include "QTVRMovieInspection.h"

#include <gtest/gtest.h>

#include <cstring>

#include "testsupport/WholeFile.h"
#include "win/ByteOrder.h"

namespace qtvr_test {

bool Fields::Has(size_t at, size_t count) const
{
    // Comparing the start first keeps the subtraction from wrapping, and no sum is formed that
    // could overflow. With 10 bytes, a 4-byte field at 8 fails because 4 is more than the 2 left.
    const bool has = at <= m_bytes.size() && count <= m_bytes.size() - at;
    EXPECT_TRUE(has) << "a field at " << at << " of a payload of " << m_bytes.size() << " bytes";
    return has;
}

uint16_t Fields::U16(size_t at) const
{
    return Has(at, 2) ? win::ReadBigEndian16(reinterpret_cast<const unsigned char*>(m_bytes.data()) + at) : 0;
}

uint32_t Fields::U32(size_t at) const
{
    return Has(at, 4) ? win::ReadBigEndian32(reinterpret_cast<const unsigned char*>(m_bytes.data()) + at) : 0;
}

float Fields::Float(size_t at) const
{
    const uint32_t bits = U32(at);
    float value = 0;
    // The bits are already in host order; copying them keeps the pattern, so 0x3F800000 becomes
    // 1.0, where a cast would convert the number.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// All fields need 80 bytes, the last one starting at 76. A shorter sample gives a failure and a 0
// for each field that doesn't fit.
PanoramaSample::PanoramaSample(const std::string& data)
{
    const Fields f(data);
    imageIndex = f.U32(4);
    hotSpotIndex = f.U32(8);
    // The order must match the file: nine floats from 12 to 44, ending at 48 where the image size
    // starts.
    float* angles[] = {&minimumPan, &maximumPan, &minimumTilt, &maximumTilt, &minimumFov,
                       &maximumFov, &defaultPan, &defaultTilt, &defaultFov};
    for (size_t i = 0; i < 9; ++i)
        *angles[i] = f.Float(12 + 4 * i);
    imageSizeX = f.U32(48);
    imageSizeY = f.U32(52);
    imageFramesX = f.U16(56);
    imageFramesY = f.U16(58);
    hotSpotSizeX = f.U32(60);
    hotSpotSizeY = f.U32(64);
    hotSpotFramesX = f.U16(68);
    hotSpotFramesY = f.U16(70);
    flags = f.U32(72);
    panoramaType = f.U32(76);
}

QTVRMovie::QTVRMovie(const std::string& posixPath)
{
    m_read = m_atoms.Read(posixPath, &m_error);
    // Kept whole, since SampleBytes cuts samples out by their offset from the start of the file.
    m_file = test_support::ReadWholeFile(posixPath);
}

const MovieFileAtoms::Atom* QTVRMovie::Track(int track) const
{
    const MovieFileAtoms::Atom* atom = m_atoms.Find("moov/trak[" + std::to_string(track) + "]");
    EXPECT_NE(atom, nullptr) << "track " << track;
    return atom;
}

uint32_t QTVRMovie::TimeScale() const
{
    const MovieFileAtoms::Atom* header = m_atoms.Find("moov/mvhd");
    // The time scale follows 4 bytes of version and flags and two 32-bit times.
    return header ? Fields(m_atoms.Payload(*header)).U32(12) : 0;
}

std::string QTVRMovie::UserData(const char* type) const
{
    const MovieFileAtoms::Atom* item = m_atoms.Find(std::string("moov/udta/") + type);
    return item ? std::string(m_atoms.Payload(*item)) : std::string();
}

std::vector<std::string> QTVRMovie::TrackKinds() const
{
    std::vector<std::string> kinds;
    // The first number without a handler ends the loop. Find is called directly because Track
    // would record a failure for that last, expected miss. The media type, such as vide, is the
    // second four-character code, after version and flags.
    for (int i = 1; const MovieFileAtoms::Atom* handler = m_atoms.Find("moov/trak[" + std::to_string(i) + "]/mdia/hdlr"); ++i)
        kinds.push_back(std::string(m_atoms.Payload(*handler).substr(8, 4)));
    return kinds;
}

std::vector<bool> QTVRMovie::EnabledTracks() const
{
    std::vector<bool> enabled;
    // Bit 0 of the flags marks an enabled track: flags of 15 give true, 14 gives false.
    for (int i = 1; const MovieFileAtoms::Atom* header = m_atoms.Find("moov/trak[" + std::to_string(i) + "]/tkhd"); ++i)
        enabled.push_back((Fields(m_atoms.Payload(*header)).U32(0) & 1) != 0);
    return enabled;
}

std::vector<uint32_t> QTVRMovie::References(int track, const char* type) const
{
    std::vector<uint32_t> ids;
    const MovieFileAtoms::Atom* trak = Track(track);
    const MovieFileAtoms::Atom* list = trak ? MovieFileAtoms::FindIn(*trak, std::string("tref/") + type) : nullptr;
    // A track without such references is a valid answer, not a failure.
    if (!list)
        return ids;
    const std::string_view payload = m_atoms.Payload(*list);
    // Only whole ids are read: 8 bytes give two, and up to 3 odd bytes at the end are passed over.
    for (size_t at = 0; at + 4 <= payload.size(); at += 4)
        ids.push_back(Fields(payload).U32(at));
    return ids;
}

QTAtomNode QTVRMovie::SampleDescriptionAtoms(int track) const
{
    QTAtomNode root;
    const MovieFileAtoms::Atom* trak = Track(track);
    std::vector<MovieFileAtoms::Sample> samples;
    std::vector<std::string> descriptions;
    std::string error;
    // The order matters: the track is tested before it is dereferenced, and the table is read
    // before its descriptions are counted.
    if (!trak || !m_atoms.ReadSampleTable(*trak, samples, descriptions, &error) || descriptions.empty()) {
        ADD_FAILURE() << "no sample description in track " << track << ": " << error;
        return root;
    }
    EXPECT_TRUE(ParseAtomContainer(std::string_view(descriptions[0]).substr(16), root, &error)) << error;
    return root;
}

std::string QTVRMovie::SampleBytes(int track, int sample) const
{
    const MovieFileAtoms::Atom* trak = Track(track);
    std::vector<MovieFileAtoms::Sample> samples;
    std::vector<std::string> descriptions;
    std::string error;
    // A negative sample number turns into a huge size_t in the cast, so it is refused like one
    // past the end.
    if (!trak || !m_atoms.ReadSampleTable(*trak, samples, descriptions, &error) ||
        static_cast<size_t>(sample) >= samples.size()) {
        ADD_FAILURE() << "no sample " << sample << " in track " << track << ": " << error;
        return {};
    }
    return m_file.substr(samples[sample].offset, samples[sample].size);
}

QTAtomNode QTVRMovie::SampleAtoms(int track, int sample) const
{
    QTAtomNode root;
    std::string error;
    // The root goes back even when the parse fails, so a broken container fails the test without
    // stopping it.
    EXPECT_TRUE(ParseAtomContainer(SampleBytes(track, sample), root, &error)) << error;
    return root;
}

size_t QTVRMovie::SampleCount(int track) const
{
    const MovieFileAtoms::Atom* trak = Track(track);
    std::vector<MovieFileAtoms::Sample> samples;
    std::vector<std::string> descriptions;
    // An unknown track leaves the list empty and counts as 0, on top of the failure Track records.
    if (trak)
        m_atoms.ReadSampleTable(*trak, samples, descriptions);
    return samples.size();
}

}  // namespace qtvr_test
