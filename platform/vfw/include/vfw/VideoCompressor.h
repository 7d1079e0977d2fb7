// Choosing a video compressor for a film being written.
//
// No compressor is installed: the only codec is "full frames" (uncompressed), which the writer
// stores as they come. The choice is made without a window: ICCompressorChoose answers full
// frames at once, unless a test has scripted another answer (vfw/testing/CompressorChoice.h).
#pragma once

#include "vfw/AviFile.h"
#include "win/WinTypes.h"

DECLARE_HANDLE(HIC);

constexpr FOURCC ICTYPE_VIDEO = mmioFOURCC('v', 'i', 'd', 'c');
constexpr LONG ICQUALITY_DEFAULT = -1;

// COMPVARS.dwFlags: the record holds a choice (made by ICCompressorChoose or filled by hand).
constexpr DWORD ICMF_COMPVARS_VALID = 0x00000001;

// ICCompressorChoose's flags: which settings the choice offers. They shape only the choosing, so
// without a window they change nothing.
constexpr UINT ICMF_CHOOSE_KEYFRAME = 0x0001;
constexpr UINT ICMF_CHOOSE_DATARATE = 0x0002;
constexpr UINT ICMF_CHOOSE_PREVIEW = 0x0004;
constexpr UINT ICMF_CHOOSE_ALLCOMPRESSORS = 0x0008;

// A compressor choice. The caller sets cbSize to the record's size before any call.
struct COMPVARS {
    LONG cbSize;
    DWORD dwFlags;  // ICMF_COMPVARS_VALID
    HIC hic;  // the open compressor; null for full frames
    FOURCC fccType;  // ICTYPE_VIDEO
    FOURCC fccHandler;  // the codec: kFullFramesHandler for full frames
    BITMAPINFO* lpbiIn;  // unused
    BITMAPINFO* lpbiOut;  // the output format for the input given to the choice; ICCompressorFree frees it
    void* lpBitsOut;  // unused
    void* lpBitsPrev;  // unused
    LONG lFrame;  // unused
    LONG lKey;  // a key frame every lKey frames (0: only the first)
    LONG lDataRate;  // kilobytes a second (0: no limit)
    LONG lQ;  // quality 0...10000, or ICQUALITY_DEFAULT
    LONG lKeyCount;  // unused
    void* lpState;  // unused
    LONG cbState;  // unused
};

// Fills `vars` with the choice: TRUE when one was made, FALSE when it was cancelled or `vars` is
// null or has the wrong cbSize. `input` (a BITMAPINFO, may be null) is the format of the frames
// to compress; when given, vars->lpbiOut receives the format the codec makes of it. `data`
// (a stream to preview) and `title` are not used without a window. A choice held by `vars`
// before (ICMF_COMPVARS_VALID) is freed first, as by ICCompressorFree.
BOOL ICCompressorChoose(HWND owner, UINT flags, const void* input, void* data, COMPVARS* vars, LPCSTR title);
// Releases what a choice holds (the compressor and lpbiOut); the settings stay. A null `vars`
// or one with the wrong cbSize is left alone.
void ICCompressorFree(COMPVARS* vars);
