// Profile (INI) files, read through the profile functions: every section and every entry.
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "win/WinProfile.h"

namespace {

// Writes the input as a profile file, asks for its section names, then for the entries of each
// section, and looks up each entry's key again as a string and as a number. Both lists arrive as
// zero-terminated names packed into one buffer of this size, which NamesIn splits.
constexpr DWORD kBufferBytes = 4096;

// The names in a list of zero-terminated names that ends in an empty one.
std::vector<std::string> NamesIn(const std::vector<char>& list, DWORD length)
{
    std::vector<std::string> names;
    // For "ab", "c" and the closing empty name, with length 5, the names start at 0 and 3, and at
    // reaches 5, which ends the loop.
    for (DWORD at = 0; at < length && list[at] != '\0';) {
        names.emplace_back(&list[at]);
        at += DWORD(names.back().size()) + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.ini");
    std::vector<char> sections(kBufferBytes);
    const DWORD length = GetPrivateProfileSectionNamesA(sections.data(), kBufferBytes, file.windows.c_str());
    fuzz::Require(length < kBufferBytes, "section names ran past the buffer");
    for (const std::string& section : NamesIn(sections, length)) {
        std::vector<char> entries(kBufferBytes);
        const DWORD entryLength = GetPrivateProfileSectionA(section.c_str(), entries.data(), kBufferBytes, file.windows.c_str());
        fuzz::Require(entryLength < kBufferBytes, "a section ran past the buffer");
        for (const std::string& entry : NamesIn(entries, entryLength)) {
            // An entry without "=" gives npos, and the whole entry then serves as the key.
            const std::string key = entry.substr(0, entry.find('='));
            char value[256];
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, file.windows.c_str());
            GetPrivateProfileIntA(section.c_str(), key.c_str(), 0, file.windows.c_str());
        }
    }
    return 0;
}
