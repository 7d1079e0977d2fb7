/*
 * Tests movie files from writing to reading back. SetUp builds one movie through the toolbox calls
 * and keeps the compressed bytes of its frames; the tests open that file again and compare samples
 * and times, inspect its atoms, flatten it and let ffmpeg read the copy, cut or damage it and
 * expect refusal, and run out of disk space. The order in SetUp matters: the sample data goes into
 * the file as it is added, and AddMovieResource writes the movie atom after it, before the file is
 * closed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "MovieTestSupport.h"
#include "image/tests/ImageTestSupport.h"
#include "image/CtvQTJPEGCompressor.h"
#include "quicktime/Memory.h"
#include "quicktime/MovieFileAtoms.h"
#include "quicktime/MovieToolbox.h"
#include "quicktime/Movies.h"
#include "quicktime/TestHooks.h"
#include "testsupport/EveryPrefix.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/WholeFile.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace movie_test;
using test_support::ReadWholeFile;

constexpr OSType kMarkType = FourCharCode("mark");

bool Exists(const std::string& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0;
}

// The length comes from the string, so zero bytes inside it are kept. The caller disposes of the
// handle.
Handle HandleOf(const std::string& bytes)
{
    Handle handle = NewHandle(static_cast<int32_t>(bytes.size()));
    std::memcpy(*handle, bytes.data(), bytes.size());
    return handle;
}

// A movie of two tracks: three raw video frames of 6 x 4 at 600 a second (durations 100, 100,
// 50), and a 'mark' track of two samples with descriptions of its own that refers to the video as
// 'imgt'; user data of a type and a text.
class MovieFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(EnterMovies(), noErr);
        made = folder.Posix("made.mov");
        const FSSpec fileSpec = SpecOf(made);
        int16_t file = 0;
        Movie movie = nullptr;
        ASSERT_EQ(CreateMovieFile(&fileSpec, FourCharCode("TVOD"), smCurrentScript,
                                  createMovieFileDeleteCurFile | createMovieFileDontCreateResFile, &file, &movie),
                  noErr);
        // Track dimensions are 16.16 fixed-point numbers, so 6 << 16 means 6 pixels.
        Track video = NewMovieTrack(movie, 6 << 16, 4 << 16, 0);
        Media videoMedia = NewTrackMedia(video, VideoMediaType, 600, nullptr, 0);
        TestPixels pixels(6, 4, k32BGRAPixelFormat);
        const Rect bounds = pixels.Bounds();
        BeginMediaEdits(videoMedia);
        const TimeValue durations[] = {100, 100, 50};
        for (int frame = 0; frame < 3; ++frame) {
            // Rows differ within a frame and between frames: their bytes are 40 * frame + y, so
            // frame 1 starts with a row of 40s, which the flatten test looks for in ffmpeg's
            // output.
            for (int y = 0; y < 4; ++y)
                std::memset(pixels.Row(y), 40 * frame + y, 24);
            // Raw data at depth 32 fills this exactly: four rows of 6 x 4 = 24 bytes, 96 in all.
            // FCompressImage gets a bare pointer and no capacity, so the handle has to be large
            // enough beforehand.
            Handle data = NewHandle(6 * 4 * 4);
            auto description = reinterpret_cast<ImageDescriptionHandle>(NewHandleClear(4));
            ASSERT_EQ(FCompressImage(pixels.Map(), &bounds, 32, 0, FourCharCode("raw "), anyCodec, nullptr, 0, 0,
                                     nullptr, nullptr, description, *data),
                      noErr);
            // Builds the string from pointer and length; the read-back tests compare their samples
            // with it.
            frames.emplace_back(*data, (*description)->dataSize);
            ASSERT_EQ(AddMediaSample(videoMedia, data, 0, static_cast<uint32_t>((*description)->dataSize),
                                     durations[frame], reinterpret_cast<SampleDescriptionHandle>(description), 1, 0,
                                     nullptr),
                      noErr);
            DisposeHandle(data);
            DisposeHandle(reinterpret_cast<Handle>(description));
        }
        EndMediaEdits(videoMedia);
        // Samples added to a media do not show in the track until a stretch of the media is
        // inserted. This takes all of it, 0 to 250, at normal speed.
        ASSERT_EQ(InsertMediaIntoTrack(video, 0, 0, GetMediaDuration(videoMedia), fixed1), noErr);

        Track marks = NewMovieTrack(movie, 0, 0, kFullVolume);
        // At 3600 a second the two samples of 1800 last half a second each.
        Media markMedia = NewTrackMedia(marks, kMarkType, 3600, nullptr, 0);
        BeginMediaEdits(markMedia);
        for (const char* text : {"first mark", "second"}) {
            Handle data = HandleOf(text);
            // A 16-byte sample description and 4 bytes more for data of the track's own. Those are
            // "firs" and "seco", so the two descriptions differ and both are stored. descSize
            // stays 0 here; the reading test expects 20, the handle's size.
            auto description = reinterpret_cast<SampleDescriptionHandle>(NewHandleClear(20));
            (*description)->dataFormat = kMarkType;
            std::memcpy(reinterpret_cast<char*>(*description) + 16, text, 4);  // bytes of its own
            ASSERT_EQ(AddMediaSample(markMedia, data, 0, static_cast<uint32_t>(std::strlen(text)), 1800, description, 1,
                                     0, nullptr),
                      noErr);
            DisposeHandle(data);
            DisposeHandle(reinterpret_cast<Handle>(description));
        }
        EndMediaEdits(markMedia);
        InsertMediaIntoTrack(marks, 0, 0, GetMediaDuration(markMedia), fixed1);
        int32_t index = 0;
        ASSERT_EQ(AddTrackReference(marks, video, FourCharCode("imgt"), &index), noErr);
        EXPECT_EQ(index, 1);
        SetTrackEnabled(video, false);

        UserData userData = GetMovieUserData(movie);
        uint32_t type = 0;
        // User data is stored byte for byte, so the type is put in big-endian order first; a
        // little-endian machine would otherwise write "rvtq".
        win::WriteBigEndian32(reinterpret_cast<unsigned char*>(&type), FourCharCode("qtvr"));
        ASSERT_EQ(SetUserDataItem(userData, &type, 4, FourCharCode("ctyp"), 0), noErr);
        Handle text = HandleOf("Caf\xC3\xA9");
        ASSERT_EQ(AddUserDataText(userData, text, FourCharCode("\xA9nam"), 1, 0), noErr);
        DisposeHandle(text);

        ASSERT_EQ(AddMovieResource(movie, file, nullptr, nullptr), noErr);
        ASSERT_EQ(CloseMovieFile(file), noErr);
        // The movie outlives its file number; the disk-full test flattens it, and TearDown
        // disposes of it.
        made_movie = movie;
    }

    void TearDown() override
    {
        DisposeMovie(made_movie);
        ExitMovies();
    }

    // The movie of the file, or null with the result in *result.
    static Movie Open(const std::string& path, OSErr* result = nullptr)
    {
        const FSSpec fileSpec = SpecOf(path);
        int16_t file = 0;
        Movie movie = nullptr;
        OSErr opened = OpenMovieFile(&fileSpec, &file, fsRdPerm);
        if (opened == noErr) {
            opened = NewMovieFromFile(&movie, file, nullptr, nullptr, newMovieActive, nullptr);
            // Closed whether or not the movie was read, and its own result is dropped so that
            // opened keeps the one that matters. The samples must stay readable afterwards, as
            // callers ask for them later.
            CloseMovieFile(file);
        }
        if (result)
            *result = opened;
        return movie;
    }

    win::TemporaryFolder folder;
    std::string made;
    Movie made_movie = nullptr;
    std::vector<std::string> frames;
};

TEST_F(MovieFiles, AMovieReadBackHasItsSamplesTimesAndDescriptions)
{
    Movie movie = Open(made);
    ASSERT_NE(movie, nullptr);
    Track video = GetMovieIndTrackType(movie, 1, VideoMediaType, movieTrackMediaType);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(GetMovieIndTrackType(movie, 2, VideoMediaType, movieTrackMediaType), nullptr);
    Media media = GetTrackMedia(video);
    EXPECT_EQ(GetMediaDuration(media), 250);
    Fixed width = 0, height = 0;
    GetTrackDimensions(video, &width, &height);
    EXPECT_EQ(width, 6 << 16);
    EXPECT_EQ(height, 4 << 16);

    // Both start empty: GetMediaSample resizes them to what it returns.
    Handle data = NewHandle(0);
    auto description = reinterpret_cast<SampleDescriptionHandle>(NewHandle(0));
    const TimeValue starts[] = {0, 100, 200};
    for (int frame = 0; frame < 3; ++frame) {
        TimeValue start = -1, duration = 0;
        int32_t size = 0, index = 0;
        // Any time inside the sample finds it.
        ASSERT_EQ(GetMediaSample(media, data, 0, &size, starts[frame] + 20, &start, &duration, description, &index, 1,
                                 nullptr, nullptr),
                  noErr);
        EXPECT_EQ(start, starts[frame]);
        EXPECT_EQ(std::string(*data, GetHandleSize(data)), frames[frame]);
        EXPECT_EQ(index, 1) << "equal descriptions are stored once";
        const auto& image = *reinterpret_cast<ImageDescriptionHandle>(description);
        EXPECT_EQ(image->cType, FourCharCode("raw "));
        EXPECT_EQ(image->width, 6);
        EXPECT_EQ(image->depth, 32);
    }
    // The media covers times 0 to 249; its end, 250, belongs to no sample.
    EXPECT_EQ(GetMediaSample(media, data, 0, nullptr, 250, nullptr, nullptr, nullptr, nullptr, 1, nullptr, nullptr),
              paramErr);

    // The stepping that counts samples: each later start, then -1, and -1 again from -1.
    std::vector<TimeValue> steps;
    // Time 1 lies inside the first sample, so its start at 0 is not reported. Then -1 is fed back
    // in: taken as a time before the movie, it would find 0 and a counting loop would start over.
    TimeValue time = 1;
    for (int i = 0; i < 5; ++i) {
        TimeValue next = 0;
        GetTrackNextInterestingTime(video, nextTimeMediaSample, time, fixed1, &next, nullptr);
        steps.push_back(next);
        time = next;
    }
    EXPECT_EQ(steps, (std::vector<TimeValue>{100, 200, -1, -1, -1}));

    Track marks = GetMovieIndTrackType(movie, 1, kMarkType, movieTrackMediaType);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(GetTrackVolume(marks), kFullVolume);
    TimeValue markStart = 0;
    // 1800 is where the first mark ends and the second starts; the later sample is the one found.
    ASSERT_EQ(GetMediaSample(GetTrackMedia(marks), data, 0, nullptr, 1800, &markStart, nullptr, description, nullptr, 1,
                             nullptr, nullptr),
              noErr);
    EXPECT_EQ(std::string(*data, GetHandleSize(data)), "second");
    EXPECT_EQ((*description)->descSize, 20);
    EXPECT_EQ((*description)->dataFormat, kMarkType);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(*description) + 16, 4), "seco");
    DisposeHandle(data);
    DisposeHandle(reinterpret_cast<Handle>(description));
    DisposeMovie(movie);
}

TEST_F(MovieFiles, TheFileHoldsTheAtomsOfAClassicMovie)
{
    MovieFileAtoms atoms;
    std::string error;
    ASSERT_TRUE(atoms.Read(made, &error)) << error;
    ASSERT_EQ(atoms.TopLevel().size(), 2u);
    EXPECT_EQ(atoms.TopLevel()[0].type, FourCharCode("mdat"));
    EXPECT_EQ(atoms.TopLevel()[1].type, FourCharCode("moov"));

    auto payload = [&](const char* path) {
        const MovieFileAtoms::Atom* atom = atoms.Find(path);
        EXPECT_NE(atom, nullptr) << path;
        return atom ? atoms.Payload(*atom) : std::string_view();
    };
    auto u32 = [](std::string_view bytes, size_t at) {
        return win::ReadBigEndian32(reinterpret_cast<const unsigned char*>(bytes.data()) + at);
    };
    // In these header atoms the payload opens with 4 bytes of version and flags. In mvhd two
    // 4-byte times follow, which puts the time scale at 12.
    EXPECT_EQ(u32(payload("moov/mvhd"), 12), 600u);  // time scale
    // The lowest flag bit of a track header means enabled.
    EXPECT_EQ(u32(payload("moov/trak[1]/tkhd"), 0) & 1, 0u) << "the video track is disabled";
    EXPECT_EQ(u32(payload("moov/trak[2]/tkhd"), 0) & 1, 1u);
    EXPECT_EQ(u32(payload("moov/trak[2]/tref/imgt"), 0), 1u) << "the id of the video track";
    // Offset 8 is past the version and flags and the handler's component type.
    EXPECT_EQ(u32(payload("moov/trak[2]/mdia/hdlr"), 8), kMarkType);
    EXPECT_EQ(u32(payload("moov/trak[1]/mdia/hdlr"), 8), VideoMediaType);
    EXPECT_NE(atoms.Find("moov/trak[1]/mdia/minf/vmhd"), nullptr);
    EXPECT_EQ(u32(payload("moov/trak[2]/mdia/minf/stbl/stsd"), 4), 2u) << "two different descriptions";
    EXPECT_EQ(payload("moov/udta/ctyp"), "qtvr");
    // A text item: length, language ("eng" packed), UTF-8 bytes.
    EXPECT_EQ(payload("moov/udta/\xA9nam"), std::string("\0\5\x15\xC7" "Caf\xC3\xA9", 9));
}

TEST_F(MovieFiles, FlatteningWritesASelfContainedMovieThatFfmpegReads)
{
    const std::string flat = folder.Posix("flat.mov");
    const FSSpec fileSpec = SpecOf(flat);
    Movie movie = Open(made);
    ASSERT_NE(movie, nullptr);
    // Applies to one flatten, so the next one below goes through. The failed one must leave no
    // file behind.
    QTFailNextFlattenForTesting(fnOpnErr);
    EXPECT_EQ(FlattenMovieData(movie, flattenAddMovieToDataFork, &fileSpec, 0, smSystemScript, createMovieFileDeleteCurFile),
              nullptr);
    EXPECT_EQ(GetMoviesError(), fnOpnErr);
    EXPECT_FALSE(Exists(flat));

    // The second flag puts the movie atom first, the reverse of the file made in SetUp.
    Movie flattened = FlattenMovieData(movie, flattenAddMovieToDataFork | flattenForceMovieResourceBeforeMovieData,
                                       &fileSpec, 0, smSystemScript, createMovieFileDeleteCurFile);
    ASSERT_NE(flattened, nullptr) << GetMoviesError();
    DisposeMovie(flattened);
    DisposeMovie(movie);
    // The copy stands alone: the file it came from is gone.
    ASSERT_EQ(unlink(made.c_str()), 0);

    MovieFileAtoms atoms;
    ASSERT_TRUE(atoms.Read(flat));
    ASSERT_EQ(atoms.TopLevel().size(), 2u);
    EXPECT_EQ(atoms.TopLevel()[0].type, FourCharCode("moov"));
    EXPECT_EQ(atoms.TopLevel()[1].type, FourCharCode("mdat"));
    int status = -1;
    std::string errors;
    image_test::ProbeMovie(flat, &errors, &status);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(status, 0);
    // Frame 1's first row, as ffmpeg decodes it: every sample 40.
    const std::string decoded = image_test::DecodeMovieFrame(flat, 0, 1, "bgra");
    ASSERT_EQ(decoded.size(), 6u * 4 * 4);
    EXPECT_EQ(decoded.substr(0, 24), std::string(24, '\x28'));

    Movie again = Open(flat);
    ASSERT_NE(again, nullptr);
    Handle data = NewHandle(0);
    // Time 240 falls in the last sample, which runs from 200 to 250.
    ASSERT_EQ(GetMediaSample(GetTrackMedia(GetMovieIndTrackType(again, 1, VideoMediaType, movieTrackMediaType)), data,
                             0, nullptr, 240, nullptr, nullptr, nullptr, nullptr, 1, nullptr, nullptr),
              noErr);
    EXPECT_EQ(std::string(*data, GetHandleSize(data)), frames[2]);
    DisposeHandle(data);
    DisposeMovie(again);

    // Without the flag to replace it, an existing file stays.
    Movie source = Open(flat);
    // The target is the very file this movie was opened from.
    EXPECT_EQ(FlattenMovieData(source, flattenAddMovieToDataFork, &fileSpec, 0, smSystemScript, 0), nullptr);
    EXPECT_EQ(GetMoviesError(), dupFNErr);
    DisposeMovie(source);
}

TEST_F(MovieFiles, EveryPrefixAndDamagedSizeIsRefused)
{
    const std::string whole = ReadWholeFile(made);
    const std::string path = folder.Posix("cut.mov");
    test_support::ForEveryPrefix(path, whole, 7, [&](size_t length) {
        OSErr result = noErr;
        Movie movie = Open(path, &result);
        // A cut may fall before the movie atom or inside it, as that atom comes last, so either
        // error will do. The whole length is tried as well and must open, which shows that the
        // refusals come from the cut.
        if (length == whole.size()) {
            EXPECT_EQ(result, noErr);
        } else {
            EXPECT_EQ(movie, nullptr) << length;
            EXPECT_TRUE(result == badPublicMovieAtom || result == noMovieFound) << length << ": " << result;
        }
        DisposeMovie(movie);
    });

    MovieFileAtoms atoms;
    ASSERT_TRUE(atoms.Read(made));
    const MovieFileAtoms::Atom* stsd = atoms.Find("moov/trak[1]/mdia/minf/stbl/stsd");
    const MovieFileAtoms::Atom* stbl = atoms.Find("moov/trak[1]/mdia/minf/stbl");
    ASSERT_TRUE(stsd && stbl);
    struct Case {
        const char* what;
        uint64_t at;
        uint32_t value;
    };
    // offset points at an atom's payload, so its size field is at offset - 8. Inside stsd, 4 is
    // the number of descriptions and 8 the size of the first. The video track has one description,
    // so a count of 3 asks for more than is there. An atom's size includes its 8-byte header, so 4
    // is impossible. The movie atom lies behind the sample data, so the length of the whole file
    // as its size reaches past the end.
    const Case cases[] = {
        {"a size past its parent", stsd->offset - 8, static_cast<uint32_t>(stbl->size + 8)},
        {"a size below its header", stsd->offset - 8, 4},
        {"a description past its table", stsd->offset + 8, 5000},
        {"more descriptions than the table holds", stsd->offset + 4, 3},
        {"a movie atom past the file", atoms.TopLevel()[1].offset - 8, static_cast<uint32_t>(whole.size())},
    };
    for (const Case& c : cases) {
        // Starts from the whole file again, so one field is wrong at a time and the length stays
        // right.
        std::string damaged = whole;
        win::WriteBigEndian32(reinterpret_cast<unsigned char*>(damaged.data()) + c.at, c.value);
        test_support::WriteWholeFile(path, damaged);
        OSErr result = noErr;
        EXPECT_EQ(Open(path, &result), nullptr) << c.what;
        EXPECT_EQ(result, badPublicMovieAtom) << c.what;
    }
}

TEST_F(MovieFiles, FileSpecificationsAndFilesThatCannotBeMade)
{
    FSSpec fileSpec{};
    // Folder, backslash and filler come to F + 1 + (256 - F) = 257 characters, more than the 255 a
    // length byte can count.
    const std::string longName = folder.WindowsPath() + "\\" + std::string(256 - folder.WindowsPath().size(), 'a');
    fileSpec.name[0] = 9;
    EXPECT_EQ(NativePathNameToFSSpec(longName.c_str(), &fileSpec, 0), bdNamErr);
    EXPECT_EQ(fileSpec.name[0], 9) << "a path too long is refused, never cut";
    EXPECT_EQ(NativePathNameToFSSpec(folder.Windows("made.mov").c_str(), &fileSpec, 0), noErr);
    EXPECT_EQ(NativePathNameToFSSpec(folder.Windows("new.mov").c_str(), &fileSpec, 0), fnfErr);
    // The specification is filled in even so: CreateMovieFile below gets it and answers dirNFErr
    // for the same missing folder.
    EXPECT_EQ(NativePathNameToFSSpec(folder.Windows("missing\\new.mov").c_str(), &fileSpec, 0), dirNFErr);

    int16_t file = 0;
    Movie movie = nullptr;
    EXPECT_EQ(CreateMovieFile(&fileSpec, 0, smCurrentScript, createMovieFileDeleteCurFile, &file, &movie), dirNFErr);
    EXPECT_EQ(movie, nullptr);
    const FSSpec existing = SpecOf(made);
    EXPECT_EQ(CreateMovieFile(&existing, 0, smCurrentScript, 0, &file, &movie), dupFNErr);
    // dupFNErr came later and is not taken while the sticky error is set. The bdNamErr above came
    // earlier, so a failed NativePathNameToFSSpec does not count as a movie error.
    EXPECT_EQ(GetMoviesStickyError(), dirNFErr) << "the first failure sticks";
    ClearMoviesStickyError();
    EXPECT_EQ(GetMoviesStickyError(), noErr);
    EXPECT_EQ(DeleteMovieFile(&existing), noErr);
    EXPECT_EQ(DeleteMovieFile(&existing), fnfErr);
}

TEST_F(MovieFiles, AFullDiskFailsTheSampleAndTheFlatten)
{
    const std::string path = folder.Posix("full.mov");
    const FSSpec fileSpec = SpecOf(path);
    int16_t file = 0;
    Movie movie = nullptr;
    ASSERT_EQ(CreateMovieFile(&fileSpec, 0, smCurrentScript, createMovieFileDeleteCurFile, &file, &movie), noErr);
    Media media = NewTrackMedia(NewMovieTrack(movie, 0, 0, 0), kMarkType, 600, nullptr, 0);
    Handle data = NewHandle(4096);
    auto description = reinterpret_cast<SampleDescriptionHandle>(NewHandleClear(16));
    {
        test_support::FileSizeLimit limit(1000);
        EXPECT_EQ(AddMediaSample(media, data, 0, 4096, 1, description, 1, 0, nullptr), dskFulErr);
    }
    EXPECT_EQ(GetMediaDuration(media), 0) << "the failed sample is not in the media";
    CloseMovieFile(file);
    DisposeMovie(movie);

    const std::string flat = folder.Posix("flat.mov");
    test_support::WriteWholeFile(flat, "what was there before");
    const FSSpec flatSpec = SpecOf(flat);
    {
        // Less than the 3 x 96 = 288 bytes of the frames, so the flatten cannot finish.
        test_support::FileSizeLimit limit(100);
        EXPECT_EQ(FlattenMovieData(made_movie, flattenAddMovieToDataFork, &flatSpec, 0, smSystemScript,
                                   createMovieFileDeleteCurFile),
                  nullptr);
    }
    EXPECT_NE(GetMoviesError(), noErr);
    // createMovieFileDeleteCurFile allows the old file to be replaced, yet a failed flatten must
    // leave it whole, so it may go no sooner than the new one is complete.
    EXPECT_EQ(ReadWholeFile(flat), "what was there before");
    DisposeHandle(data);
    DisposeHandle(reinterpret_cast<Handle>(description));
}

}  // namespace
