/*
 * Cuts images into equal tiles, compresses them as samples of temporary movies and has a QuickTime
 * VR builder join these into the final movie. WritePanorama does this in one call, finishing one
 * temporary movie before the next is opened. For a cube, BeginMovies opens them together,
 * AddPanoramaImage appends the tiles of one face, and FinishMovies closes them and runs the
 * builder. Both paths share the file specs, the movie sets, the tiling and m_lastResult. Toolbox
 * errors inside the steps become a MovieFailure, which the public operation catches and turns into
 * a clean-up and a result.
 */
#include "CqtPanoramaWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "QTVRMovieBuilder.h"
#include "core/CtvContour.h"
#include "core/CtvHotSpot.h"
#include "detail/CopyTextToHandle.h"
#include "detail/QTVRWriterSteps.h"
#include "image/CtvImage.h"
#include "quicktime/FixMath.h"
#include "quicktime/GWorld.h"
#include "quicktime/ImageCompression.h"
#include "quicktime/Memory.h"
#include "quicktime/MovieToolbox.h"

namespace {

constexpr TimeScale kTileTimeScale = 600;
constexpr OSType kCreator = FourCharCode("TVOD");
// No resource file is made, which is why FinishMovieSet stores the movie in the data fork. An
// existing file of the same name is replaced.
constexpr int32_t kMovieFileFlags = createMovieFileDeleteCurFile | createMovieFileDontCreateResFile;
constexpr int kAnnotationLength = kQTVRAnnotationSize - 1;

// A failure of a step, carried to the operation that runs the steps.
struct MovieFailure {
    OSErr code;
};

// Lets a step stop at the first toolbox error. Use it only below a caller that catches
// MovieFailure, as the public operations do.
void Check(OSErr result)
{
    if (result != noErr)
        throw MovieFailure{result};
}

bool IsWritableType(const CtvImage* image)
{
    return image && (image->GetPixelType() == CtvImage::kGray8 || image->GetPixelType() == CtvImage::kRGBA8);
}

int16_t DepthOfKind(int depthKind)
{
    switch (depthKind) {
    case 1: return kGrayDepth8;  // a grey copy
    case 2: return 8;  // indexed, the hot-spot numbers
    default: return 0;  // as the source
    }
}

// The text as UTF-8, cut to at most `characters` characters and then to whole characters within
// `bytes` bytes.
std::string CutText(const CtvString& text, int characters, size_t bytes)
{
    std::string utf8 = text.Left(characters).ToStdString();
    if (utf8.size() <= bytes)
        return utf8;
    // utf8[end] is the first byte left out. If it is a continuation byte (10xxxxxx), the cut falls
    // inside a character and moves back to its lead byte, which is then left out too. For the
    // bytes 61 C3 A9 and a limit of 2, the loop looks at A9, steps back to C3 and keeps only 61.
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;  // not inside a character
    return utf8.substr(0, end);
}

// Frees the name and link handles before the table, since the table is where they are stored. The
// count comes from the handle's size. A null table is skipped and the pointer is cleared, so the
// error handlers can call this however far the record got.
void DisposeHotSpotTable(QTVRPanoramaRecord& record)
{
    if (!record.hotSpots)
        return;
    const auto count = static_cast<size_t>(GetHandleSize(record.hotSpots)) / sizeof(QTVRHotSpotEntry);
    for (size_t i = 0; i < count; ++i) {
        QTVRHotSpotEntry entry;
        std::memcpy(&entry, *record.hotSpots + i * sizeof entry, sizeof entry);
        DisposeHandle(entry.name);
        DisposeHandle(entry.link);
    }
    DisposeHandle(record.hotSpots);
    record.hotSpots = nullptr;
}

}  // namespace

int32_t QualityToCodecQ(int32_t qualityIndex)
{
    static const int32_t kQualities[] = {0, 256, 512, 768, 1023, 1024};
    return qualityIndex >= 0 && qualityIndex <= 5 ? kQualities[qualityIndex] : 512;
}

CqtPanoramaWriter::CqtPanoramaWriter()
    : tileCodec{FourCharCode("cvid"), 3, nullptr, nullptr},
      previewCodec{0, 0, nullptr, nullptr},
      hotSpotCodec{0, 0, nullptr, nullptr}
{
}

CqtPanoramaWriter::~CqtPanoramaWriter()
{
    // A cube left unfinished takes its intermediate movies with it.
    if (m_tiles.movie || m_preview.movie || m_hotSpots.movie)
        CloseAndCleanUp(userCanceledErr);
    ExitMovies();
}

OSErr CqtPanoramaWriter::MakeFileSpecs(const CtvString& path)
{
    const QTVRMovieFileNames names = MakeMovieFileNames(path);
    const struct {
        const CtvString* name;
        FSSpec* fileSpec;
    } files[] = {{&names.tiles, &m_tileSpec}, {&names.preview, &m_previewSpec}, {&names.movie, &m_movieSpec},
                 {&names.hotSpots, &m_hotSpotSpec}};
    OSErr first = noErr;
    for (const auto& file : files) {
        const OSErr result = NativePathNameToFSSpec(file.name->ToStdString().c_str(), file.fileSpec, 0);
        // File not found is expected, as the files are yet to be created. Any other error does not
        // stop the loop: the remaining names are still resolved, and the first error is returned.
        if (result != noErr && result != fnfErr && first == noErr)
            first = result;
    }
    return first;
}

// Returns toolbox errors instead of throwing them, so that the buffer, the description and the
// world are released at one exit. Samples are appended row by row, left to right within a row, to
// a media that must already be open for edits.
OSErr CqtPanoramaWriter::CompressTiles(Media media, const CodecSettings& codec, CtvImage* image, int32_t columns,
                                       int32_t rows, int depthKind)
{
    if (!IsWritableType(image) || !media || columns < 1 || rows < 1)
        return paramErr;
    const TimeValue sampleDuration = (m_totalDuration / columns) * rows;

    // Tiles must divide the image: otherwise a copy cut down to the nearest multiples is compressed.
    std::unique_ptr<CtvImage> resampled;
    CtvImage* source = image;
    if (image->GetWidth() % columns != 0 || image->GetHeight() % rows != 0) {
        // With 24 rows, an image 1000 pixels high gives tiles of 41 and a copy 24 * 41 = 984 high.
        // An image with fewer pixels than tiles along a side comes out as 0 and is refused.
        const int width = columns * (image->GetWidth() / columns);
        const int height = rows * (image->GetHeight() / rows);
        if (width == 0 || height == 0)
            return paramErr;
        resampled.reset(image->Resize(width, height));
        source = resampled.get();
    }
    const int tileWidth = source->GetWidth() / columns;
    const int tileHeight = source->GetHeight() / rows;
    GWorldPtr world = source->NewGWorld();
    if (!world)
        return paramErr;  // larger than a world can describe
    PixMapHandle pixels = GetGWorldPixMap(world);
    // Moves the bounds to the origin, so that the tile rectangles can be counted from 0, 0.
    Rect bounds = (*pixels)->bounds;
    OffsetRect(&bounds, static_cast<int16_t>(-bounds.left), static_cast<int16_t>(-bounds.top));

    const int16_t depth = DepthOfKind(depthKind);
    // Four bytes are enough to start with, because the compressor resizes the description when it
    // fills it in.
    auto description = reinterpret_cast<ImageDescriptionHandle>(NewHandleClear(4));
    const Rect firstTile{0, 0, static_cast<int16_t>(tileHeight), static_cast<int16_t>(tileWidth)};
    int32_t largest = 0;
    LockPixels(pixels);
    // The tiles are equal in size, so the worst case for the first one also bounds the others.
    OSErr result = GetMaxCompressionSize(pixels, &firstTile, depth, static_cast<CodecQ>(codec.quality), codec.type,
                                         anyCodec, &largest);
    UnlockPixels(pixels);
    // One buffer serves every tile of the image.
    Handle data = result == noErr ? NewHandle(largest) : nullptr;
    if (result == noErr && (!description || !data))
        result = memFullErr;
    // FCompressImage writes through the raw pointer *data, so the block must not move until the
    // last tile is done.
    if (data)
        HLock(data);
    for (int i = 0; i < rows && result == noErr; ++i)
        for (int j = 0; j < columns && result == noErr; ++j) {
            const Rect tile{static_cast<int16_t>(bounds.top + i * tileHeight), static_cast<int16_t>(bounds.left + j * tileWidth),
                            static_cast<int16_t>(bounds.top + (i + 1) * tileHeight),
                            static_cast<int16_t>(bounds.left + (j + 1) * tileWidth)};
            LockPixels(pixels);
            result = FCompressImage(pixels, &tile, depth, static_cast<CodecQ>(codec.quality), codec.type, anyCodec,
                                    nullptr, 0, 0, nullptr, nullptr, description, *data);
            UnlockPixels(pixels);
            // The compression just done has set dataSize to the length of this tile's data; the
            // buffer itself can be larger.
            if (result == noErr)
                result = AddMediaSample(media, data, 0, static_cast<uint32_t>((*description)->dataSize), sampleDuration,
                                        reinterpret_cast<SampleDescriptionHandle>(description), 1, 0, nullptr);
        }
    if (data)
        HUnlock(data);
    DisposeHandle(data);
    DisposeHandle(reinterpret_cast<Handle>(description));
    DisposeGWorld(world);
    return result;
}

// Stores the file, movie, track and media in the set as they are made, so that CloseAndCleanUp
// finds what there is to undo when a later step throws. The media is left open for edits, which
// CompressTiles needs and FinishMovieSet ends. The track has the dimensions of one tile, not of
// the whole image.
void CqtPanoramaWriter::OpenMovieSet(MovieSet& set, const FSSpec& fileSpec, int32_t tileWidth, int32_t tileHeight)
{
    Check(CreateMovieFile(&fileSpec, kCreator, smCurrentScript, kMovieFileFlags, &set.file, &set.movie));
    set.track = NewMovieTrack(set.movie, FixRatio(static_cast<int16_t>(tileWidth), 1),
                              FixRatio(static_cast<int16_t>(tileHeight), 1), 0);
    if (!set.track)
        throw MovieFailure{paramErr};
    set.media = NewTrackMedia(set.track, VideoMediaType, kTileTimeScale, nullptr, 0);
    if (!set.media)
        throw MovieFailure{paramErr};
    Check(BeginMediaEdits(set.media));
}

void CqtPanoramaWriter::FinishMovieSet(MovieSet& set)
{
    Check(EndMediaEdits(set.media));
    // Puts the whole media into the track, from its start and at normal speed. Samples that are
    // only in the media would not be on the movie's timeline.
    Check(InsertMediaIntoTrack(set.track, 0, 0, GetMediaDuration(set.media), fixed1));
    int16_t resourceId = movieInDataForkResID;
    Check(AddMovieResource(set.movie, set.file, &resourceId, nullptr));
    const int16_t file = set.file;
    // Cleared before the close is checked, so that CloseAndCleanUp does not repeat a failed close.
    // The movie stays set: it still tells FinishMovies which files to hand to the builder, and
    // CloseAndCleanUp which ones to delete.
    set.file = 0;
    Check(CloseMovieFile(file));
}

bool CqtPanoramaWriter::WritePanorama(CtvImage* panorama, CtvImage* previewImage, CtvImage* hotSpotImage,
                                      const CtvString& path, float panMinimum, float panMaximum, float tiltMinimum,
                                      float tiltMaximum, CtvMapIterator<CtvContour*>* hotSpots)
{
    // Declared outside the try block, so that the handlers can free a hot-spot table built before
    // the failure.
    QTVRPanoramaRecord record{};
    try {
        // The preview: a reduced copy (blurred when asked) or the caller's image.
        std::unique_ptr<CtvImage> reduced;
        CtvImage* chosenPreview = nullptr;
        if (preview.makePreview && preview.previewSource == 0 && panorama && panorama->GetWidth() > 0 &&
            preview.previewSize >= 1) {
            // Keeps the proportions: a size of 400 for a panorama 1000 wide and 6000 high gives
            // 400 * 6000 / 1000 = 2400. The product is taken in 64 bits against overflow, and a
            // height that rounds down to 0 becomes 1.
            const auto height = static_cast<int>(int64_t{preview.previewSize} * panorama->GetHeight() / panorama->GetWidth());
            reduced.reset(panorama->Resize(preview.previewSize, std::max(height, 1)));
            if (preview.blurPreview && reduced)
                reduced.reset(BlurPreview(*reduced));
            chosenPreview = reduced.get();
        } else if (preview.makePreview && preview.previewSource == 1) {
            if (!previewImage)
                preview.makePreview = false;  // for this movie and the next ones
            chosenPreview = previewImage;
        }

        m_columns = 1;
        // The tiling is fixed before a movie is opened, because the tile, preview and hot-spot
        // movies and the record must agree on it.
        m_rows = panorama ? CylinderTileRows(qtvr, panorama->GetHeight()) : 1;
        EnterMovies();
        m_lastResult = noErr;
        m_tileSpec = m_previewSpec = m_movieSpec = m_hotSpotSpec = FSSpec{};
        Check(MakeFileSpecs(path));
        if (!panorama)
            Check(paramErr);

        OpenMovieSet(m_tiles, m_tileSpec, panorama->GetWidth() / m_columns, panorama->GetHeight() / m_rows);
        Check(CompressTiles(m_tiles.media, tileCodec, panorama, m_columns, m_rows, 0));
        // The builder gets file specs, not open movies, so a temporary movie must be stored and
        // closed before the builder runs.
        FinishMovieSet(m_tiles);
        if (chosenPreview) {
            OpenMovieSet(m_preview, m_previewSpec, chosenPreview->GetWidth() / m_columns,
                         chosenPreview->GetHeight() / m_rows);
            Check(CompressTiles(m_preview.media, previewCodec, chosenPreview, m_columns, m_rows,
                                preview.grayPreview ? 1 : 0));
            FinishMovieSet(m_preview);
        }
        if (hotSpotImage) {
            OpenMovieSet(m_hotSpots, m_hotSpotSpec, hotSpotImage->GetWidth() / m_columns,
                         hotSpotImage->GetHeight() / m_rows);
            Check(CompressTiles(m_hotSpots.media, hotSpotCodec, hotSpotImage, m_columns, m_rows, 2));
            FinishMovieSet(m_hotSpots);
        }

        BuildPanoramaRecord(record, hotSpots);
        // Limits other than the full range replace those from the settings, so this must come
        // after BuildPanoramaRecord, which resets the record. The view then starts in the middle:
        // tilts of -30 and 50 give a default tilt of 10.
        if (panMinimum != -180 || panMaximum != 180 || tiltMinimum != -90 || tiltMaximum != 90) {
            record.panMinimum = record.panConstraintMinimum = panMinimum + 180;
            record.panMaximum = record.panConstraintMaximum = panMaximum + 180;
            record.tiltConstraintMinimum = tiltMinimum;
            record.tiltConstraintMaximum = tiltMaximum;
            record.defaultPan = (panMinimum + panMaximum) / 2 + 180;
            record.defaultTilt = (tiltMinimum + tiltMaximum) / 2;
        }
        // The builder works the tilt range out of the image.
        record.tiltMinimum = record.tiltMaximum = 0;
        const OSErr result = QTVRMakeCylinderMovie(record, &m_tileSpec, hotSpotImage ? &m_hotSpotSpec : nullptr,
                                                   chosenPreview ? &m_previewSpec : nullptr, &m_movieSpec);
        // The builder has returned, so the table can go. The clean-up runs after success too,
        // because it is what removes the temporary movies.
        DisposeHotSpotTable(record);
        CloseAndCleanUp(result);
        return result == noErr;
    } catch (const MovieFailure& failure) {
        DisposeHotSpotTable(record);
        CloseAndCleanUp(failure.code);
    } catch (const std::bad_alloc&) {
        DisposeHotSpotTable(record);
        CloseAndCleanUp(memFullErr);
    }
    return false;
}

// Opens the temporary movies together, since one face can add samples to all of them; they stay
// open until FinishMovies or a failure. A toolbox failure is also kept in m_lastResult, so that
// later calls for this cube return it.
OSErr CqtPanoramaWriter::BeginMovies(const CtvString& path, int32_t faceSize, int32_t previewWidth, bool hasHotSpots)
{
    EnterMovies();
    m_lastResult = noErr;
    m_tileSpec = m_previewSpec = m_movieSpec = m_hotSpotSpec = FSSpec{};
    try {
        Check(MakeFileSpecs(path));
        CubeTileCounts(qtvr, faceSize, m_columns, m_rows);
        OpenMovieSet(m_tiles, m_tileSpec, faceSize / m_columns, faceSize / m_rows);
        if (preview.makePreview) {
            // Source 0 reduces a face to a square of previewSize; otherwise the width is that of
            // the caller's images. The same number serves as the height, as the faces of a cube
            // are square.
            const int32_t width = preview.previewSource == 0 ? preview.previewSize : previewWidth;
            // No width, no preview (a size below 1 from the preferences file makes none either).
            if (width < 1)
                preview.makePreview = false;
            else
                OpenMovieSet(m_preview, m_previewSpec, width / m_columns, width / m_rows);
        }
        if (hasHotSpots)
            OpenMovieSet(m_hotSpots, m_hotSpotSpec, faceSize / m_columns, faceSize / m_rows);
        return noErr;
    } catch (const MovieFailure& failure) {
        CloseAndCleanUp(failure.code);
        return failure.code;
    }
}

OSErr CqtPanoramaWriter::AddPanoramaImage(CtvImage* face, CtvImage* previewImage, CtvImage* hotSpotImage)
{
    if (m_lastResult != noErr)
        return m_lastResult;  // closed by an earlier failure
    try {
        if (!m_tiles.media)
            Check(paramErr);  // no cube begun
        // This must come before the preview: CompressTiles refuses a null face, so the code below
        // can use the pointer.
        Check(CompressTiles(m_tiles.media, tileCodec, face, m_columns, m_rows, 0));
        if (preview.makePreview && preview.previewSource == 0) {
            std::unique_ptr<CtvImage> reduced(face->Resize(preview.previewSize, preview.previewSize));
            if (preview.blurPreview && reduced)
                reduced.reset(BlurPreview(*reduced));
            Check(CompressTiles(m_preview.media, previewCodec, reduced.get(), m_columns, m_rows,
                                preview.grayPreview ? 1 : 0));
        } else if (preview.makePreview && preview.previewSource == 1 && previewImage) {
            // The track holds the tile size chosen in BeginMovies as 16.16 fixed-point numbers. A
            // width of 1000 over 3 columns gave tiles of 333, so the image has to be 999 wide
            // here; resizing it makes the samples match the track.
            Fixed tileWidth = 0, tileHeight = 0;
            GetTrackDimensions(m_preview.track, &tileWidth, &tileHeight);
            const int width = (tileWidth >> 16) * m_columns;
            const int height = (tileHeight >> 16) * m_rows;
            std::unique_ptr<CtvImage> resized;
            CtvImage* source = previewImage;
            if (previewImage->GetWidth() != width || previewImage->GetHeight() != height) {
                resized.reset(previewImage->Resize(width, height));
                source = resized.get();
            }
            Check(CompressTiles(m_preview.media, previewCodec, source, m_columns, m_rows, 0));
        }
        // Needs a BeginMovies call with hasHotSpots. Without it the media is null, CompressTiles
        // answers paramErr and the cube ends.
        if (hotSpotImage)
            Check(CompressTiles(m_hotSpots.media, hotSpotCodec, hotSpotImage, m_columns, m_rows, 2));
        return noErr;
    } catch (const MovieFailure& failure) {
        CloseAndCleanUp(failure.code);
        return failure.code;
    } catch (const std::bad_alloc&) {
        CloseAndCleanUp(memFullErr);
        return memFullErr;
    }
}

OSErr CqtPanoramaWriter::FinishMovies(bool cancel, CtvMapIterator<CtvContour*>* hotSpots)
{
    QTVRPanoramaRecord record{};
    try {
        // An earlier failure takes precedence over a cancel. Both are thrown, so cancelling leaves
        // by the same way as an error and runs the same clean-up.
        Check(m_lastResult);
        if (cancel)
            Check(userCanceledErr);
        if (!m_tiles.movie)
            Check(paramErr);  // no cube begun
        FinishMovieSet(m_tiles);
        if (m_preview.movie)
            FinishMovieSet(m_preview);
        if (m_hotSpots.movie)
            FinishMovieSet(m_hotSpots);
        BuildPanoramaRecord(record, hotSpots);
        // A set that still has its movie was opened in BeginMovies and finished above, so its file
        // is there for the builder; null says there is none.
        const OSErr result = QTVRMakeCubeMovie(record, &m_tileSpec, m_hotSpots.movie ? &m_hotSpotSpec : nullptr,
                                               m_preview.movie ? &m_previewSpec : nullptr, &m_movieSpec);
        DisposeHotSpotTable(record);
        CloseAndCleanUp(result);
        return result;
    } catch (const MovieFailure& failure) {
        DisposeHotSpotTable(record);
        CloseAndCleanUp(failure.code);
        return failure.code;
    } catch (const std::bad_alloc&) {
        DisposeHotSpotTable(record);
        CloseAndCleanUp(memFullErr);
        return memFullErr;
    }
}

// Fills the record from the settings and the current tiling, for cylinders and cubes alike. The
// hot-spot handles made here belong to the record and must be freed with DisposeHotSpotTable. If
// the table would be too large or cannot be allocated, record.hotSpots stays null and the movie is
// made without hot spots.
void CqtPanoramaWriter::BuildPanoramaRecord(QTVRPanoramaRecord& record, CtvMapIterator<CtvContour*>* hotSpots)
{
    record = QTVRPanoramaRecord{};
    record.columns = m_columns;
    record.rows = m_rows;
    record.motionQuality = QualityToCodecQ(qtvr.renderQualityMotion);
    record.staticQuality = QualityToCodecQ(qtvr.renderQualityStatic);
    record.duration = m_totalDuration;
    record.fullCircle = 1;
    record.panMinimum = 0;
    record.panMaximum = 360;
    record.tiltMinimum = -90;
    record.tiltMaximum = 90;
    // QuickTime VR turns the other way: a pan p of the program is 180 - p there.
    auto orZeroTenth = [](double value) { return static_cast<float>(value == 0 ? 0.1 : value); };
    // The record gets 0 when the optimal field of view is asked for, so an angle of 0 from the
    // settings is passed as 0.1 to keep the two apart.
    record.fovMinimum = qtvr.optimalMinFov ? 0 : orZeroTenth(qtvr.fovMinimum);
    record.fovMaximum = static_cast<float>(qtvr.fovMaximum);
    // Reversing the direction swaps the ends. A range of -90 to 45 becomes 180 - 45 = 135 to 180 +
    // 90 = 270, so the minimum stays the smaller value.
    record.panConstraintMinimum = static_cast<float>(180 - qtvr.panMaximum);
    record.panConstraintMaximum = static_cast<float>(180 - qtvr.panMinimum);
    record.tiltConstraintMinimum = static_cast<float>(qtvr.tiltMinimum);
    record.tiltConstraintMaximum = static_cast<float>(qtvr.tiltMaximum);
    record.minimumZoom = static_cast<float>(qtvr.fovMinZoom);
    record.defaultZoom = static_cast<float>(qtvr.fovDefZoom);
    record.defaultPan = static_cast<float>(180 - qtvr.panDefault);
    record.defaultTilt = static_cast<float>(qtvr.tiltDefault);
    record.defaultFov = qtvr.optimalDefFov ? 0 : orZeroTenth(qtvr.fovDefault);
    record.windowWidth = qtvr.windowWidth;
    record.windowHeight = qtvr.windowHeight;
    for (int i = 0; i < kQTVRAnnotationCount; ++i) {
        // The second limit counts bytes, so text outside ASCII may keep fewer characters. It is
        // one less than the annotation's size, which leaves room for the terminating zero copied
        // below.
        const std::string text = CutText(annotations.texts[i], kAnnotationLength, kAnnotationLength);
        std::memcpy(record.annotations[i], text.c_str(), text.size() + 1);
    }
    if (!hotSpots)
        return;

    // The hot spots in the iterator's order (ascending element id), each with its number, its name
    // and its link, whatever their length.
    size_t count = 0;
    // The first walk only counts, so that the table can be allocated at its full size. Contours of
    // other types are skipped in both walks.
    for (hotSpots->First(); !hotSpots->IsAtEnd(); hotSpots->Next())
        count += dynamic_cast<const CtvHotSpot*>(hotSpots->Get()) ? 1 : 0;
    if (count * sizeof(QTVRHotSpotEntry) > INT32_MAX)
        return;
    // The memory must be cleared: if a string allocation throws while the table is being filled,
    // DisposeHotSpotTable still walks the whole table and finds null handles, not random ones, in
    // the entries not reached.
    record.hotSpots = NewHandleClear(static_cast<int32_t>(count * sizeof(QTVRHotSpotEntry)));
    if (!record.hotSpots)
        return;
    size_t next = 0;
    // The test against count keeps the second walk inside the table.
    for (hotSpots->First(); !hotSpots->IsAtEnd() && next < count; hotSpots->Next()) {
        const auto* hotSpot = dynamic_cast<const CtvHotSpot*>(hotSpots->Get());
        if (!hotSpot)
            continue;
        const std::string name = hotSpot->description.ToStdString();
        const std::string link = HotSpotLinkText(*hotSpot).ToStdString();
        const QTVRHotSpotEntry entry{hotSpot->fillValue, CopyTextToHandle(name.data(), name.size()),
                                     CopyTextToHandle(link.data(), link.size())};
        // The table handle is dereferenced anew for each entry, after the text handles are made,
        // since an allocation may move an unlocked block.
        std::memcpy(*record.hotSpots + next++ * sizeof entry, &entry, sizeof entry);
    }
}

// Ends a run, successful or not, and records its result for later calls. It may run again for the
// same cube, as when FinishMovies follows a failed AddPanoramaImage: the sets are empty by then,
// so only the file deletions are repeated.
void CqtPanoramaWriter::CloseAndCleanUp(OSErr result)
{
    m_lastResult = result;
    const struct {
        MovieSet* set;
        const FSSpec* fileSpec;
    } sets[] = {{&m_tiles, &m_tileSpec}, {&m_preview, &m_previewSpec}, {&m_hotSpots, &m_hotSpotSpec}};
    for (const auto& entry : sets) {
        MovieSet& set = *entry.set;
        // The file is closed and the movie disposed of before the file is deleted. Resetting the
        // set also tells the destructor that nothing is left unfinished.
        if (set.file != 0) {
            CloseMovieFile(set.file);
            set.file = 0;
        }
        if (set.movie) {
            DisposeMovie(set.movie);
            set = MovieSet();
            DeleteMovieFile(entry.fileSpec);
        }
    }
    // They may be gone already.
    DeleteMovieFile(&m_tileSpec);
    DeleteMovieFile(&m_previewSpec);
    // The output is kept only for noErr; after a failure, whatever the builder had written by then
    // is deleted.
    if (result != noErr)
        DeleteMovieFile(&m_movieSpec);
}
