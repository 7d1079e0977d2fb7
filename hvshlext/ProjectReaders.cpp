// The readers of project (.hvp) and scene (.wds) files: one container of a signature text, a
// chunk directory at byte 100 (16 bytes an entry: tag, offset) and tagged chunks, mapped whole.
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "detail/ByteCursor.h"
#include "detail/ReaderSupport.h"
#include "hvshlext/HvShlExtReaders.h"
#include "win/WinGdiObjects.h"
#include "win/WinText.h"

namespace {

using hvshlext::ByteView;

// Both signatures passed in below have 15 characters, so with the closing NUL they fill these 16
// bytes.
constexpr size_t kSignatureBytes = 16;
// Where the file holds the number of directory entries, as 32 bits.
constexpr size_t kDirectoryCount = 28;
constexpr size_t kDirectory = 100;
constexpr size_t kDirectoryEntryBytes = 16;

constexpr uint32_t kPreviewChunk = 0x390001;
constexpr size_t kPreviewBytes = 28;
constexpr uint32_t kProjectDataChunk = 0x1E0000;
constexpr size_t kProjectDataBytes = 148;

// The size is compared before anything is written, because a record of another size has another
// layout.
bool RecordIsRight(const char* path, const HvProjectInfo* info)
{
    return path && info && info->size == sizeof(HvProjectInfo);
}

// Forgets the items without freeing them, so a record that still holds results has to go through
// HvShlExtFreeProjectInfo first. Once they are cleared, that function can also be called after a
// failed read: each pointer is then null or owned by the record.
void ClearItems(HvProjectInfo* info)
{
    info->text[0] = '\0';
    info->picture1 = nullptr;
    info->picture2 = nullptr;
    for (int i = 0; i < kHvProjectStrings; ++i)
        info->project[i] = info->architect[i] = info->client[i] = nullptr;
}

// The chunk's bytes up to the end of the file, or why it cannot be had.
enum class Chunk { Found, Absent, Damaged };
// `chunk` is assigned only for Found. It runs to the end of the file because a directory entry is
// read for its tag and offset, not for a length.
Chunk FindChunk(ByteView file, uint32_t tag, ByteView& chunk)
{
    bool damaged = false;
    const unsigned char* start = HvShlExtFindChunk(file.Data(), file.Size(), tag, damaged);
    if (damaged)
        return Chunk::Damaged;
    if (!start)
        return Chunk::Absent;
    const size_t offset = static_cast<size_t>(start - file.Data());
    chunk = file.Part(offset, file.Size() - offset);
    return Chunk::Found;
}

// Text and pictures of the preview chunk. False when an offset or length leaves the file.
bool ReadPreview(ByteView file, HvProjectInfo* info)
{
    ByteView chunk;
    const Chunk found = FindChunk(file, kPreviewChunk, chunk);
    // A file without this chunk is still a good file: the read succeeds and the items stay empty.
    if (found != Chunk::Found)
        return found == Chunk::Absent;
    uint32_t textOffset = 0, textBytes = 0, picture1Bytes = 0, picture2Bytes = 0;
    if (!chunk.Holds(0, kPreviewBytes))
        return false;
    chunk.Read32(0, textOffset);
    chunk.Read32(16, textBytes);
    chunk.Read32(20, picture1Bytes);
    chunk.Read32(24, picture2Bytes);
    // Offsets count from the start of the chunk. An item that was not asked for, or has length 0,
    // is skipped without checking its range.
    if ((info->flags & kHvProjectText) && textBytes) {
        if (!chunk.Holds(textOffset, textBytes))
            return false;
        const std::string_view text(reinterpret_cast<const char*>(chunk.Data() + textOffset), textBytes);
        hvshlext::CopyWindowsText(text, info->text, sizeof info->text);
    }
    // The pictures follow the text area, one after the other.
    const uint64_t picture1 = uint64_t{textOffset} + textBytes;
    // With textOffset 28, textBytes 100 and picture1Bytes 5000, the pictures start at 128 and
    // 5128. The first length counts even when that picture is not wanted. The 64-bit sums cannot
    // wrap round to a small offset that would pass Holds.
    const uint64_t picture2 = picture1 + picture1Bytes;
    if ((info->flags & kHvProjectPicture1) && picture1Bytes) {
        if (!chunk.Holds(picture1, picture1Bytes))
            return false;
        // A picture the converter refuses leaves a null handle here and does not fail the read.
        info->picture1 = HvShlExtDibToBitmap(chunk.Data() + picture1, picture1Bytes);
    }
    if ((info->flags & kHvProjectPicture2) && picture2Bytes) {
        if (!chunk.Holds(picture2, picture2Bytes))
            return false;
        info->picture2 = HvShlExtDibToBitmap(chunk.Data() + picture2, picture2Bytes);
    }
    return true;
}

// A heap copy, as UTF-8, of the Windows text at `offset` of the chunk; false when it does not end
// within the file.
bool CopyString(ByteView chunk, uint32_t offset, char*& target)
{
    std::string_view text;
    if (!chunk.ReadTerminated(offset, text))
        return false;
    // The buffer is sized from the converted text, since a character outside ASCII takes more than
    // one byte in UTF-8.
    const std::string utf8 = win::Windows1252ToUtf8(text);
    target = new (std::nothrow) char[utf8.size() + 1];
    // When memory runs out the string stays null and the read goes on.
    if (target)
        std::memcpy(target, utf8.c_str(), utf8.size() + 1);
    return true;
}

// Fills the eight 16-bit fields in the order SYSTEMTIME declares them. The results of Read16 are
// not looked at, so the caller must have checked the 16 bytes.
void ReadTime(ByteView chunk, size_t offset, SYSTEMTIME& time)
{
    WORD* fields[] = {&time.wYear, &time.wMonth, &time.wDayOfWeek, &time.wDay,
                      &time.wHour, &time.wMinute, &time.wSecond, &time.wMilliseconds};
    for (size_t i = 0; i < 8; ++i)
        chunk.Read16(offset + 2 * i, *fields[i]);
}

bool ReadProjectData(ByteView file, HvProjectInfo* info)
{
    ByteView chunk;
    const Chunk found = FindChunk(file, kProjectDataChunk, chunk);
    if (found != Chunk::Found)
        return found == Chunk::Absent;
    // This one check covers the fixed part, up to the second time, which ends at 132 + 16 = 148.
    if (!chunk.Holds(0, kProjectDataBytes))
        return false;
    ReadTime(chunk, 116, info->created);
    ReadTime(chunk, 132, info->modified);
    char** groups[] = {info->project, info->architect, info->client};
    for (size_t group = 0; group < 3; ++group) {
        for (size_t i = 0; i < kHvProjectStrings; ++i) {
            uint32_t offset = 0;
            // The groups' offset tables start at 8, 44 and 80, so string 1 of the third group has
            // its offset at 8 + 72 + 4 = 84.
            chunk.Read32(8 + 36 * group + 4 * i, offset);
            // Strings copied before a failure stay in the record, to be released by
            // HvShlExtFreeProjectInfo.
            if (!CopyString(chunk, offset, groups[group][i]))
                return false;
        }
    }
    return true;
}

// Taking the signature as an array of exactly 16 makes a literal of any other length a compile
// error. The record is cleared before the file is opened, so a file that cannot be opened or has
// the wrong signature leaves no old items behind.
int ReadContainer(const char* path, HvProjectInfo* info, const char (&signature)[kSignatureBytes], bool projectData)
{
    if (!RecordIsRight(path, info))
        return 0;
    ClearItems(info);
    hvshlext::MappedFile file;
    if (!file.Open(path))
        return 0;
    const ByteView bytes = file.View();
    // The signature with its NUL: a text that runs on is another one.
    if (!bytes.Holds(0, kSignatureBytes) || std::memcmp(bytes.Data(), signature, kSignatureBytes) != 0)
        return 0;
    // Without one of these three flags the preview chunk is not looked for, and damage in it goes
    // unnoticed.
    if ((info->flags & (kHvProjectPicture1 | kHvProjectPicture2 | kHvProjectText)) && !ReadPreview(bytes, info))
        return 0;
    if (projectData && (info->flags & kHvProjectData) && !ReadProjectData(bytes, info))
        return 0;
    return 1;
}

}  // namespace

// Null with `damaged` false means that the tag is not in the directory; null with it true means
// that the directory or the matching entry leaves the file. Of several entries with the same tag
// the first one counts.
const unsigned char* HvShlExtFindChunk(const unsigned char* file, size_t size, uint32_t tag, bool& damaged)
{
    damaged = false;
    const ByteView bytes(file, size);
    uint32_t count = 0;
    if (!file || !bytes.Read32(kDirectoryCount, count)) {
        damaged = true;
        return nullptr;
    }
    // The product is taken in 64 bits: a count of 0x10000000 times 16 would be 0 in 32 bits and
    // pass. Since the whole directory is checked here, the reads in the loop cannot fail.
    if (!bytes.Holds(kDirectory, uint64_t{count} * kDirectoryEntryBytes)) {
        damaged = true;
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Entry 2 starts at 100 + 32 = 132, with its tag there and its offset at 136.
        const uint64_t entry = kDirectory + uint64_t{i} * kDirectoryEntryBytes;
        uint32_t entryTag = 0, offset = 0;
        bytes.Read32(entry, entryTag);
        bytes.Read32(entry + 4, offset);
        if (entryTag != tag)
            continue;
        // An offset equal to the size is refused too, so a returned pointer has at least one byte
        // behind it.
        if (offset >= size) {
            damaged = true;
            return nullptr;
        }
        return file + offset;
    }
    return nullptr;
}

// The extension picks the reader, which then checks the signature. With any other extension the
// record is left as it was, not cleared.
int HvShlExtReadProjectInfo(const char* path, HvProjectInfo* info)
{
    if (!RecordIsRight(path, info))
        return 0;
    if (hvshlext::HasExtension(path, ".hvp"))
        return HvShlExtReadHvp(path, info);
    if (hvshlext::HasExtension(path, ".wds"))
        return HvShlExtReadWds(path, info);
    return 0;
}

int HvShlExtReadHvp(const char* path, HvProjectInfo* info)
{
    return ReadContainer(path, info, "Halvo - Projekt", true);
}

// Scenes are read without the project data, so kHvProjectData has no effect here and the strings
// stay null.
int HvShlExtReadWds(const char* path, HvProjectInfo* info)
{
    return ReadContainer(path, info, "3D-Marrowvintal", false);
}

// Works on partly filled records as well. The pointers are set to null afterwards, so a second
// call finds nothing to free.
void HvShlExtFreeProjectInfo(HvProjectInfo* info)
{
    if (!info || info->size != sizeof(HvProjectInfo))
        return;
    if (info->picture1)
        DeleteObject(info->picture1);
    if (info->picture2)
        DeleteObject(info->picture2);
    info->picture1 = info->picture2 = nullptr;
    for (char** group : {info->project, info->architect, info->client}) {
        for (int i = 0; i < kHvProjectStrings; ++i) {
            // Matches the array new in CopyString; null entries are allowed.
            delete[] group[i];
            group[i] = nullptr;
        }
    }
}
