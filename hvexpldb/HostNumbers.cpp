#include "hvexpldb/HostNumbers.h"

#include "win/WinModule.h"

namespace {

using StringToDoubleFunction = int32_t (*)(const char* text, double* value);
using DoubleToStringFunction = void (*)(double value, int32_t significantDigits, int32_t fewestDecimals, char* buffer,
                                        int32_t size);

template <typename Function>
Function ProgramFunction(const char* name)
{
    return reinterpret_cast<Function>(GetProcAddress(GetModuleHandleA(nullptr), name));
}

}  // namespace

std::optional<double> HostStringToDouble(const std::string& text)
{
    const auto read = ProgramFunction<StringToDoubleFunction>("StringToDouble");
    double value = 0;
    if (!read || !read(text.c_str(), &value))
        return std::nullopt;
    return value;
}

std::string HostDoubleToString(double value, int32_t significantDigits, int32_t fewestDecimals)
{
    const auto write = ProgramFunction<DoubleToStringFunction>("DoubleToString");
    if (!write)
        return {};
    char buffer[64] = {};
    write(value, significantDigits, fewestDecimals, buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}
