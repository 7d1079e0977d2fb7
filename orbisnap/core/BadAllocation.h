// The allocation failure that the program's own allocators raise, with the text users see.
#pragma once

#include <new>

class BadAllocation : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};
