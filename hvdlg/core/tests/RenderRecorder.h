// The calls the program made into HvRender, in order: a library linked before HvRender exports
// the same functions, records each call the program (or a library it loaded) makes and forwards
// it to HvRender. Calls HvRender makes inside itself are not recorded.
#pragma once

#include <string>
#include <vector>

struct RenderCall {
    std::string name;
    std::string detail;  // what a test needs of the arguments: a path, a mode, "null"...
};

__attribute__((visibility("default"))) std::vector<RenderCall>& RenderCalls();
// The names only, in order.
__attribute__((visibility("default"))) std::vector<std::string> RenderCallNames();
