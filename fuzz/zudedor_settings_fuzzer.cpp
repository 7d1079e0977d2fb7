// The tile engine's [Settings] of fp.ini.
#include <cstdlib>

#include "FuzzInput.h"
#include "fliesen/EngineSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "fp.ini");
    const fliesen::EngineSettings settings = fliesen::EngineSettings::Read(file.windows);
    // The empty test comes first because back() on an empty string is undefined.
    fuzz::Require(!settings.tmpTexturDir.empty() && settings.tmpTexturDir.back() == '\\',
                  "the temporary folder lacks its closing backslash");
    // Staying under 260 leaves room for the closing zero in a buffer of 260 characters: 259 pass,
    // 260 stop the run.
    for (const std::string* text : {&settings.database, &settings.halvoDir, &settings.texturDir, &settings.helpFile})
        fuzz::Require(text->size() < 260, "a setting is longer than a buffer of the host");
    return 0;
}
