// One call of an export as the test log sees it: its name, its arguments (pointers as their
// address), the result and, for a refusal, the reason. When a test scripted the next result of
// that export, the export returns it and does nothing else.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace hvfitout {

class FitoutCall {
public:
    FitoutCall(const char* name, std::initializer_list<double> arguments);
    FitoutCall(const FitoutCall&) = delete;
    FitoutCall& operator=(const FitoutCall&) = delete;

    bool Scripted(double& result);
    double Return(double result);
    // Records the reason and returns 0.
    int32_t Refuse(const char* reason);

private:
    uint64_t m_number;  // running number of the call
    const char* m_name;
};

inline double Address(const void* pointer)
{
    return static_cast<double>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace hvfitout
