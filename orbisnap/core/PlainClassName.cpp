#include "PlainClassName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string PlainClassName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    const std::string name = (status == 0 && demangled) ? demangled.get() : type.name();

    // The class's own name starts after the last "::" that is not inside template arguments or a
    // function's parameter list ("(anonymous namespace)::Outer()::CtvX<a::B>" gives "CtvX<a::B>").
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(')
            ++depth;
        else if ((c == '>' || c == ')') && depth > 0)
            --depth;
        else if (c == ':' && depth == 0 && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return name.substr(start);
}
