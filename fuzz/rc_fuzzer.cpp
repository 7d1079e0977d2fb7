// Resource scripts: the preprocessor, the statements and the table they compile to.
#include <string>

#include "FuzzInput.h"
#include "ResourceScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rc::ResourceScript script;
    // Files the script names are looked for in the empty work folder only.
    if (script.CompileText(std::string(reinterpret_cast<const char*>(data), size), fuzz::WorkFolder(), {}))
        script.GenerateSource();
    else
        fuzz::Require(!script.Error().empty(), "a script was refused without a reason");
    return 0;
}
