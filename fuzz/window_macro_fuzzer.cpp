// Plain window macros (".afm"): read from a buffer and from a file, and the header probe.
#include <cstring>
#include <string>

#include "FuzzInput.h"
#include "HvWinMacro/CFeApi.h"

namespace {

std::string Buffer(const CFeApi& model)
{
    int32_t length = 0;
    unsigned char* bytes = nullptr;
    fuzz::Require(model.WriteToBuffer(&length, &bytes) == 1, "a model did not write to a buffer");
    std::string text(reinterpret_cast<char*>(bytes), static_cast<size_t>(length));
    model.FreeBuffer(&bytes);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.afm");
    CFeApi fromFile;
    const std::string empty = Buffer(fromFile);
    const int read = fromFile.ReadFromFile(file.windows.c_str());
    if (!read) {
        fuzz::Require(Buffer(fromFile) == empty, "a refused file changed the model");
        return 0;
    }
    fromFile.Berechne();
    // What was read writes out as a macro that reads back to the same bytes.
    std::string written = Buffer(fromFile);
    CFeApi again;
    fuzz::Require(again.ReadFromBuffer(static_cast<int32_t>(written.size()),
                                       reinterpret_cast<unsigned char*>(written.data())) == 1,
                  "a written macro did not read back");
    fuzz::Require(Buffer(again) == written, "a written macro read back differently");

    char info[256];
    int kind = -1;
    fuzz::Require(CFeApi::GetFileInfos(file.windows.c_str(), info, &kind) == 1, "a readable macro has no header");
    char designation[256];
    fromFile.GetFensterBezeichnung(designation);
    fuzz::Require(std::strcmp(info, designation) == 0 && kind == fromFile.IsTuer(), "the header probe disagrees");
    return 0;
}
