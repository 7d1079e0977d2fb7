// One call of an export as the test log sees it: its name, its arguments (pointers as their
// address), the result and, for a refusal, the reason. A test may have scripted the answer; the
// export then returns that answer and does nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace hvroof {

class RoofCall {
public:
    RoofCall(const char* name, std::initializer_list<double> arguments);
    RoofCall(const RoofCall&) = delete;
    RoofCall& operator=(const RoofCall&) = delete;

    // True, with the answer, when the test queued one for this function.
    bool Scripted(int32_t& answer);
    int32_t Return(int32_t result);
    double ReturnValue(double result);
    // Records the reason and returns 0.
    int32_t Refuse(const char* reason);

private:
    const char* m_name;
    uint64_t m_number;  // running number of the call in the log
};

inline double Address(const void* pointer)
{
    return static_cast<double>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace hvroof
