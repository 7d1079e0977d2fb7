/*
 * Builds and searches a tree of atoms kept in one memory handle: a 12-byte container header, then
 * a root atom whose children lie inside it, each a 20-byte big-endian header followed by data or
 * by further children. An atom is named by its byte offset from the start of the handle. PathTo
 * checks such an offset by walking down from the root, and both insertion and lookup go through
 * it. Inserting moves everything behind the new atom, so offsets obtained earlier may no longer be
 * right.
 */
#include "quicktime/QTAtoms.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "quicktime/Memory.h"
#include "win/ByteOrder.h"

namespace {

constexpr int32_t kContainerHeaderSize = 12;
constexpr int32_t kAtomHeaderSize = 20;
constexpr QTAtomType kRootType = FourCharCode("sean");

// Offsets inside one atom's header.
constexpr int kSizeField = 0;
constexpr int kTypeField = 4;
constexpr int kIdField = 8;
// Sixteen bits wide, which limits a parent to 65535 children. Zero marks either a leaf or an atom
// that is still empty.
constexpr int kChildCountField = 14;

// The pointer holds only until the handle is resized, so fetch it again after SetHandleSize.
unsigned char* Bytes(QTAtomContainer container) { return reinterpret_cast<unsigned char*>(*container); }

uint32_t Read32(QTAtomContainer container, int32_t at) { return win::ReadBigEndian32(Bytes(container) + at); }
uint16_t Read16(QTAtomContainer container, int32_t at) { return win::ReadBigEndian16(Bytes(container) + at); }

// The atom's offset as the toolbox hands it out: the root is kParentAtomIsContainer.
int32_t OffsetOf(QTAtom atom) { return atom == kParentAtomIsContainer ? kContainerHeaderSize : atom; }

// The chain of atoms from the root to the atom at `target` (inclusive), walking headers only, so
// that an offset that is not an atom's start is refused.
bool PathTo(QTAtomContainer container, int32_t target, std::vector<int32_t>& path)
{
    const int32_t total = GetHandleSize(container);
    int32_t at = kContainerHeaderSize;
    int32_t end = total;
    path.clear();
    while (true) {
        if (at + kAtomHeaderSize > end)
            return false;
        const uint32_t size = Read32(container, at + kSizeField);
        if (size < kAtomHeaderSize || size > static_cast<uint32_t>(end - at))
            return false;
        path.push_back(at);
        if (at == target)
            return true;
        const int32_t atomEnd = at + static_cast<int32_t>(size);
        // A leaf ends the walk: its data is not read as headers, so an offset inside it is
        // refused. With root at 12 and children at 32 (24 bytes) and 56, target 56 gives the path
        // 12, 56, while 40 falls inside the first child and fails.
        if (target < at || target >= atomEnd || Read16(container, at + kChildCountField) == 0)
            return false;
        // Into the child that holds the target.
        int32_t child = at + kAtomHeaderSize;
        while (true) {
            if (child + kAtomHeaderSize > atomEnd)
                return false;
            const uint32_t childSize = Read32(container, child + kSizeField);
            if (childSize < kAtomHeaderSize || childSize > static_cast<uint32_t>(atomEnd - child))
                return false;
            if (target < child + static_cast<int32_t>(childSize))
                break;
            child += static_cast<int32_t>(childSize);
        }
        // From here on each size is checked against the enclosing atom, not the whole handle.
        end = atomEnd;
        at = child;
    }
}

}  // namespace

// A new container is 32 bytes: the header left zero and an empty root of 20.
OSErr QTNewAtomContainer(QTAtomContainer* atomData)
{
    if (!atomData)
        return paramErr;
    *atomData = NewHandleClear(kContainerHeaderSize + kAtomHeaderSize);
    if (!*atomData)
        return memFullErr;
    unsigned char* root = Bytes(*atomData) + kContainerHeaderSize;
    win::WriteBigEndian32(root + kSizeField, kAtomHeaderSize);
    win::WriteBigEndian32(root + kTypeField, kRootType);
    win::WriteBigEndian32(root + kIdField, 1);
    return noErr;
}

// Frees the whole tree in one go, so the offsets of its atoms become meaningless.
OSErr QTDisposeAtomContainer(QTAtomContainer atomData)
{
    if (!atomData)
        return paramErr;
    DisposeHandle(atomData);
    return noErr;
}

// Puts the atom before the index-th child of the same type, or at the parent's end when index is 0
// or has no match. A leaf of 4 bytes in a new container goes to offset 32; the handle grows from
// 32 to 56 bytes and the root's size from 20 to 44.
OSErr QTInsertChild(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType, QTAtomID id, int16_t index,
                    int32_t dataSize, const void* data, QTAtom* newAtom)
{
    if (newAtom)
        *newAtom = 0;
    std::vector<int32_t> path;
    if (!container || dataSize < 0 || (dataSize > 0 && !data) || index < 0 || id < 0 ||
        !PathTo(container, OffsetOf(parentAtom), path))
        return paramErr;
    const int32_t parent = path.back();
    const uint32_t parentSize = Read32(container, parent + kSizeField);
    const uint16_t childCount = Read16(container, parent + kChildCountField);
    if ((childCount == 0 && parentSize != kAtomHeaderSize) || childCount == UINT16_MAX)
        return paramErr;  // a leaf with data, or no room in the count
    const int64_t grownSize = int64_t{GetHandleSize(container)} + kAtomHeaderSize + dataSize;
    if (grownSize > INT32_MAX || int64_t{parentSize} + kAtomHeaderSize + dataSize > UINT32_MAX)
        return paramErr;

    // Where the child goes, and the id it gets.
    int32_t insertAt = parent + static_cast<int32_t>(parentSize);
    int sameType = 0;
    std::vector<QTAtomID> ids;
    for (int32_t child = parent + kAtomHeaderSize, i = 0; i < childCount; ++i) {
        const uint32_t childSize = Read32(container, child + kSizeField);
        if (childSize < kAtomHeaderSize)
            return paramErr;
        if (Read32(container, child + kTypeField) == atomType) {
            ids.push_back(static_cast<QTAtomID>(Read32(container, child + kIdField)));
            if (++sameType == index)
                insertAt = child;
        }
        child += static_cast<int32_t>(childSize);
    }
    // Ids need to be unique only among siblings of the same type. A given id that is in use is
    // refused.
    const auto taken = [&ids](QTAtomID candidate) { return std::find(ids.begin(), ids.end(), candidate) != ids.end(); };
    if (id != 0 && taken(id))
        return paramErr;
    // Id 0 asks for the lowest free one: with 1 and 2 in use the new atom gets 3.
    while (id == 0 || taken(id))
        ++id;

    const int32_t oldSize = GetHandleSize(container);
    SetHandleSize(container, static_cast<int32_t>(grownSize));
    if (MemError() != noErr)
        return MemError();
    // Fetched after the resize, which may have moved the block.
    unsigned char* bytes = Bytes(container);
    const int32_t added = kAtomHeaderSize + dataSize;
    std::memmove(bytes + insertAt + added, bytes + insertAt, static_cast<size_t>(oldSize - insertAt));
    unsigned char* atom = bytes + insertAt;
    std::memset(atom, 0, kAtomHeaderSize);
    win::WriteBigEndian32(atom + kSizeField, static_cast<uint32_t>(added));
    win::WriteBigEndian32(atom + kTypeField, atomType);
    win::WriteBigEndian32(atom + kIdField, static_cast<uint32_t>(id));
    if (dataSize > 0)
        std::memcpy(atom + kAtomHeaderSize, data, static_cast<size_t>(dataSize));
    // The path runs from the root to the parent, and each of these atoms encloses the new one, so
    // all must grow by its size. Their headers lie before the insertion point and were not moved.
    for (int32_t ancestor : path)
        win::WriteBigEndian32(bytes + ancestor + kSizeField, Read32(container, ancestor + kSizeField) + added);
    win::WriteBigEndian16(bytes + parent + kChildCountField, static_cast<uint16_t>(childCount + 1));
    if (newAtom)
        *newAtom = insertAt;
    return noErr;
}

// Either output may be null. On failure neither is written.
OSErr QTGetAtomTypeAndID(QTAtomContainer container, QTAtom atom, QTAtomType* atomType, QTAtomID* id)
{
    std::vector<int32_t> path;
    if (!container || !PathTo(container, OffsetOf(atom), path))
        return paramErr;
    if (atomType)
        *atomType = Read32(container, path.back() + kTypeField);
    if (id)
        *id = static_cast<QTAtomID>(Read32(container, path.back() + kIdField));
    return noErr;
}
