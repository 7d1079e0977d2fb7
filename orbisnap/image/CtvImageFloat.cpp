/*
 * Keeps a float grey image in two zlib-based storage forms and exports it as an 8-bit PGM. Saving
 * builds the whole form in a byte vector first and only then hands it to the file. Loading goes
 * through a reader callback, so the same parsing serves a FILE, a CFile or a CArchive. Each loader
 * reads a fixed header, checks its lengths against each other, reads the compressed blocks, and
 * only then releases the old pixels and creates the new image. The compressed form restores the
 * pixel buffer directly, while the packed form converts each sample to two bytes and back.
 */
#include "CtvImageFloat.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "CtvPNMSaver.h"
#include "core/CtvString.h"
#include "detail/PixelTraits.h"
#include "mfc/CArchive.h"
#include "mfc/CArchiveException.h"
#include "mfc/CFile.h"
#include "mfc/CFileException.h"
#include "win/ByteOrder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Deflate never turns one byte into more than 1032, so a stored length beyond that is a lie that
// must not size an allocation.
constexpr uint64_t kMostInflation = 1032;
constexpr size_t kReadChunk = size_t{1} << 20;

// The added 1 leaves room for tiny streams: 10 compressed bytes may claim at most 11 x 1032 =
// 11352 raw bytes. Both arguments come from non-negative 32-bit fields, so the product cannot
// overflow 64 bits.
bool CanInflateTo(uint64_t compressed, uint64_t raw) { return raw <= (compressed + 1) * kMostInflation; }

// `length` bytes, read in chunks so that the buffer grows only with data that is really there.
bool ReadBlock(const std::function<bool(void*, size_t)>& read, size_t length, Bytes& block)
{
    block.clear();
    // A length of 2.5 MiB is read as 1 MiB, 1 MiB and 0.5 MiB. A length of 0 skips the loop and
    // succeeds with an empty block.
    while (block.size() < length) {
        const size_t chunk = std::min(kReadChunk, length - block.size());
        const size_t at = block.size();
        block.resize(at + chunk);
        if (!read(block.data() + at, chunk))
            return false;
    }
    return true;
}

// zlib at `level` into a buffer of (length + 12) x 1.1 bytes, or zlib's own bound when larger.
bool Compress(const unsigned char* data, size_t length, int level, Bytes& out)
{
    const auto size = std::max<uLong>(static_cast<uLong>((length + 12) * 1.1), compressBound(static_cast<uLong>(length)));
    out.resize(size);
    // compress2 takes the room available through outLength and leaves the bytes actually used in
    // it, which is why the buffer is cut to that size afterwards. An invalid level also ends here
    // as a false result.
    uLongf outLength = size;
    if (compress2(out.data(), &outLength, data, static_cast<uLong>(length), level) != Z_OK)
        return false;
    out.resize(outLength);
    return true;
}

// The caller must provide room for length bytes at out. Success needs exactly that many: a stream
// that ends early is caught by the length comparison, and one that holds more makes uncompress
// fail for lack of room.
bool Inflate(const Bytes& compressed, unsigned char* out, size_t length)
{
    uLongf outLength = static_cast<uLongf>(length);
    return uncompress(out, &outLength, compressed.data(), static_cast<uLong>(compressed.size())) == Z_OK &&
           outLength == length;
}

void AppendWord(Bytes& out, uint32_t value)
{
    unsigned char word[4];
    win::WriteLittleEndian32(word, value);
    out.insert(out.end(), word, word + 4);
}

// The index counts words, not bytes, so index 2 reads bytes 8 to 11. The result is signed on
// purpose: a stored value of 2^31 or more comes out negative, and the loaders' checks for negative
// fields then reject it.
int32_t WordAt(const unsigned char* bytes, int index)
{
    return static_cast<int32_t>(win::ReadLittleEndian32(bytes + 4 * index));
}

// The reader keeps only the pointer, so the file must stay open for as long as the reader is used.
// Each call moves the file position, and a failed load does not move it back.
std::function<bool(void*, size_t)> ReaderOf(FILE* file)
{
    return [file](void* buffer, size_t bytes) { return std::fread(buffer, 1, bytes, file) == bytes; };
}

// A CFile reads fewer bytes than asked only at its end.
std::function<bool(void*, size_t)> ReaderOf(CFile* file)
{
    // The cast to UINT loses nothing, because the requests are either a small header or a chunk of
    // at most kReadChunk bytes.
    return [file](void* buffer, size_t bytes) { return file->Read(buffer, static_cast<UINT>(bytes)) == bytes; };
}

bool WriteAll(FILE* file, const Bytes& bytes)
{
    return file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// The largest magnitude whose integer part fits one byte and whose hundredths stay below 100. A
// sample of 300 is stored as 255 and 99 and reads back as about 255.99.
constexpr float kLargestPacked = 255.99f;

// Truncates toward zero on both sides: 3.257 gives 3 and 25, and -3.25 gives 3 and 128 + 25 = 153.
// UnpackSample is the inverse, so the two must change together.
void PackSample(float v, unsigned char& integer, unsigned char& hundredths)
{
    // Only a NaN differs from itself. It has to go before the clamp, which would let it through to
    // an integer conversion with no defined result.
    if (!(v == v))
        v = 0;
    v = std::clamp(v, -kLargestPacked, kLargestPacked);
    if (v >= 0) {
        const int whole = static_cast<int>(v);
        integer = static_cast<unsigned char>(whole);
        // The cap is needed because a fraction just below 1, multiplied by 100 in float, can round
        // up to 100. On the negative side the same rounding could give 228, hence the cap of 227
        // there.
        hundredths = static_cast<unsigned char>(std::min(static_cast<int>((v - whole) * 100), 99));
    } else {
        const int whole = static_cast<int>(-v);
        integer = static_cast<unsigned char>(whole);
        // 128 plus the hundredths: bit 7 marks the sign.
        hundredths = static_cast<unsigned char>(std::min(static_cast<int>(128 - (whole + v) * 100), 227));
    }
}

// The sign is taken from the second byte alone, so a negative sample with no integer part
// survives: -0.5 is packed as 0 and 178, and comes back as -0 - 50 x 0.01 = -0.5.
float UnpackSample(unsigned char integer, unsigned char hundredths)
{
    if (hundredths >= 128)
        return static_cast<float>(-integer - (hundredths - 128) * 0.01);
    return static_cast<float>(integer + hundredths * 0.01);
}

}  // namespace

CtvImageFloat::CtvImageFloat(int width, int height, bool clear, CtvPoolHeap* pool) : Base(width, height, clear, pool)
{
}

CtvImageFloat::CtvImageFloat(const Base& source, CtvPoolHeap* pool) : Base(source, pool) {}

CtvImageFloat::CtvImageFloat(const Base& source, int x, int y, int width, int height, CtvPoolHeap* pool)
    : Base(source, x, y, width, height, pool)
{
}

CtvImageFloat::CtvImageFloat(int width, int height, size_t rowBytes, void* pixels)
    : Base(width, height, rowBytes, pixels)
{
}

CtvImageFloat::~CtvImageFloat() = default;

void CtvImageFloat::Fill(float value)
{
    // Works row by row through Row, so only the width samples of each row are set and any row
    // padding keeps its bytes.
    for (int r = 0; r < height; ++r)
        std::fill_n(Row(r), width, CtvGrayT<float>(value));
}

// ---- compressed form ----

namespace {

// The pixel buffer as a float image made by its constructor holds it: rows bottom-up at the
// standard stride, padding zeroed. An image over caller memory is laid out that way first.
const unsigned char* StandardBuffer(const CtvImageFloat& image, size_t stride, Bytes& staging)
{
    const int height = image.GetHeight();
    // The buffer can be used as it stands only if the stride matches, the last row starts at the
    // lowest address and the first row lies height - 1 strides above it. The result then points
    // into the image, otherwise into staging, so both must outlive its use.
    const bool standard = image.GetRowBytes() == stride && image.Rows() && height > 0 &&
                          reinterpret_cast<unsigned char*>(image.Row(height - 1)) == image.GetBits() &&
                          reinterpret_cast<unsigned char*>(image.Row(0)) ==
                              static_cast<unsigned char*>(image.GetBits()) + (height - 1) * stride;
    if (standard || height == 0)
        return static_cast<const unsigned char*>(image.GetBits());
    staging.assign(stride * height, 0);
    // Copying the smaller of the two strides keeps memcpy inside both the source row and the
    // staging row. Row r lands at height - 1 - r: with 3 rows, row 0 starts at offset 2 x stride.
    const size_t common = std::min(stride, image.GetRowBytes());
    for (int r = 0; r < height; ++r)
        std::memcpy(staging.data() + (height - 1 - r) * stride, image.Row(r), common);
    return staging.data();
}

// The compressed form's length fields and data; false when it cannot be made or stored.
bool CompressedForm(const CtvImageFloat& image, int level, Bytes& lengthsAndData)
{
    size_t stride = 0;
    PixelTraits<CtvGrayT<float>>::RowBytes(static_cast<size_t>(image.GetWidth()), stride);
    const size_t raw = stride * static_cast<size_t>(image.GetHeight());
    // The length fields are read back as signed 32-bit numbers, so anything larger could not be
    // loaded again.
    if (raw > INT32_MAX)
        return false;
    Bytes staging;
    const unsigned char* buffer = StandardBuffer(image, stride, staging);
    Bytes compressed;
    if (!Compress(buffer, raw, level, compressed) || compressed.size() > INT32_MAX)
        return false;
    lengthsAndData.clear();
    AppendWord(lengthsAndData, static_cast<uint32_t>(raw));
    AppendWord(lengthsAndData, static_cast<uint32_t>(compressed.size()));
    lengthsAndData.insert(lengthsAndData.end(), compressed.begin(), compressed.end());
    return true;
}

}  // namespace

bool CtvImageFloat::SaveCompressed(FILE* file, int level) const
{
    Bytes form;
    AppendWord(form, static_cast<uint32_t>(width));
    AppendWord(form, static_cast<uint32_t>(height));
    Bytes rest;
    // Compression finishes before the first byte is written, so a failure here leaves the file
    // untouched.
    if (!CompressedForm(*this, level, rest))
        return false;
    form.insert(form.end(), rest.begin(), rest.end());
    return WriteAll(file, form);
}

bool CtvImageFloat::LoadCompressed(FILE* file)
{
    return file && LoadCompressedFrom(ReaderOf(file));
}

bool CtvImageFloat::LoadCompressedFrom(const ReadBytes& read)
{
    unsigned char head[16];
    if (!read(head, sizeof head))
        return false;
    const int32_t w = WordAt(head, 0);
    const int32_t h = WordAt(head, 1);
    const int32_t raw = WordAt(head, 2);
    const int32_t compressedLength = WordAt(head, 3);
    if (w < 0 || h < 0 || raw < 0 || compressedLength < 0)
        return false;
    size_t stride = 0;
    PixelTraits<CtvGrayT<float>>::RowBytes(static_cast<size_t>(w), stride);
    // The stride is worked out again from the width, so the stored raw length must match the row
    // layout used here, padding included. An image with no pixels expects 0 bytes.
    const size_t expected = w > 0 && h > 0 ? stride * static_cast<size_t>(h) : 0;
    if (expected != static_cast<size_t>(raw) || !CanInflateTo(static_cast<uint64_t>(compressedLength), expected))
        return false;
    Bytes compressed;
    if (!ReadBlock(read, static_cast<size_t>(compressedLength), compressed))
        return false;
    // The failures above leave the old image intact; from here on its pixels are gone. Inflate
    // writes straight into the new buffer, which works because StandardBuffer saved the rows in
    // the layout that Create gives.
    Release();
    Create(w, h, true, nullptr);
    return Inflate(compressed, pixels, expected);
}

void CtvImageFloat::SerializeCompressed(CArchive& archive)
{
    if (archive.IsStoring()) {
        // Width and height go through the archive's own operators but are loaded as raw words by
        // LoadCompressedFrom, so they must be stored as four little-endian bytes each.
        archive << width << height;
        Bytes rest;
        if (!CompressedForm(*this, Z_DEFAULT_COMPRESSION, rest)) {
            archive << int32_t{0} << int32_t{0};
            return;
        }
        archive.Write(rest.data(), static_cast<UINT>(rest.size()));
        return;
    }
    // A short read throws from inside the reader instead of returning false. The end of the file
    // is thus reported as endOfFile, and a false result is left to mean bad contents.
    const bool loaded = LoadCompressedFrom([&archive](void* buffer, size_t bytes) {
        if (archive.Read(buffer, static_cast<UINT>(bytes)) != bytes)
            throw new CArchiveException(CArchiveException::endOfFile);
        return true;
    });
    if (!loaded)
        throw new CArchiveException(CArchiveException::genericException);
}

// ---- packed form ----

namespace {

bool PackedForm(const CtvImageFloat& image, int level, Bytes& form)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // Widening before the multiplication keeps a large width times height from overflowing int
    // before the limit is tested.
    const int64_t planeLength = int64_t{width} * height;
    if (planeLength > INT32_MAX)
        return false;
    Bytes integers(static_cast<size_t>(planeLength));
    Bytes hundredths(static_cast<size_t>(planeLength));
    // The position runs on across rows without a gap, so the planes hold no row padding, unlike
    // the compressed form.
    size_t at = 0;
    for (int r = 0; r < height; ++r) {
        const CtvGrayT<float>* row = image.Row(r);
        for (int x = 0; x < width; ++x, ++at)
            PackSample(row[x].value, integers[at], hundredths[at]);
    }
    Bytes first;
    Bytes second;
    if (!Compress(integers.data(), integers.size(), level, first) ||
        !Compress(hundredths.data(), hundredths.size(), level, second) || first.size() > INT32_MAX ||
        second.size() > INT32_MAX)
        return false;
    form.clear();
    AppendWord(form, static_cast<uint32_t>(width));
    AppendWord(form, static_cast<uint32_t>(height));
    AppendWord(form, static_cast<uint32_t>(planeLength));
    AppendWord(form, static_cast<uint32_t>(first.size()));
    AppendWord(form, static_cast<uint32_t>(second.size()));
    form.insert(form.end(), first.begin(), first.end());
    form.insert(form.end(), second.begin(), second.end());
    return true;
}

}  // namespace

bool CtvImageFloat::SavePacked(FILE* file, int level) const
{
    Bytes form;
    return PackedForm(*this, level, form) && WriteAll(file, form);
}

bool CtvImageFloat::SavePacked(CFile* file, int level) const
{
    Bytes form;
    if (!file || !PackedForm(*this, level, form))
        return false;
    try {
        // Written in pieces of at most 1 MiB. If a later piece throws, those already written stay
        // in the file.
        for (size_t at = 0; at < form.size(); at += kReadChunk)
            file->Write(form.data() + at, static_cast<UINT>(std::min(kReadChunk, form.size() - at)));
    } catch (CFileException* e) {
        // MFC throws exceptions as heap pointers, so the handler that ends one must delete it.
        e->Delete();
        return false;
    }
    return true;
}

bool CtvImageFloat::LoadPacked(FILE* file)
{
    return file && LoadPackedFrom(ReaderOf(file));
}

bool CtvImageFloat::LoadPacked(CFile* file)
{
    if (!file)
        return false;
    // The file is read only before LoadPackedFrom releases the old image, so a CFileException
    // leaves the image as it was.
    try {
        return LoadPackedFrom(ReaderOf(file));
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
}

bool CtvImageFloat::LoadPackedFrom(const ReadBytes& read)
{
    unsigned char head[20];
    if (!read(head, sizeof head))
        return false;
    const int32_t w = WordAt(head, 0);
    const int32_t h = WordAt(head, 1);
    const int32_t planeLength = WordAt(head, 2);
    const int32_t firstLength = WordAt(head, 3);
    const int32_t secondLength = WordAt(head, 4);
    if (w < 0 || h < 0 || planeLength < 0 || firstLength < 0 || secondLength < 0 ||
        int64_t{w} * h != planeLength || !CanInflateTo(static_cast<uint64_t>(firstLength), static_cast<uint64_t>(planeLength)) ||
        !CanInflateTo(static_cast<uint64_t>(secondLength), static_cast<uint64_t>(planeLength)))
        return false;
    Bytes first;
    Bytes second;
    if (!ReadBlock(read, static_cast<size_t>(firstLength), first) ||
        !ReadBlock(read, static_cast<size_t>(secondLength), second))
        return false;
    Bytes integers(static_cast<size_t>(planeLength));
    Bytes hundredths(static_cast<size_t>(planeLength));
    if (!Inflate(first, integers.data(), integers.size()) || !Inflate(second, hundredths.data(), hundredths.size()))
        return false;
    // Both planes are already inflated, so corrupt data cannot cost the caller the old image.
    // Create need not clear the pixels, because the loop below sets every sample.
    Release();
    Create(w, h, false, nullptr);
    size_t at = 0;
    for (int r = 0; r < height; ++r) {
        CtvGrayT<float>* row = Row(r);
        for (int x = 0; x < width; ++x, ++at)
            row[x].value = UnpackSample(integers[at], hundredths[at]);
    }
    return true;
}

// ---- PGM ----

void CtvImageFloat::WritePGM(const CtvString& fileName) const
{
    if (width == 0 || height == 0)
        return;
    float smallest = Row(0)[0].value;
    float largest = smallest;
    for (int r = 0; r < height; ++r) {
        const CtvGrayT<float>* row = Row(r);
        for (int x = 0; x < width; ++x) {
            smallest = std::min(smallest, row[x].value);
            largest = std::max(largest, row[x].value);
        }
    }
    // With equal samples the range would be 0. Taking 0 as the lower end makes a constant image of
    // 5 come out as 255 throughout, while an image of zeros keeps a range of 0 and stays at the
    // cleared value.
    if (smallest == largest)
        smallest = 0;
    CtvImageT<CtvGrayT<unsigned char>> grey(width, height, true);
    const float range = largest - smallest;
    if (range != 0) {
        for (int r = 0; r < height; ++r) {
            const CtvGrayT<float>* in = Row(r);
            CtvGrayT<unsigned char>* out = grey.Row(r);
            for (int x = 0; x < width; ++x) {
                // With samples from -1 to 3, a sample of 1 gives 2 / 4 x 255 = 127.5, stored as
                // 127. The comparisons below also settle a NaN, which fails both and becomes 0.
                const float scaled = (in[x].value - smallest) / range * 255;
                out[x].value = scaled >= 255 ? 255 : scaled >= 0 ? static_cast<unsigned char>(scaled) : 0;
            }
        }
    }
    CtvPNMSaver().Save(&grey, fileName);
}
