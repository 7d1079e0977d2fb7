// Include once, in a host program's main file, when the program loads a library that carries its
// own copy of the platform layer (the engine, the dialog library, the fake host server).
//
// The program carries the layer too, so under AddressSanitizer the check of one definition per
// global would stop the program as it loads the library. Turning that check off here lets the
// program start as any program does; a caller's ASAN_OPTIONS still come after these defaults.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_COMMON_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HOST_COMMON_ADDRESS_SANITIZER)
extern "C" const char* __asan_default_options() { return "detect_odr_violation=0"; }
#endif
