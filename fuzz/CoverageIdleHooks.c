/* The coverage hooks of every program of the build that is not a fuzzer: the tests and the replay
 * harnesses run the libraries the fuzzers share with them, compiled with coverage reports, and
 * nothing here listens. Each hook returns at once, the least an instrumented block
 * can cost. Built without coverage or sanitizers, like the fuzzers' own hooks (CoverageHooks.c). */
#include <stdint.h>

void __sanitizer_cov_trace_pc(void) {}

void __sanitizer_cov_trace_cmp1(uint8_t a, uint8_t b) { (void)a; (void)b; }
void __sanitizer_cov_trace_cmp2(uint16_t a, uint16_t b) { (void)a; (void)b; }
void __sanitizer_cov_trace_cmp4(uint32_t a, uint32_t b) { (void)a; (void)b; }
void __sanitizer_cov_trace_cmp8(uint64_t a, uint64_t b) { (void)a; (void)b; }
void __sanitizer_cov_trace_const_cmp1(uint8_t a, uint8_t b) { (void)a; (void)b; }
void __sanitizer_cov_trace_const_cmp2(uint16_t a, uint16_t b) { (void)a; (void)b; }
void __sanitizer_cov_trace_const_cmp4(uint32_t a, uint32_t b) { (void)a; (void)b; }
void __sanitizer_cov_trace_const_cmp8(uint64_t a, uint64_t b) { (void)a; (void)b; }
void __sanitizer_cov_trace_cmpf(float a, float b) { (void)a; (void)b; }
void __sanitizer_cov_trace_cmpd(double a, double b) { (void)a; (void)b; }
void __sanitizer_cov_trace_switch(uint64_t value, uint64_t* cases) { (void)value; (void)cases; }

/* clang's instrumentation for libFuzzer (a clang build without the sanitizers, whose run time
 * otherwise has these) announces each module's counters and block table, and reports calls
 * through pointers. */
void __sanitizer_cov_8bit_counters_init(uint8_t* begin, uint8_t* end) { (void)begin; (void)end; }
void __sanitizer_cov_pcs_init(const uintptr_t* begin, const uintptr_t* end) { (void)begin; (void)end; }
void __sanitizer_cov_trace_pc_indir(uintptr_t callee) { (void)callee; }
