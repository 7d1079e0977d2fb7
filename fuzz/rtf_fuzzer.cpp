// Rich text as a read-only rich edit shows it: the reader must end on any input with runs it
// can lay out.
#include <string_view>

#include "FuzzInput.h"
#include "win/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const win::RtfDocument document = win::ReadRtf(bytes);
    fuzz::Require(document.complete == document.problem.empty(), "a problem without an early end, or the reverse");
    size_t shown = 0;
    for (const win::RtfRun& run : document.runs) {
        fuzz::Require(!run.text.empty(), "an empty run");
        fuzz::Require(run.format.halfPoints > 0 && run.format.halfPoints <= 3276, "a font size out of range");
        fuzz::Require(run.format.autoColour || run.format.colour <= 0xFFFFFF, "a colour out of range");
        shown += run.text.size();
    }
    // Every byte of text comes from at most one input byte, widened to UTF-8 (4 bytes at most).
    fuzz::Require(shown <= 4 * size + 4, "more text than the input can hold");
    return 0;
}
