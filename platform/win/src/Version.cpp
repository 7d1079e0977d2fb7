// Version resources: the block GetFileVersionInfoA copies out, and VerQueryValueA's walk of it.
//
// The block holds the resource as stored (UTF-16 keys and texts, nodes on 4-byte boundaries),
// followed by the UTF-8 form of every text value in the order they are met, so that a text can be
// handed out as a pointer into the caller's block.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win/ByteOrder.h"
#include "win/WinError.h"
#include "win/WinFile.h"
#include "win/WinModule.h"
#include "win/WinPath.h"
#include "win/WinResource.h"
#include "win/WinText.h"
#include "win/WinVersion.h"

namespace {

constexpr size_t kHeader = 8;  // block size (32 bits) and resource size, before the resource

// One decoded node. Its offsets count from the start of the resource, not from the node, because
// the 4-byte boundaries are measured from there.
struct Node {
    size_t start = 0;
    size_t length = 0;  // the whole node, children included
    size_t valueLength = 0;  // bytes
    bool text = false;
    std::string key;
    size_t value = 0;  // offset of the value
    size_t children = 0;  // offset of the first child
};

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
size_t AlignUp(size_t offset) { return (offset + 3) & ~size_t{3}; }

// Decodes the node at an offset: three 16-bit words (length, value length, type), a
// zero-terminated UTF-16 key, then the aligned value and the aligned children. False means that
// some part would lie outside the node or the resource; the node may be half filled by then.
bool ReadNode(const unsigned char* data, size_t size, size_t at, Node& node)
{
    if (at + 6 > size)
        return false;
    node.start = at;
    node.length = win::ReadLittleEndian16(data + at);
    const size_t valueUnits = win::ReadLittleEndian16(data + at + 2);
    node.text = win::ReadLittleEndian16(data + at + 4) == 1;
    // Text values give their length in UTF-16 units, binary ones in bytes; from here on it is
    // bytes.
    node.valueLength = node.text ? valueUnits * 2 : valueUnits;
    // The minimum of 6 also keeps the sibling loops below moving, since they step on by this
    // length.
    if (node.length < 6 || at + node.length > size)
        return false;
    std::u16string key;
    size_t p = at + 6;
    for (;; p += 2) {
        if (p + 2 > at + node.length)
            return false;
        const char16_t c = win::ReadLittleEndian16(data + p);
        if (!c)
            break;
        key.push_back(c);
    }
    node.key = win::Utf16ToUtf8(key);
    // p stands on the key's zero. A 15-letter key at offset 0 has its zero at 36, so the value
    // starts at AlignUp(38), which is 40.
    node.value = AlignUp(p + 2);
    // Without a value the aligned offset may lie past the end of a node that stops right after its
    // key, so the bound counts only when there is a value.
    if (node.value + node.valueLength > at + node.length && node.valueLength)
        return false;
    node.children = AlignUp(node.value + node.valueLength);
    return true;
}

// Compares the mapped path with the running program's own and gives the null module's handle on a
// match; other names go to GetModuleHandleA. readlink writes no final zero, hence the string built
// from n.
HMODULE ModuleOfFile(LPCSTR fileName)
{
    if (!fileName)
        return nullptr;
    char programPath[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", programPath, sizeof programPath - 1);
    std::string posix;
    if (n > 0 && win::ToPosixPath(fileName, posix) && posix == std::string(programPath, static_cast<size_t>(n)))
        return GetModuleHandleA(nullptr);
    return GetModuleHandleA(fileName);
}

// Looks up version resource 1 in the file's module. A missing module and a missing resource set
// different last errors.
bool ResourceOf(LPCSTR fileName, const unsigned char*& data, DWORD& size)
{
    HMODULE module = ModuleOfFile(fileName);
    if (!module) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // The program itself is the null module of the resource functions.
    HMODULE resources = module == GetModuleHandleA(nullptr) ? nullptr : module;
    HRSRC found = FindResourceA(resources, MAKEINTRESOURCEA(1), RT_VERSION);
    if (!found) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return false;
    }
    data = static_cast<const unsigned char*>(LockResource(LoadResource(resources, found)));
    size = SizeofResource(resources, found);
    return data != nullptr;
}

// The UTF-8 texts, in the order of a depth-first walk.
void CollectTexts(const unsigned char* data, size_t size, size_t at, std::vector<std::string>& texts)
{
    Node node;
    if (!ReadNode(data, size, at, node))
        return;
    // A text node adds an entry even when its value is empty. FindPath counts by the same rule,
    // and the two must stay alike, or VerQueryValueA would hand out a neighbour's text.
    if (node.text) {
        std::u16string text;
        for (size_t p = node.value; p + 2 <= node.value + node.valueLength; p += 2) {
            const char16_t c = win::ReadLittleEndian16(data + p);
            if (!c)
                break;
            text.push_back(c);
        }
        texts.push_back(win::Utf16ToUtf8(text));
    }
    // The child is decoded here for its length and again inside the call. A damaged child ends the
    // walk of its siblings but keeps the texts found so far.
    for (size_t child = node.children; child < node.start + node.length;) {
        Node c;
        if (!ReadNode(data, size, child, c))
            break;
        CollectTexts(data, size, child, texts);
        child = AlignUp(child + c.length);
    }
}

// Finds the node of a path below `at`; counts the text values met before it on the way.
bool FindPath(const unsigned char* data, size_t size, size_t at, const std::vector<std::string>& path, size_t depth,
              Node& found, size_t& textsBefore)
{
    Node node;
    if (!ReadNode(data, size, at, node))
        return false;
    // All names of the path are used up, so this node is the answer; an empty path gives the root.
    // Its own text is not counted, which makes textsBefore its index in the list.
    if (depth == path.size()) {
        found = node;
        return true;
    }
    // A node's own text comes before those of its children in the depth-first order.
    if (node.text)
        ++textsBefore;
    for (size_t child = node.children; child < node.start + node.length;) {
        Node c;
        if (!ReadNode(data, size, child, c))
            return false;
        // The first key that matches, without regard to case, is followed for good; later siblings
        // with the same key are not tried.
        if (win::FoldCase(c.key) == win::FoldCase(path[depth]))
            return FindPath(data, size, child, path, depth + 1, found, textsBefore);
        // A skipped sibling still has its texts in the block, so its whole subtree is counted.
        std::vector<std::string> skipped;
        CollectTexts(data, size, child, skipped);
        textsBefore += skipped.size();
        child = AlignUp(child + c.length);
    }
    return false;
}

}  // namespace

// Gives an upper bound without walking the nodes: a resource of 100 bytes asks for 8 + 100 + 200 +
// 16 = 324. Zero means failure, and the handle is set to 0 either way.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    const unsigned char* data = nullptr;
    DWORD size = 0;
    if (!ResourceOf(fileName, data, size))
        return 0;
    // Room for the UTF-8 texts: at most 3 bytes for every 2 of UTF-16, and their terminators.
    return static_cast<DWORD>(kHeader + size + size * 2 + 16);
}

// Adds up the exact size first and writes nothing when the buffer is too small.
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD length, LPVOID out)
{
    const unsigned char* data = nullptr;
    DWORD size = 0;
    if (!out || !ResourceOf(fileName, data, size))
        return FALSE;
    std::vector<std::string> texts;
    CollectTexts(data, size, 0, texts);
    size_t needed = kHeader + size;
    for (const std::string& t : texts)
        needed += t.size() + 1;
    if (needed > length) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* block = static_cast<unsigned char*>(out);
    // This is the size in use, not the buffer's length; VerQueryValueA takes it as the end of the
    // texts.
    win::WriteLittleEndian32(block, static_cast<uint32_t>(needed));
    win::WriteLittleEndian32(block + 4, size);
    std::memcpy(block + kHeader, data, size);
    size_t at = kHeader + size;
    for (const std::string& t : texts) {
        std::memcpy(block + at, t.c_str(), t.size() + 1);
        at += t.size() + 1;
    }
    return TRUE;
}

// Finds a value by its path and returns a pointer into the caller's block, which must therefore
// outlive the result. A node without a value counts as not found.
BOOL VerQueryValueA(LPCVOID blockIn, LPCSTR subBlock, LPVOID* buffer, UINT* length)
{
    if (!blockIn || !subBlock || !buffer)
        return FALSE;
    const auto* block = static_cast<const unsigned char*>(blockIn);
    const size_t total = win::ReadLittleEndian32(block);
    const size_t size = win::ReadLittleEndian32(block + 4);
    if (total < kHeader + size)
        return FALSE;
    const unsigned char* data = block + kHeader;
    // Empty parts are dropped, so "\A\B" and "A\B" both give two names, and "\" gives none, which
    // means the root.
    std::vector<std::string> path;
    std::string part;
    for (const char* p = subBlock;; ++p) {
        if (*p == '\\' || *p == '\0') {
            if (!part.empty())
                path.push_back(part);
            part.clear();
            if (!*p)
                break;
        } else {
            part.push_back(*p);
        }
    }
    Node node;
    size_t textsBefore = 0;
    if (!FindPath(data, size, 0, path, 0, node, textsBefore) || !node.valueLength)
        return FALSE;
    if (!node.text) {
        *buffer = const_cast<unsigned char*>(data + node.value);
        if (length)
            *length = static_cast<UINT>(node.valueLength);
        return TRUE;
    }
    const char* text = reinterpret_cast<const char*>(block + kHeader + size);
    const char* end = reinterpret_cast<const char*>(block + total);
    // Steps over the texts before the wanted one: with textsBefore at 2, two strings and their
    // zeros are passed.
    for (size_t i = 0; i < textsBefore && text < end; ++i)
        text += std::strlen(text) + 1;
    if (text >= end)
        return FALSE;
    *buffer = const_cast<char*>(text);
    // The length counts UTF-16 units with the zero, not bytes: "é" gives 2, though it takes 3
    // bytes here.
    if (length)
        *length = static_cast<UINT>(win::Utf8ToUtf16(text).size() + 1);
    return TRUE;
}
