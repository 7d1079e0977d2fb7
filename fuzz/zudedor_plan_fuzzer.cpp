// The tile engine's reader of plan images (tile-plan files and the building's plan chunk).
// Seed: fuzz/seeds/zudedor_plan/README holds the command that made it.
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "fliesen/PlanImage.h"
#include "win/ByteOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fliesen::PlanContent content;
    if (!fliesen::ReadPlanImage(data, size, content))
        return 0;
    // Accepted only whole: a header, the tag, and the stated size.
    fuzz::Require(size >= fliesen::kPlanHeaderSize, "a short image was accepted");
    fuzz::Require(std::memcmp(data, "VQFE", 4) == 0, "an image without its tag was accepted");
    fuzz::Require(win::ReadLittleEndian32(data + 4) == size, "an image of another size was accepted");
    for (const auto& [id, text] : content.strings) {
        fuzz::Require(id != 0, "a string entry with id 0");
        fuzz::Require(text.find('\0') == std::string::npos, "a string ran past its end");
    }
    // What was read, written again, reads back to the same image.
    const std::vector<uint8_t> written = fliesen::WritePlanImage(content);
    fliesen::PlanContent again;
    fuzz::Require(fliesen::ReadPlanImage(written.data(), written.size(), again), "a written image was refused");
    fuzz::Require(fliesen::WritePlanImage(again) == written, "an image did not survive writing and reading");
    fuzz::Require(again.elements.size() == content.elements.size(), "elements were lost");
    return 0;
}
