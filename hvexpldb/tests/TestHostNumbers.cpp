// The host program's reader and writer of number fields, which the catalogue looks up by name in
// the running program: decimal numbers and sums of them ("2+3.5"), written with one decimal. The
// spin-step functions are left out, as a host that lacks them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int32_t StringToDouble(const char* text, double* value)
{
    double sum = 0;
    const char* at = text;
    if (!*at)
        return 0;
    for (;;) {
        char* end = nullptr;
        const double term = std::strtod(at, &end);
        if (end == at)
            return 0;
        sum += term;
        if (!*end)
            break;
        if (*end != '+')
            return 0;
        at = end + 1;
    }
    *value = sum;
    return 1;
}

extern "C" __attribute__((visibility("default"))) void DoubleToString(double value, int32_t, int32_t, char* buffer,
                                                                     int32_t size)
{
    std::snprintf(buffer, static_cast<size_t>(size), "%.1f", value);
}
