/*
 * Gives the frames of an AVI movie or of a run of numbered image files by frame number, through
 * one shared image cache. An open sets the range, the step and the name pattern; a request then
 * looks for the frame in the cache, decodes it if it is not there, converts it to an accepted
 * pixel type, rebuilds a field if asked, and registers it. The cache owns the images. The sequence
 * remembers the keys of its whole frames and keeps one lock, on the image it returned last, so
 * that image stays valid until another one is returned or the cache is cleared.
 */
#include "CtvImageSequence.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/CtvCacheManager.h"
#include "CtvImage.h"
#include "CtvImageLoaderList.h"
#include "CtvImageT.h"
#include "RebuildField.h"
#include "vfw/AviFile.h"
#include "win/WinFile.h"

// The handles in the order they are opened, each obtained from the one before; null means not
// opened. CloseAvi relies on that to clean up after an open that stopped halfway.
struct CtvImageSequence::AviHandles {
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    PGETFRAME frames = nullptr;
};

namespace {

constexpr size_t kFrameNameBuffer = 2048;  // bytes of a formatted name, its terminating zero included

// A loader list serves one load at a time, and sequences decode on several threads at once (the
// shots of a folder are read side by side): every thread has a list of its own.
CtvImageLoaderList& SequenceLoaders()
{
    // Built on a thread's first load and destroyed when that thread ends, so no lock is needed
    // around a load.
    thread_local CtvImageLoaderList loaders;
    return loaders;
}

// A step of 0 admits the first frame alone, and testing it first also avoids a division by zero.
bool IsMultipleOfStep(int offset, int step) { return step == 0 ? offset == 0 : offset % step == 0; }

// The bitmap header of an uncompressed bottom-up frame of the size.
BITMAPINFOHEADER FrameFormat(int width, int height, int bits)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, stored as 16.
    // The 64-bit width keeps the product with the bit count from overflowing.
    header.biSizeImage = static_cast<DWORD>(((int64_t{width} * bits / 8 + 3) & ~int64_t{3}) * height);
    header.biClrUsed = bits == 8 ? 256 : 0;
    return header;
}

bool FileOpensForReading(const CtvString& fileName)
{
    FILE* file = win::OpenStdioFile(fileName.ToStdString().c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// A "[" counts as a wildcard here, but ConvertWildcards leaves it in place: FormatFrameName
// resolves it itself.
bool HoldsWildcard(const std::u16string& text) { return text.find_first_of(u"*#[") != std::u16string::npos; }

// Length of the "%d" or "%0<digits>d" conversion starting at `at`, 0 when there is none.
size_t ConversionLength(const std::u16string& text, size_t at)
{
    if (text.compare(at, 2, u"%d") == 0)
        return 2;
    if (text.compare(at, 2, u"%0") != 0)
        return 0;
    size_t end = at + 2;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    // At least one digit must stand between "%0" and "d". "%04d" gives 4, the length of the whole
    // conversion; "%0d" gives 0 and is treated as plain text.
    return end > at + 2 && end < text.size() && text[end] == u'd' ? end + 1 - at : 0;
}

}  // namespace

CtvImageSequence::CtvImageSequence() : cache(&CtvCacheManager::GetInstance()) {}

// The return value of OpenAvi is dropped here, so a failed open shows only in the sequence being
// left closed.
CtvImageSequence::CtvImageSequence(const CtvString& aviName, int mode, int accepted)
    : acceptedTypes(accepted), cache(&CtvCacheManager::GetInstance()), avi(std::make_unique<AviHandles>())
{
    OpenAvi(aviName, mode);
}

CtvImageSequence::CtvImageSequence(const CtvString& numbered, int firstFrame, int lastFrame, int frameStep, int mode,
                                   int accepted)
    : acceptedTypes(accepted), cache(&CtvCacheManager::GetInstance())
{
    OpenNumbered(numbered, firstFrame, lastFrame, frameStep, mode);
}

CtvImageSequence::~CtvImageSequence()
{
    if (isOpen)
        Close();
    ReleaseHold();
}

bool CtvImageSequence::IsFrameOfRange(int frame) const
{
    // With first 10, last 20 and step 3 the frames are 10, 13, 16 and 19. The pattern must be set
    // for movies too, which is why OpenAvi stores the file name in it.
    return isOpen && !pattern.IsEmpty() && frame >= first && frame <= last &&
           IsMultipleOfStep(frame - first, step);
}

// Returns the image with a new lock on it, which the caller must pass on to TakeOverHold or
// release. A key whose object the cache has dropped is forgotten, so the frame is decoded again.
CtvImage* CtvImageSequence::CachedFrame(int frame)
{
    const auto entry = frameKeys.find(frame);
    if (entry == frameKeys.end())
        return nullptr;
    if (CtvCachedObject* object = cache->LockObject(entry->second))
        return static_cast<CtvImage*>(object);
    frameKeys.erase(entry);  // evicted since
    return nullptr;
}

bool CtvImageSequence::IsFrameCached(int frame)
{
    const auto entry = frameKeys.find(frame);
    // Asks without locking, so the answer may be out of date by the time it is used.
    // GetFrameRegion can live with that, since GetFrame decodes a frame that has gone.
    return entry != frameKeys.end() && cache->GetObject(entry->second) != nullptr;
}

// The caller does not own the image and must not delete it. A failed request returns null and
// leaves the lock on the previously returned image as it was.
CtvImage* CtvImageSequence::GetFrame(int frame)
{
    if (!IsFrameOfRange(frame))
        return nullptr;
    if (CtvImage* cached = CachedFrame(frame)) {
        // A hit leaves its entry in the map, so this lookup finds the key just locked and inserts
        // nothing.
        TakeOverHold(frameKeys[frame]);
        return cached;
    }
    CtvImage* decoded = isAvi ? DecodeAviFrame(frame) : SequenceLoaders().LoadImage(GetFrameName(frame));
    int key = -1;
    CtvImage* image = Settle(decoded, fieldMode, &key);
    if (!image)
        return nullptr;
    frameKeys[frame] = key;
    TakeOverHold(key);
    return image;
}

// Cuts the rectangle from the whole frame when that is cached or comes from a movie; otherwise
// only the rectangle is read from the file. The result is registered in the cache but not in
// frameKeys, so asking for the same rectangle again makes a new image.
CtvImage* CtvImageSequence::GetFrameRegion(int frame, int x, int y, int regionWidth, int regionHeight)
{
    if (!IsFrameOfRange(frame))
        return nullptr;
    CtvImage* region = nullptr;
    int mode = 0;  // the whole frame's image had its field rebuilt already
    if (isAvi || IsFrameCached(frame)) {
        CtvImage* whole = GetFrame(frame);
        if (!whole)
            return nullptr;
        // The sub-image is a new image, so it stays usable after the hold moves from the whole
        // frame to it below.
        region = whole->GetSubImage(x, y, regionWidth, regionHeight);
    } else {
        region = SequenceLoaders().LoadImageRegion(GetFrameName(frame), x, y, regionWidth, regionHeight);
        // Row 0 of a rectangle at an odd row is an odd row of the frame.
        mode = fieldMode != 0 && y % 2 != 0 ? 3 - fieldMode : fieldMode;
    }
    if (region && (region->GetWidth() <= 0 || region->GetHeight() <= 0)) {
        delete region;  // outside the frame
        return nullptr;
    }
    int key = -1;
    region = Settle(region, mode, &key);
    if (region)
        TakeOverHold(key);
    return region;
}

// Takes ownership of a fresh image: it ends up either in the cache, locked once, or deleted. The
// key is written only on success, and the pointer returned may differ from the one passed in, as
// the conversion can replace the image.
CtvImage* CtvImageSequence::Settle(CtvImage* image, int mode, int* key)
{
    if (!image)
        return nullptr;
    // Conversion allocates a new image. When memory runs out the frame is given up and reported as
    // null, like a frame that could not be decoded.
    try {
        CtvImage::ConvertToAcceptedType(&image, acceptedTypes);
    } catch (const std::bad_alloc&) {
        delete image;
        return nullptr;
    }
    ApplyFieldMode(image, mode);
    *key = cache->RegisterLocked(image);
    return image;
}

// Copies the frame into an image of its own, because the buffer that AVIStreamGetFrame returns is
// valid only until the next frame is fetched.
CtvImage* CtvImageSequence::DecodeAviFrame(int frame)
{
    if (!avi || !avi->frames)
        return nullptr;
    const auto* packed = static_cast<const unsigned char*>(AVIStreamGetFrame(avi->frames, frame));
    if (!packed)
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, packed, sizeof header);
    const int bits = header.biBitCount;
    // The copies below trust width and height, so a frame of another size or bit depth is turned
    // away. A negative height is the same size with the rows stored top first.
    if (header.biWidth != width || (header.biHeight != height && header.biHeight != -height) || width <= 0 ||
        (bits != 8 && bits != 24 && bits != 32))
        return nullptr;
    const bool bottomUp = header.biHeight > 0;
    // A count of 0 means a full table of 256 entries. A count above 256 is cut to that, as an
    // 8-bit index reaches no further.
    const size_t colours = bits == 8 ? (header.biClrUsed == 0 || header.biClrUsed > 256 ? 256 : header.biClrUsed) : 0;
    const unsigned char* table = packed + header.biSize;
    const unsigned char* rows = table + 4 * colours;
    // Rows are rounded up to whole 32-bit words: 5 pixels of 24 bits make 120 bits, hence 4 words
    // or 16 bytes.
    const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    // Maps image row r, counted from the top, to its stored row: in a bottom-up frame of height
    // 480, row 0 is stored row 479.
    auto sourceRow = [&](int r) { return rows + stride * static_cast<size_t>(bottomUp ? height - 1 - r : r); };

    if (bits == 32) {
        auto* image = new CtvImageT<CtvRGBA>(width, height, false);
        for (int r = 0; r < height; ++r)
            std::memcpy(image->Row(r), sourceRow(r), 4 * static_cast<size_t>(width));
        return image;
    }
    auto* image = new CtvImageT<CtvColor>(width, height, false);
    for (int r = 0; r < height; ++r) {
        if (bits == 24) {
            std::memcpy(image->Row(r), sourceRow(r), 3 * static_cast<size_t>(width));
            continue;
        }
        const unsigned char* indices = sourceRow(r);
        CtvColor* out = image->Row(r);
        for (int x = 0; x < width; ++x) {
            const size_t index = indices[x];
            const unsigned char* entry = table + 4 * index;  // blue, green, red, reserved
            // An index past a short colour table becomes black; reading on would take the pixel
            // rows, which follow the table, for colours.
            out[x] = index < colours ? CtvColor(entry[2], entry[1], entry[0]) : CtvColor(0, 0, 0);
        }
    }
    return image;
}

// Expects a key that the caller has just locked once, and makes that lock the only one the
// sequence holds. Asking for the same frame twice locks it twice, and the second lock is given
// back here.
void CtvImageSequence::TakeOverHold(int key)
{
    if (key == heldKey) {
        cache->Unlock(key);  // held already: one lock of ours is enough
        return;
    }
    ReleaseHold();
    heldKey = key;
}

void CtvImageSequence::ReleaseHold()
{
    if (heldKey >= 0)
        cache->Unlock(heldKey);
    heldKey = -1;
}

bool CtvImageSequence::SetFieldMode(int mode)
{
    if (mode != fieldMode) {
        // Cached frames were rebuilt under the old mode, so they are dropped and decoded again on
        // demand. This also ends the life of the image returned last.
        fieldMode = mode;
        ClearCache();
    }
    return true;
}

bool CtvImageSequence::SetAcceptedTypes(int mask)
{
    if (mask != acceptedTypes) {
        acceptedTypes = mask;
        ClearCache();
    }
    return true;
}

// Ends the sequence's claim on every image it knows of, so pointers returned earlier must not be
// used afterwards.
bool CtvImageSequence::ClearCache()
{
    // The image last returned goes too, also a rectangle that the map does not list.
    const int held = heldKey;
    // Unlocks before unregistering. The key was copied first, because ReleaseHold sets heldKey to
    // -1.
    ReleaseHold();
    if (held >= 0)
        cache->Unregister(held);
    for (const auto& [frame, key] : frameKeys)
        cache->Unregister(key);
    frameKeys.clear();
    return true;
}

// Returns false for a frame the map does not list. The entry itself stays in the map: CachedFrame
// erases it when the cache no longer has the object.
bool CtvImageSequence::ReleaseFrame(int frame)
{
    const auto entry = frameKeys.find(frame);
    if (entry == frameKeys.end())
        return false;
    if (entry->second == heldKey)
        ReleaseHold();
    cache->Unregister(entry->second);
    return true;
}

int CtvImageSequence::OpenAvi(const CtvString& aviName, int mode)
{
    if (isOpen)
        Close();
    fieldMode = mode;
    if (!avi)
        avi = std::make_unique<AviHandles>();
    // Set before anything can fail, because FailOpen closes the AVI handles only when this flag is
    // on.
    isAvi = true;
    pattern = aviName;
    // Paired with AVIFileExit in CloseAvi, which both Close and FailOpen reach for a movie.
    AVIFileInit();
    if (aviName.IsEmpty() ||
        AVIFileOpenA(&avi->file, aviName.ToStdString().c_str(), OF_SHARE_DENY_WRITE, nullptr) != AVIERR_OK ||
        AVIFileGetStream(avi->file, &avi->stream, streamtypeVIDEO, 0) != AVIERR_OK) {
        FailOpen();
        return -1;
    }
    AVIFILEINFOA fileInfo{};
    AVISTREAMINFOA streamInfo{};
    AVIFileInfoA(avi->file, &fileInfo, sizeof fileInfo);
    AVIStreamInfoA(avi->stream, &streamInfo, sizeof streamInfo);
    width = static_cast<int>(fileInfo.dwWidth);
    height = static_cast<int>(fileInfo.dwHeight);
    first = static_cast<int>(streamInfo.dwStart);
    // The last frame is inclusive: a start of 0 and a length of 250 give 249. The sum is made in
    // 64 bits and capped to fit an int; a stream of length 0 ends before its start and so has no
    // valid frame.
    last = static_cast<int>(std::min<int64_t>(int64_t{streamInfo.dwStart} + streamInfo.dwLength - 1, INT_MAX));
    step = 1;
    // The pixel types of RGB 8-bit, gray 8-bit and RGBA 8-bit images, in this order of preference.
    for (int bits : {24, 8, 32}) {
        // Each try asks for frames decompressed to this depth, and the first depth that gives a
        // frame reader is kept. DecodeAviFrame accepts just these three depths.
        const BITMAPINFOHEADER wanted = FrameFormat(width, height, bits);
        avi->frames = AVIStreamGetFrameOpen(avi->stream, &wanted);
        if (avi->frames)
            break;
    }
    if (!avi->frames) {
        FailOpen();
        return -1;
    }
    name = aviName;
    isOpen = true;
    return 0;
}

// Releases in the reverse order of opening and skips handles that are null, so it also serves an
// open that failed partway. The handles are nulled at the end and none is released twice.
void CtvImageSequence::CloseAvi()
{
    if (!avi)
        return;
    if (avi->frames)
        AVIStreamGetFrameClose(avi->frames);
    if (avi->stream)
        AVIStreamRelease(avi->stream);
    if (avi->file)
        AVIFileRelease(avi->file);
    AVIFileExit();
    *avi = AviHandles{};
}

void CtvImageSequence::FailOpen()
{
    if (isAvi)
        CloseAvi();
    isOpen = false;
    // Also the kind of source: a file found but not decoded must not make the next open of this
    // sequence a single-file one.
    ResetFields();
}

// Returns the description of the source to that of a closed sequence. The accepted pixel types and
// the cached keys are not touched; the field mode is.
void CtvImageSequence::ResetFields()
{
    pattern.Empty();
    name.Empty();
    first = 0;
    last = 0;
    step = 1;
    width = 0;
    height = 0;
    fieldMode = 0;
    isAvi = false;
    singleFile = false;
}

int CtvImageSequence::OpenNumbered(const CtvString& numbered, int firstFrame, int lastFrame, int frameStep, int mode)
{
    if (isOpen)
        Close();
    if (numbered.IsEmpty()) {
        FailOpen();
        return -1;
    }
    // For a single frame the name is first tried as it stands, so an existing file is opened under
    // its literal name, with no wildcard in it replaced. A name that neither opens this way nor
    // holds a wildcard leaves the pattern empty, and loading the first frame then fails.
    if (firstFrame == lastFrame && FileOpensForReading(numbered)) {
        singleFile = true;
        pattern = numbered;
        name = numbered;
    } else if (HoldsWildcard(numbered.ToStdWString())) {
        pattern = ConvertWildcards(numbered);
        name = numbered;
    }
    last = lastFrame;
    fieldMode = mode;
    first = firstFrame;
    step = frameStep;
    width = 0;
    height = 0;
    isAvi = false;
    // Must be set, along with the range and the pattern, before the first frame is fetched:
    // GetFrame refuses every frame of a closed sequence.
    isOpen = true;

    CtvImage* image = nullptr;
    std::unique_ptr<CtvImage> uncached;
    if (IsUncached()) {
        // Loaded only to learn the size; the image is freed when this method returns.
        uncached.reset(SequenceLoaders().LoadImage(GetFrameName(first)));
        image = uncached.get();
    } else {
        image = GetFrame(first);
    }
    if (!image) {
        FailOpen();
        return -1;
    }
    // The first frame's size stands for the whole sequence; later frames are not compared with it.
    width = image->GetWidth();
    height = image->GetHeight();
    return 0;
}

int CtvImageSequence::Close()
{
    if (!isOpen)
        return -1;
    ClearCache();
    if (isAvi)
        CloseAvi();
    frameKeys.clear();
    // Cleared before Reset, which calls Close on an open sequence; otherwise the two would call
    // each other without end.
    isOpen = false;
    Reset();
    return 0;
}

bool CtvImageSequence::Reset()
{
    if (isOpen)
        Close();
    ResetFields();
    return true;
}

CtvString CtvImageSequence::GetFrameName(int frame) const
{
    if (singleFile)
        return pattern;
    return FormatFrameName(frame, pattern, first, last, step);
}

CtvImage* CtvImageSequence::ApplyFieldMode(CtvImage* image, int mode)
{
    // Modes 1 and 2 choose between the two fields; with any other value the pixels stay as they
    // are.
    if (image && (mode == 1 || mode == 2))
        RebuildField(image, mode == 1, true);
    return image;
}

// Returns an empty name for a frame outside the range or off the step, and for a name too long for
// the buffer. It needs no open sequence: everything comes from the arguments.
CtvString CtvImageSequence::FormatFrameName(int frame, const CtvString& framePattern, int firstFrame, int lastFrame,
                                            int frameStep)
{
    if (frame < firstFrame || frame > lastFrame || framePattern.IsEmpty() ||
        !IsMultipleOfStep(frame - firstFrame, frameStep))
        return CtvString();
    const std::u16string text =
        (HoldsWildcard(framePattern.ToStdWString()) ? ConvertWildcards(framePattern) : framePattern).ToStdWString();

    // The first "[" or integer conversion decides; any other '%' is an ordinary character.
    size_t at = 0;
    size_t conversion = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == u'[')
            break;
        if (text[at] == u'%' && (conversion = ConversionLength(text, at)) != 0)
            break;
    }
    std::u16string result;
    if (at == text.size()) {
        result = text;
    } else if (text[at] == u'[') {
        result = text.substr(0, at);
        // The frame number picks a character inside the brackets, counting from 0: frame 1 of
        // "shot[abc].tga" takes "b" and gives "shotb.tga".
        const size_t letter = at + 1 + static_cast<size_t>(frame);
        if (frame >= 0 && letter < text.size())
            result += text[letter];
        const size_t close = text.find(u']', at + 1);
        if (close != std::u16string::npos)
            result += text.substr(close + 1);
    } else {
        // A format whose every other '%' is escaped: the frame number is its only argument.
        std::u16string format;
        // Doubling the other percent signs makes snprintf print them as they are: "a%20b%04d"
        // becomes "a%%20b%04d", and frame 7 gives "a%20b0007".
        for (size_t i = 0; i < text.size(); ++i) {
            if (i == at) {
                format += text.substr(at, conversion);
                i += conversion - 1;
            } else {
                format += text[i];
                if (text[i] == u'%')
                    format += u'%';
            }
        }
        const std::string multiByte = CtvString(format).ToStdString();
        char buffer[kFrameNameBuffer];
        const int written = std::snprintf(buffer, sizeof buffer, multiByte.c_str(), frame);
        // snprintf returns the full length the name would need, so a result as large as the buffer
        // means it was cut; a cut name could denote another file.
        if (written < 0 || static_cast<size_t>(written) >= sizeof buffer)
            return CtvString();
        return CtvString(buffer);
    }
    CtvString formatted(result);
    // Measured in multibyte form, so that names built without snprintf obey the same limit.
    if (formatted.ToStdString().size() >= kFrameNameBuffer)
        return CtvString();
    return formatted;
}

// Replaces the first run of "*" or "#" only. "shot.####.tga" becomes "shot.%04d.tga", the run's
// length giving the padding, while "shot*.tga" becomes "shot%d.tga" however many stars there are.
CtvString CtvImageSequence::ConvertWildcards(const CtvString& wildcards)
{
    const std::u16string text = wildcards.ToStdWString();
    const size_t start = text.find_first_of(u"*#");
    if (start == std::u16string::npos)
        return wildcards;
    const char16_t mark = text[start];
    size_t end = start;
    while (end < text.size() && text[end] == mark)
        ++end;
    const std::string conversion = mark == u'#' ? "%0" + std::to_string(end - start) + "d" : "%d";
    return CtvString(text.substr(0, start) + CtvString(conversion).ToStdWString() + text.substr(end));
}

// Turns the name of one file into a wildcard name: "a0012.tga" becomes "a####.tga" and "a12.tga"
// becomes "a*.tga", both with frame 12. A name without digits comes back unchanged, with both
// frames 0.
CtvString CtvImageSequence::ParseNumberedName(const CtvString& fileName, int& firstFrame, int& lastFrame,
                                              bool scanFolder)
{
    firstFrame = 0;
    lastFrame = 0;
    const std::string text = fileName.ToStdString();
    size_t end = text.size();
    while (end > 0 && !(text[end - 1] >= '0' && text[end - 1] <= '9')) {
        // Stops at the folder separator, so that digits in a folder name are never taken for the
        // frame number.
        if (text[end - 1] == '\\' || text[end - 1] == '/')
            return fileName;
        --end;
    }
    if (end == 0)
        return fileName;
    size_t start = end;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    const std::string digits = text.substr(start, end - start);
    const bool padded = digits.size() > 1 && digits[0] == '0';
    const std::string prefix = text.substr(0, start);
    const std::string suffix = text.substr(end);
    const CtvString numbered(prefix + (padded ? std::string(digits.size(), '#') : std::string("*")) + suffix);

    const long long value = std::strtoll(digits.c_str(), nullptr, 10);
    // Starts with the file's own number as the whole range, which stands when the folder is not
    // scanned or no entry passes the tests. Numbers too large for an int are capped.
    firstFrame = lastFrame = static_cast<int>(std::min<long long>(value, INT_MAX));
    if (!scanFolder)
        return numbered;

    // The files of the folder whose digits the pattern would write for their own number.
    const std::string search = prefix + (padded ? std::string(digits.size(), '?') : std::string("*")) + suffix;
    const size_t folderEnd = prefix.find_last_of("\\/") == std::string::npos ? 0 : prefix.find_last_of("\\/") + 1;
    const std::string namePrefix = prefix.substr(folderEnd);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(search.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return numbered;
    bool any = false;
    do {
        const std::string entry = found.cFileName;
        // The system's wildcard match is looser than the pattern, for instance in letter case, so
        // each entry is compared again. Requiring a longer name also ensures at least one
        // character between prefix and suffix.
        if (entry.size() <= namePrefix.size() + suffix.size() || entry.compare(0, namePrefix.size(), namePrefix) != 0 ||
            entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string number = entry.substr(namePrefix.size(), entry.size() - namePrefix.size() - suffix.size());
        // Nine digits fit an int, which keeps atoi within range.
        if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int frame = std::atoi(number.c_str());
        // Padded names must have the same number of digits; unpadded ones must have no leading
        // zeros, so "a007.tga" does not belong to "a*.tga".
        const bool written = padded ? number.size() == digits.size() : number == std::to_string(frame);
        if (!written)
            continue;
        // The first match replaces the starting number and later ones widen the range. Gaps are
        // not reported: files 3 and 7 give 3 to 7.
        firstFrame = any ? std::min(firstFrame, frame) : frame;
        lastFrame = any ? std::max(lastFrame, frame) : frame;
        any = true;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return numbered;
}

// Looks at the content, not the extension: a RIFF file holds "RIFF" at byte 0, a 4-byte size, and
// its form type at byte 8. A file shorter than 12 bytes is no AVI file.
bool CtvImageSequence::IsAviFile(const CtvString& fileName)
{
    FILE* file = win::OpenStdioFile(fileName.ToStdString().c_str(), "rb");
    if (!file)
        return false;
    unsigned char bytes[12];
    const bool read = std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    std::fclose(file);
    return read && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "AVI", 3) == 0;
}
