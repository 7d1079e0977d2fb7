/* Coverage for clang's fuzzer runtime from a gcc build. gcc reports each block it enters through
 * __sanitizer_cov_trace_pc, which that runtime no longer takes: here the caller's address is
 * folded into a table of 8-bit counters in the section the runtime reads as extra counters, so
 * that every new block a run reaches is a feature. cmake/FuzzCoverage.cmake links this object into
 * every fuzzer, before the runtime, whose own definition of the hook gives way; the runtime keeps
 * its hooks of the comparisons.
 * Comparisons of floating-point numbers, which the runtime has no hook for, are ignored. Built
 * without coverage or sanitizers: it runs inside every instrumented block. */
#include <stdint.h>

#define kCounterBits 16

__attribute__((section("__libfuzzer_extra_counters"), used)) static uint8_t counters[1u << kCounterBits];

void __sanitizer_cov_trace_pc(void)
{
    const uintptr_t pc = (uintptr_t)__builtin_return_address(0);
    const uintptr_t slot = (pc ^ (pc >> kCounterBits)) & ((1u << kCounterBits) - 1);
    counters[slot]++;
}

void __sanitizer_cov_trace_cmpf(float a, float b) { (void)a; (void)b; }
void __sanitizer_cov_trace_cmpd(double a, double b) { (void)a; (void)b; }
