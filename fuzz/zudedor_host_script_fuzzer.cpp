// The script of the tile engine's test host, line by line (parsed only: nothing is run).
#include <sstream>
#include <string>

#include "FuzzInput.h"
#include "zudedor_host/HostScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built from pointer and size, the string keeps zero bytes, which a plain C string would end
    // at.
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::string text;
    // Numbers start at 1 and count blank lines too: "a", a blank line and "b" are passed as 1, 2
    // and 3.
    for (int number = 1; std::getline(script, text); ++number) {
        zudedor_host::ScriptLine line;
        std::string error;
        const bool parsed = zudedor_host::ParseScriptLine(number, text, line, error);
        fuzz::Require(parsed || !error.empty(), "a refused line without a reason");
        // A parsed line may have an empty command.
        fuzz::Require(!parsed || line.command.empty() || line.command[0] != '#', "a comment taken as a command");
        if (parsed && line.command == "answer")
            fuzz::Require(line.numbers.size() == 2, "an answer without its two numbers");
    }
    return 0;
}
