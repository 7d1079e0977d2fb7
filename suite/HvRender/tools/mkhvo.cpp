// mkhvo: writes sample object files for fixtures.
//
//   mkhvo box <file> [--size X Y Z] [options]
//   mkhvo quad <file> --texture NAME [options]
// --size: the box's extents in metres, each above zero: X the width, Y the depth, Z the height
// (default 1 1 1). Options: --name TEXT (at most 98 characters), --thumbnail (a picture of the
// object seen from the side and from above), --texts "maker|order|price|description" (chunk 1001),
// --lmo (the "LMO" signature). The file is a POSIX path, replaced atomically. Names and texts are
// stored in Windows-1252, as the programs that read object files take them; a character that code
// page lacks is refused. Every refusal says why.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HvRender/SampleObjects.h"
#include "win/WinText.h"

namespace {

constexpr char kSizes[] = "--size takes three lengths in metres above zero: X the width, Y the depth, Z the height";

int Usage()
{
    std::fprintf(stderr,
                 "usage: mkhvo box <file> [--size X Y Z] [options]\n"
                 "       mkhvo quad <file> --texture NAME [options]\n"
                 "%s (default 1 1 1)\n"
                 "options: --name TEXT (at most %zu characters)  --thumbnail\n"
                 "         --texts \"maker|order|price|description\"  --lmo\n",
                 kSizes, hvrender::kLongestObjectName);
    return 2;
}

// A refusal with its reason.
int Refuse(const std::string& reason)
{
    std::fprintf(stderr, "mkhvo: %s\n", reason.c_str());
    return 1;
}

std::vector<std::string> SplitTexts(const std::string& joined)
{
    std::vector<std::string> texts;
    size_t start = 0;
    for (;;) {
        const size_t bar = joined.find('|', start);
        texts.push_back(joined.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return texts;
        start = bar + 1;
    }
}

// The text as the file holds it; false when it has a character Windows-1252 cannot hold (or is no
// UTF-8 at all).
bool ToWindowsText(const std::string& utf8, std::string& windows)
{
    windows = win::Utf8ToWindows1252(utf8);
    return win::Windows1252ToUtf8(windows) == utf8;
}

// A length above zero; infinity and NaN are none.
bool ReadLength(const char* text, float& value)
{
    char* end = nullptr;
    value = std::strtof(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && value > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string kind = argv[1], path = argv[2];
    float size[3] = {1, 1, 1};
    std::string name, texture, texts;
    bool thumbnail = false, lmo = false, haveTexts = false;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--size") {
            if (i + 3 >= argc)
                return Refuse(std::string(kSizes) + "; " + std::to_string(argc - 1 - i) + " given");
            for (float& s : size) {
                const char* text = argv[++i];
                if (!ReadLength(text, s))
                    return Refuse(std::string(kSizes) + "; \"" + text + "\" is none");
            }
        } else if (option == "--name" && i + 1 < argc) {
            name = argv[++i];
        } else if (option == "--texture" && i + 1 < argc) {
            texture = argv[++i];
        } else if (option == "--texts" && i + 1 < argc) {
            texts = argv[++i];
            haveTexts = true;
        } else if (option == "--thumbnail") {
            thumbnail = true;
        } else if (option == "--lmo") {
            lmo = true;
        } else {
            return Usage();
        }
    }
    hvrender::ObjectFileContent content;
    if (kind == "box")
        content = hvrender::SampleBox(size[0], size[1], size[2]);
    else if (kind == "quad" && !texture.empty())
        content = hvrender::SampleTexturedQuad(texture);
    else
        return Usage();
    std::vector<std::string> windowsTexts;
    for (const std::string& text : haveTexts ? SplitTexts(texts) : std::vector<std::string>{}) {
        windowsTexts.emplace_back();
        if (!ToWindowsText(text, windowsTexts.back()))
            return Refuse("the text \"" + text + "\" has characters Windows-1252 cannot hold");
    }
    if (!ToWindowsText(name, content.name))
        return Refuse("the name \"" + name + "\" has characters Windows-1252 cannot hold");
    // One byte a character in Windows-1252: the length the file's name field counts.
    if (content.name.size() > hvrender::kLongestObjectName)
        return Refuse("the name has " + std::to_string(content.name.size()) +
                      " characters; an object file holds at most " + std::to_string(hvrender::kLongestObjectName));
    content.lmo = lmo;
    if (thumbnail)
        content.thumbnail = hvrender::ObjectThumbnail(content, kind == "box" ? 0x4080C0 : 0xC08040);
    if (haveTexts)
        hvrender::SetArticleTexts(content, windowsTexts);
    errno = 0;
    if (!hvrender::WriteObjectFile(path, content)) {
        const int failure = errno;
        return Refuse("cannot write " + path + (failure ? std::string(": ") + std::strerror(failure) : std::string()));
    }
    return 0;
}
