// AVI files and their streams, read frame by frame or written as new films.
//
// The reader covers RIFF AVI 1.0 files (one RIFF list: hdrl with the main and stream headers,
// movi with the data chunks, optionally idx1; without an index the movi list is walked). Frames
// of video streams are delivered as packed device-independent bitmaps; the decompressor takes
// uncompressed BI_RGB streams of 8 bits with a palette, 24 and 32 bits, bottom-up or top-down, and
// refuses every other codec.
//
// The writer makes new RIFF AVI 1.0 files with video streams of uncompressed BI_RGB frames (8
// bits with a palette, 16, 24 or 32 bits), indexed by idx1. The file appears, whole, when the last
// handle on it is released; until then an earlier file of the name stays as it was, and so it does
// when the film has no stream, a stream without a format, or lost a frame to a failed write.
// Existing films are not edited.
#pragma once

#include "win/WinTypes.h"

using FOURCC = DWORD;
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d)
{
    return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}
constexpr FOURCC streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');
constexpr FOURCC streamtypeAUDIO = mmioFOURCC('a', 'u', 'd', 's');

// Open modes (the file-open flags of the system). OF_CREATE makes a new film (replacing one of
// the name when it is written); writing into an existing film is refused. The sharing flags are
// accepted and have no effect.
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
constexpr UINT OF_CREATE = 0x1000;

constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT MakeAviError(int code) { return static_cast<HRESULT>(0x80044000u + static_cast<unsigned>(code)); }
constexpr HRESULT AVIERR_UNSUPPORTED = MakeAviError(101);
constexpr HRESULT AVIERR_BADFORMAT = MakeAviError(102);
constexpr HRESULT AVIERR_MEMORY = MakeAviError(103);
constexpr HRESULT AVIERR_BADPARAM = MakeAviError(106);
constexpr HRESULT AVIERR_BADSIZE = MakeAviError(107);
constexpr HRESULT AVIERR_BADHANDLE = MakeAviError(108);
constexpr HRESULT AVIERR_FILEREAD = MakeAviError(109);
constexpr HRESULT AVIERR_FILEWRITE = MakeAviError(110);
constexpr HRESULT AVIERR_FILEOPEN = MakeAviError(111);
constexpr HRESULT AVIERR_NOCOMPRESSOR = MakeAviError(113);
constexpr HRESULT AVIERR_READONLY = MakeAviError(114);
constexpr HRESULT AVIERR_NODATA = MakeAviError(115);

// Handles: small numbers in pointer form, looked up rather than dereferenced, so a stale or
// forged one is refused.
DECLARE_HANDLE(PAVIFILE);
DECLARE_HANDLE(PAVISTREAM);
DECLARE_HANDLE(PGETFRAME);

// Flags of a written sample (AVIStreamWrite), kept in the index.
constexpr DWORD AVIIF_KEYFRAME = 0x10;

// The codec of uncompressed frames, as a stream header or a compressor choice names it.
constexpr FOURCC kFullFramesHandler = mmioFOURCC('D', 'I', 'B', ' ');

struct AVIFILEINFOA {
    DWORD dwMaxBytesPerSec;
    DWORD dwFlags;
    DWORD dwCaps;
    DWORD dwStreams;
    DWORD dwSuggestedBufferSize;
    DWORD dwWidth;  // of the movie's frames, from the main header
    DWORD dwHeight;
    DWORD dwScale;  // dwRate / dwScale frames a second
    DWORD dwRate;
    DWORD dwLength;  // frames
    DWORD dwEditCount;
    char szFileType[64];
};

struct AVISTREAMINFOA {
    FOURCC fccType;  // streamtypeVIDEO, streamtypeAUDIO...
    FOURCC fccHandler;  // the codec named by the stream header
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwStart;  // position of the first sample
    DWORD dwLength;  // samples (frames of a video stream), as the stream header gives them
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    char szName[64];
};

// How a stream is to be compressed (AVIMakeCompressedStream). Only uncompressed frames are
// offered: fccHandler 0 or kFullFramesHandler; the other fields are kept but change nothing.
constexpr DWORD AVICOMPRESSF_INTERLEAVE = 0x01;
constexpr DWORD AVICOMPRESSF_DATARATE = 0x02;
constexpr DWORD AVICOMPRESSF_KEYFRAMES = 0x04;
constexpr DWORD AVICOMPRESSF_VALID = 0x08;

struct AVICOMPRESSOPTIONS {
    FOURCC fccType;  // streamtypeVIDEO
    FOURCC fccHandler;  // the codec
    DWORD dwKeyFrameEvery;  // frames; with AVICOMPRESSF_KEYFRAMES
    DWORD dwQuality;  // 0...10000
    DWORD dwBytesPerSecond;  // with AVICOMPRESSF_DATARATE
    DWORD dwFlags;  // AVICOMPRESSF_...
    void* lpFormat;  // the codec's output format, cbFormat bytes
    DWORD cbFormat;
    void* lpParms;  // the codec's own state, cbParms bytes
    DWORD cbParms;
    DWORD dwInterleaveEvery;  // with AVICOMPRESSF_INTERLEAVE
};

// The library's use count: opening needs at least one AVIFileInit not yet matched by AVIFileExit.
void AVIFileInit();
void AVIFileExit();

// fileName: a Windows path. `handler` must be null (the reader is chosen from the file). On
// success *file holds a handle with a use count of 1. With OF_CREATE the folder must take the new
// file (AVIERR_FILEOPEN otherwise); nothing is written to the name before the last release.
HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR fileName, UINT mode, const void* handler);
// Copies up to `size` bytes of the record. Of a film being written: what it holds so far.
HRESULT AVIFileInfoA(PAVIFILE file, AVIFILEINFOA* info, LONG size);
// A new stream of a film opened with OF_CREATE, described by `info` (fccType streamtypeVIDEO,
// dwRate / dwScale frames a second, both nonzero; dwStart, dwLength and the sizes are the
// writer's own). The film holds at most 10 streams.
HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFOA* info);
// The index-th stream of the type (0: of any type). The stream keeps the file's data alive.
HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, FOURCC type, LONG index);
HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, LONG size);
// Drops one use; the handle goes at 0. Returns the uses left.
ULONG AVIFileRelease(PAVIFILE file);
ULONG AVIStreamRelease(PAVISTREAM stream);

// The frame format of a stream being written: a BITMAPINFOHEADER of BI_RGB frames followed by
// its colour table (8 bits: biClrUsed entries, 256 when 0). Set before the first frame, at
// position 0; setting it again later is accepted only when it does not change.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG formatSize);
// Appends one frame at `start`, which must be the stream's length (frames written so far):
// `samples` 1, `buffer` holding at least the format's image bytes (AVIERR_BADSIZE otherwise),
// all `bufferSize` bytes stored as the frame's chunk. flags: AVIIF_KEYFRAME or 0. The counts
// written go to the optional last two arguments. AVIERR_FILEWRITE when the frame cannot be stored
// (the film is then lost, and later writes fail too) or would take the file past 4 GiB.
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer, LONG bufferSize,
                       DWORD flags, LONG* samplesWritten, LONG* bytesWritten);
// A stream that compresses what is written to `source` (a stream being written) as `options`
// say. Only uncompressed frames: another codec gives AVIERR_NOCOMPRESSOR. `handler` must be null.
// The new stream has a use count of its own and keeps the source alive.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS* options,
                                const void* handler);

// A decompressor delivering frames in the wanted format: BI_RGB of the stream's width and
// height, 24 or 32 bits from any stream it reads, 8 bits (with the stream's own palette) from an
// 8-bit stream; a positive height asks for bottom-up rows, a negative one for top-down rows. A
// null format asks for the stream's own depth, bottom-up. Null when the stream's codec or the
// format cannot be served.
PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted);
// The frame at a stream position (dwStart + index) as a packed bitmap: the header, the colour
// table, then the rows padded to 4 bytes. It stays valid until the next call on the same
// decompressor or its close. Null for a position outside the stream or a frame that cannot be
// read whole.
void* AVIStreamGetFrame(PGETFRAME frames, LONG position);
HRESULT AVIStreamGetFrameClose(PGETFRAME frames);
