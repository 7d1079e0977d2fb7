// The name of a class as its source spells it, for texts built from class names.
#pragma once

#include <string>
#include <typeinfo>

// The demangled name without any namespace or enclosing scope: "CtvMoveContourNodesAction" for
// a class declared inside a namespace or a function. Template arguments are kept as they are.
std::string PlainClassName(const std::type_info& type);
