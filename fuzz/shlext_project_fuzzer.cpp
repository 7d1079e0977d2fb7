// The shell extension's project (.hvp) and scene (.wds) readers with every item asked for, and
// the chunk look-up on the bytes themselves.
#include <cstring>

#include "FuzzInput.h"
#include "ShellExtensionChecks.h"
#include "hvshlext/HvShlExtReaders.h"

// Reads the same bytes as both file kinds, checking texts, pictures and string groups before
// freeing them, then looks up two chunk tags in the raw input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* name : {"input.hvp", "input.wds"}) {
        const fuzz::InputFile file = fuzz::WriteInput(data, size, name);
        HvProjectInfo info;
        std::memset(&info, 0, sizeof info);
        info.size = sizeof info;
        info.flags = kHvProjectPicture1 | kHvProjectPicture2 | kHvProjectText | kHvProjectData;
        const int read = HvShlExtReadProjectInfo(file.windows.c_str(), &info);
        fuzz::Require(read == 0 || size >= 16, "a file without its signature was read");
        fuzz::RequireTextInField(info.text, sizeof info.text, "the text runs out of its field");
        fuzz::RequirePictureWithin(info.picture1, size, false);
        fuzz::RequirePictureWithin(info.picture2, size, false);
        // An entry may be null. The bound follows the input's size: a 100-byte file allows strings
        // of up to 300 bytes.
        for (char** group : {info.project, info.architect, info.client})
            for (int i = 0; i < kHvProjectStrings; ++i)
                fuzz::Require(!group[i] || std::strlen(group[i]) <= size * 3, "a string longer than the file allows");
        HvShlExtFreeProjectInfo(&info);
    }
    for (uint32_t tag : {0x390001u, 0x1E0000u}) {
        bool damaged = false;
        const unsigned char* chunk = HvShlExtFindChunk(data, size, tag, damaged);
        // The pointer must lie in the input itself, and one just past its end fails too, so an
        // empty input can yield no chunk.
        fuzz::Require(!chunk || (chunk >= data && chunk < data + size), "a chunk outside the file");
        // A null chunk with the flag clear is accepted: the tag is simply absent.
        fuzz::Require(!(chunk && damaged), "a chunk found in a damaged directory");
    }
    return 0;
}
