/*
 * Reads an object file's directory through the rendering library, then fetches the article texts
 * directly from the file at the offset the directory gives. Texts splits those bytes, so Read has
 * to come first.
 */
#include "hvexpldb/ObjectFileRecord.h"

#include <fstream>

#include "win/ByteOrder.h"
#include "win/WinPath.h"

namespace {
constexpr size_t kLongestName = 256;
}

bool ObjectFileRecord::Read(const std::string& windowsPath)
{
    *this = ObjectFileRecord();
    path = windowsPath;
    char text[kLongestName + 1] = "";
    int32_t count = 0;
    lmchunkentry* list = nullptr;
    if (!LMOGetChunksInfo(windowsPath.c_str(), text, information, &count, &list))
        return false;
    text[kLongestName] = '\0';
    name = text;
    // Copied before the library's list is freed; a negative count gives no entries.
    chunks.assign(list, list + (count > 0 ? count : 0));
    LMOFreeGotChunkList(&list);
    read = true;

    std::string posix;
    // The texts are optional: from here on a failure to get them still returns true.
    if (!win::ToPosixPath(windowsPath, posix))
        return true;
    for (const lmchunkentry& chunk : chunks) {
        if (chunk.id != kLmChunkArticleTexts)
            continue;
        std::ifstream file(posix, std::ios::binary);
        std::string bytes(chunk.length, '\0');
        if (!file.seekg(chunk.offset) || !file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            articleTexts.clear();
            break;
        }
        // The loop goes on, so of several such chunks the last one read stays.
        articleTexts = std::move(bytes);
    }
    return true;
}

uint32_t ObjectFileRecord::PictureOffset() const { return win::ReadLittleEndian32(information + 12); }

// The bytes A, NUL, B, NUL, NUL, C give A and B; a last text without NUL runs to the end.
std::vector<std::string> ObjectFileRecord::Texts() const
{
    std::vector<std::string> texts;
    size_t at = 0;
    while (at < articleTexts.size()) {
        const size_t end = articleTexts.find('\0', at);
        std::string text = articleTexts.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (text.empty())
            break;
        texts.push_back(std::move(text));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return texts;
}
