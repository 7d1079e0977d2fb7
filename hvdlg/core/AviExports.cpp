// The video wrappers: they hand their arguments unchanged to the platform's video library, so that
// the host writes animations without linking it. No module state is needed for them.
#include "hvdlg/core/HvDlgApi.h"
#include "vfw/AviFile.h"
#include "vfw/VideoCompressor.h"

// Must come before the other AVIFile calls, and each call needs its own vqAVIFileExit, because the
// library counts them.
HVDLG_EXPORT void vqAVIFileInit() { AVIFileInit(); }

HVDLG_EXPORT void vqAVIFileExit() { AVIFileExit(); }

// A null handler lets the library pick one from the file itself. On success the caller owns a
// reference to *file and gives it back with vqAVIFileRelease.
HVDLG_EXPORT HRESULT vqAVIFileOpen(PAVIFILE* file, LPCSTR fileName, UINT mode, const void* handler)
{
    return AVIFileOpenA(file, fileName, mode, handler);
}

// The size is in bytes and limits how much of info is filled.
HVDLG_EXPORT HRESULT vqAVIFileInfo(PAVIFILE file, AVIFILEINFOA* info, LONG size)
{
    return AVIFileInfoA(file, info, size);
}

HVDLG_EXPORT HRESULT vqAVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFOA* info)
{
    return AVIFileCreateStreamA(file, stream, info);
}

// Returns the reference count that is left, not an HRESULT, so 0 is no sign of success or failure.
HVDLG_EXPORT ULONG vqAVIFileRelease(PAVIFILE file) { return AVIFileRelease(file); }

// start and samples count samples, while bufferSize counts bytes.
HVDLG_EXPORT HRESULT vqAVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer,
                                      LONG bufferSize, DWORD flags, LONG* samplesWritten, LONG* bytesWritten)
{
    return AVIStreamWrite(stream, start, samples, buffer, bufferSize, flags, samplesWritten, bytesWritten);
}

// The format has to be set before the first samples are written to the stream.
HVDLG_EXPORT HRESULT vqAVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG formatSize)
{
    return AVIStreamSetFormat(stream, position, format, formatSize);
}

HVDLG_EXPORT ULONG vqAVIStreamRelease(PAVISTREAM stream) { return AVIStreamRelease(stream); }

// The compressed stream is a second object, released separately from its source.
HVDLG_EXPORT HRESULT vqAVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source,
                                               const AVICOMPRESSOPTIONS* options, const void* handler)
{
    return AVIMakeCompressedStream(compressed, source, options, handler);
}

HVDLG_EXPORT BOOL vqICCompressorChoose(HWND owner, UINT flags, const void* input, void* data, COMPVARS* vars,
                                       LPCSTR title)
{
    return ICCompressorChoose(owner, flags, input, data, vars, title);
}

// Frees what the chooser put into the structure, not the structure itself, which stays the
// caller's.
HVDLG_EXPORT void vqICCompressorFree(COMPVARS* vars) { ICCompressorFree(vars); }
