/*
 * Builds the input of the movie tests: a path becomes an FSSpec, a pixel buffer gets a PixMap over
 * it and a computed gradient, and that buffer is compressed into the samples of a new movie on
 * disk. A fresh TestPixels is all zero, so FillPattern has to run before WriteVideoMovie where the
 * picture's content matters.
 */
#include "MovieTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "image/tests/ImageTestSupport.h"
#include "quicktime/Memory.h"
#include "quicktime/Movies.h"
#include "win/WinPath.h"

namespace movie_test {

FSSpec SpecOf(const std::string& posixPath)
{
    FSSpec fileSpec{};
    const OSErr result = NativePathNameToFSSpec(win::ToWindowsPath(posixPath).c_str(), &fileSpec, 0);
    // fnfErr passes because WriteVideoMovie asks for the spec of a file it has yet to create.
    EXPECT_TRUE(result == noErr || result == fnfErr) << posixPath << ": " << result;
    return fileSpec;
}

TestPixels::TestPixels(int width, int height, OSType format)
{
    const int16_t bits = format == k8IndexedPixelFormat ? 8 : format == k32BGRAPixelFormat ? 32 : 24;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and get (15 +
    // 3) / 4 * 4 = 16. Rows must therefore be reached through Row(), not by width.
    const int32_t rowBytes = (width * bits / 8 + 3) / 4 * 4;
    m_bytes.assign(static_cast<size_t>(rowBytes) * height, 0);
    // The map borrows the storage of m_bytes, so the vector needs its final size first and must
    // not be resized later.
    m_map = PixMap{reinterpret_cast<Ptr>(m_bytes.data()), rowBytes,
                   Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)}, format, bits,
                   static_cast<int16_t>(bits == 8 ? 1 : bits / 8)};
}

void FillPattern(TestPixels& pixels)
{
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x) {
            unsigned char* pixel = pixels.Row(y) + x * pixels.BytesPerPixel();
            // The ramps stop short of 255 (width 100 ends at 99 * 255 / 100 = 252) and the sine
            // stays within 27 to 227, so no sample overflows its byte. Smaller pixels take only
            // the leading samples.
            const int samples[4] = {(x * 255) / pixels.Width(), (y * 255) / pixels.Height(),
                                    static_cast<int>(127 + 100 * std::sin((x + y) / 9.0)), 255};
            for (int s = 0; s < pixels.BytesPerPixel(); ++s)
                pixel[s] = static_cast<unsigned char>(samples[s]);
        }
}

void WriteVideoMovie(const std::string& posixPath, TestPixels& pixels, CodecType codec, CodecQ quality,
                     const std::vector<int16_t>& depths)
{
    const FSSpec fileSpec = SpecOf(posixPath);
    int16_t file = 0;
    Movie movie = nullptr;
    ASSERT_EQ(CreateMovieFile(&fileSpec, FourCharCode("TVOD"), smCurrentScript,
                              createMovieFileDeleteCurFile | createMovieFileDontCreateResFile, &file, &movie),
              noErr);
    // Track dimensions are 16.16 fixed point: 320 pixels become 0x01400000.
    Track track = NewMovieTrack(movie, pixels.Width() << 16, pixels.Height() << 16, 0);
    Media media = NewTrackMedia(track, VideoMediaType, 600, nullptr, 0);
    ASSERT_NE(media, nullptr);
    ASSERT_EQ(BeginMediaEdits(media), noErr);
    const Rect bounds = pixels.Bounds();
    for (int16_t depth : depths) {
        int32_t size = 0;
        ASSERT_EQ(GetMaxCompressionSize(pixels.Map(), &bounds, depth, quality, codec, anyCodec, &size), noErr);
        Handle data = NewHandle(size);
        auto description = reinterpret_cast<ImageDescriptionHandle>(NewHandleClear(4));
        // The compressor gets the raw pointer *data, which is good only while the block cannot
        // move.
        HLock(data);
        ASSERT_EQ(FCompressImage(pixels.Map(), &bounds, depth, quality, codec, anyCodec, nullptr, 0, 0, nullptr,
                                 nullptr, description, *data),
                  noErr);
        // The handle has the worst-case size, so the sample's length comes from the description.
        // Each sample lasts 60 units of the media's 600 per second, a tenth of a second.
        ASSERT_EQ(AddMediaSample(media, data, 0, static_cast<uint32_t>((*description)->dataSize), 60,
                                 reinterpret_cast<SampleDescriptionHandle>(description), 1, 0, nullptr),
                  noErr);
        DisposeHandle(data);
        DisposeHandle(reinterpret_cast<Handle>(description));
    }
    ASSERT_EQ(EndMediaEdits(media), noErr);
    // The samples play only once the track refers to them; this places the whole media at the
    // track's start, at normal speed.
    ASSERT_EQ(InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1), noErr);
    ASSERT_EQ(AddMovieResource(movie, file, nullptr, nullptr), noErr);
    ASSERT_EQ(CloseMovieFile(file), noErr);
    DisposeMovie(movie);
}

}  // namespace movie_test
