// Compressed window macros (".cfm"): the magic test, the whole read and the header probe.
#include <cstring>

#include "FuzzInput.h"
#include "HvWinMacro/CFeApi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.cfm");
    const int compressed = CFeApi::IsFileCompressed(file.windows.c_str());
    // The length test comes first so that memcmp does not read past an input shorter than four
    // bytes.
    fuzz::Require(compressed == (size >= 4 && std::memcmp(data, "CFM1", 4) == 0), "the magic test is wrong");
    char info[256];
    int kind = -1;
    const int header = CFeApi::GetFileInfos(file.windows.c_str(), info, &kind);
    CFeApi model;
    // A refused file ends the run here, whatever the header probe said: the probe has to succeed
    // just where the full read does.
    if (!model.ReadFromCompressedFile(file.windows.c_str()))
        return 0;
    fuzz::Require(compressed == 1, "a file without the magic was read as compressed");
    fuzz::Require(header == 1 && kind == model.IsTuer(), "a readable macro has no header");
    model.Berechne();
    return 0;
}
