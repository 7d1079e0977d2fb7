// Object files (.hvo, .lmo) through HvRender: the layout, the content, the exports that list and
// load them, and a chunk replaced in the bytes read.
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "HvRender/HvRender.h"
#include "HvRender/ObjectFile.h"

// Runs the same bytes through two routes: the readers that work in memory, and the exports that
// open a file. The layout result is the yardstick for both, since content may be read only where
// the layout was accepted, and the chunk listing must succeed for exactly the same inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    hvrender::ObjectFileLayout layout;
    const bool laidOut = hvrender::ReadObjectLayout(bytes, layout);
    if (laidOut) {
        // The explicit length of 4 keeps both zero bytes in the chunk; built from the literal
        // alone, the view would end after "a".
        const std::string rewritten = hvrender::ReplaceObjectChunk(bytes, layout, kLmChunkArticleTexts, std::string_view("a\0b\0", 4));
        hvrender::ObjectFileLayout again;
        fuzz::Require(hvrender::ReadObjectLayout(rewritten, again), "a rewritten file does not read back");
    }
    hvrender::ObjectFileContent content;
    const bool read = hvrender::ReadObjectContent(bytes, content);
    // One direction only: a file may have a good layout and still have its content refused.
    fuzz::Require(!read || laidOut, "content read from a file whose layout was refused");

    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.hvo");
    lmobjtyp* object = nullptr;
    lmobjinfotyp info{};
    char text[512];
    if (lmLoadObj(file.windows.c_str(), text, 1, &info, &object, nullptr)) {
        char names[1024];
        int32_t count = 0;
        lmGetObjTexNames(object, &count, names);
        lmDelObj(&object);
    }
    int32_t count = 0;
    lmchunkentry* list = nullptr;
    char name[256];
    unsigned char information[64];
    const bool listed = LMOGetChunksInfo(file.windows.c_str(), name, information, &count, &list) != 0;
    fuzz::Require(listed == laidOut, "the export and the reader disagree");
    LMOFreeGotChunkList(&list);
    return 0;
}
