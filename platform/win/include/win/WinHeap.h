// The process heap: blocks that COM code and its callers allocate and free on either side.
//
// Only the process heap exists (GetProcessHeap). Every block is remembered, so that a pointer the
// heap did not give out is refused with ERROR_INVALID_PARAMETER instead of corrupting memory.
#pragma once

#include "win/WinTypes.h"

constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x00000004;  // not raised here: failures answer null
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;
constexpr DWORD HEAP_REALLOC_IN_PLACE_ONLY = 0x00000010;

HANDLE GetProcessHeap();
// Null with ERROR_NOT_ENOUGH_MEMORY when the memory is not there; a zero-byte block is a valid block.
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// The block's contents up to the smaller size move along; with HEAP_ZERO_MEMORY the bytes a larger
// block gains are zero. HEAP_REALLOC_IN_PLACE_ONLY fails for any growth (blocks never grow in place).
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID memory, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID memory);  // null memory: TRUE, nothing to do
// The size asked for the block, (SIZE_T)-1 for a pointer the heap does not know.
SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID memory);
