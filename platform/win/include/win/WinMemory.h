// Global memory blocks: what the clipboard, drops and resources hand around as HGLOBAL.
#pragma once

#include "win/WinTypes.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A fixed block's handle is its memory; a moveable one is reached through GlobalLock.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);  // FALSE once the lock count is back at 0
HGLOBAL GlobalFree(HGLOBAL memory);  // null on success, the handle on failure
SIZE_T GlobalSize(HGLOBAL memory);  // 0 for an invalid handle
HGLOBAL GlobalHandle(LPCVOID memory);

// Local memory: on 32-bit Windows the local and the global heap were one, and so they are here.
using HLOCAL = HANDLE;
constexpr UINT LMEM_FIXED = GMEM_FIXED;
constexpr UINT LMEM_MOVEABLE = GMEM_MOVEABLE;
constexpr UINT LMEM_ZEROINIT = GMEM_ZEROINIT;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
inline HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }
inline LPVOID LocalLock(HLOCAL memory) { return GlobalLock(memory); }
inline BOOL LocalUnlock(HLOCAL memory) { return GlobalUnlock(memory); }
inline HLOCAL LocalFree(HLOCAL memory) { return GlobalFree(memory); }
