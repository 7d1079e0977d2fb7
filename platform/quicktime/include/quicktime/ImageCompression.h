// The image compression manager: the installed compressors, and still images compressed through
// them.
//
// Three compressors are installed: 'jpeg' ("Photo - JPEG", baseline JPEG through the compressor
// the program installs with QTSetJPEGCompressor), 'raw ' ("None", uncompressed) and 'smc '
// ("Graphics", 8-bit indexed). Any other codec type answers noCodecErr. None of them has settings
// of its own, nor a settings dialog.
#pragma once

#include "quicktime/Components.h"
#include "quicktime/Files.h"
#include "quicktime/GWorld.h"

using CodecType = OSType;
using CodecQ = uint32_t;
using CodecComponent = Component;
using CompressorComponent = Component;
using CodecFlags = uint32_t;

constexpr CodecQ codecMinQuality = 0x000;
constexpr CodecQ codecLowQuality = 0x100;
constexpr CodecQ codecNormalQuality = 0x200;
constexpr CodecQ codecHighQuality = 0x300;
constexpr CodecQ codecMaxQuality = 0x3FF;
constexpr CodecQ codecLosslessQuality = 0x400;

constexpr CodecComponent anyCodec = nullptr;  // any compressor of the codec type

// Compression depths besides the bits per pixel of a colour (1 to 32): 40 is 8-bit grey.
constexpr int16_t kGrayDepth8 = 40;

// The description of one compressed image, the start of a video sample description. Packed on
// 2-byte boundaries: its 86 bytes are those of the stored record, whose fields a movie file
// holds big-endian. A colour table may follow it in its handle (clutID 0).
#pragma pack(push, 2)
struct ImageDescription {
    int32_t idSize;  // bytes of the record and what follows it
    CodecType cType;  // the compression format of the image data
    int32_t resvd1;
    int16_t resvd2;
    int16_t dataRefIndex;
    int16_t version;
    int16_t revisionLevel;
    int32_t vendor;
    CodecQ temporalQuality;
    CodecQ spatialQuality;
    int16_t width;
    int16_t height;
    Fixed hRes;  // pixels an inch
    Fixed vRes;
    int32_t dataSize;  // bytes of the compressed image
    int16_t frameCount;
    Str31 name;  // the compressor's name
    int16_t depth;  // bits per pixel, or kGrayDepth8
    int16_t clutID;  // -1: no colour table; 0: the table follows the record
};
#pragma pack(pop)
static_assert(sizeof(ImageDescription) == 86);
using ImageDescriptionPtr = ImageDescription*;
using ImageDescriptionHandle = ImageDescription**;

// One installed compressor: its component, codec type, the type's name and the compressor's name.
struct CodecNameSpec {
    CodecComponent codec;
    CodecType cType;
    Str31 typeName;
    Handle name;
};
struct CodecNameSpecList {
    int16_t count;
    CodecNameSpec* list;  // count entries
};
using CodecNameSpecListPtr = CodecNameSpecList*;

struct ICMFlushProcRecord;
struct ICMProgressProcRecord;
using ICMFlushProcRecordPtr = ICMFlushProcRecord*;
using ICMProgressProcRecordPtr = ICMProgressProcRecord*;

// The installed compressors in a list the caller disposes of with DisposeCodecNameList.
OSErr GetCodecNameList(CodecNameSpecListPtr* list, int16_t showAll);
OSErr DisposeCodecNameList(CodecNameSpecListPtr list);

// The most bytes the compressor can make of the rectangle of the pixel map at that depth (0: the
// pixel map's own) and quality.
OSErr GetMaxCompressionSize(PixMapHandle src, const Rect* srcRect, int16_t colorDepth, CodecQ quality,
                            CodecType cType, CompressorComponent codec, int32_t* size);
// Compresses the rectangle into `data`, which must hold GetMaxCompressionSize bytes, and describes
// it in `desc`, which is resized to the description (and the colour table that follows it). Rows
// are taken from the pixel map's first row in memory on. noCodecErr for a codec type that is not
// installed, and for 'jpeg' while no JPEG compressor is installed; codecErr when the compressor
// fails; paramErr for a rectangle outside the pixel map or a depth the compressor cannot make.
OSErr FCompressImage(PixMapHandle src, const Rect* srcRect, int16_t colorDepth, CodecQ quality, CodecType cType,
                     CompressorComponent codec, CTabHandle ctable, CodecFlags flags, int32_t bufferSize,
                     ICMFlushProcRecordPtr flushProc, ICMProgressProcRecordPtr progressProc,
                     ImageDescriptionHandle desc, Ptr data);

// A compressor's own settings, an opaque block. These compressors have none: Get empties the
// handle, Set takes only an empty one (paramErr otherwise), and Request, which would show the
// compressor's dialog, answers userCanceledErr and leaves the handle as it was.
ComponentResult ImageCodecGetSettings(ComponentInstance instance, Handle settings);
ComponentResult ImageCodecSetSettings(ComponentInstance instance, Handle settings);
ComponentResult ImageCodecRequestSettings(ComponentInstance instance, Handle settings, Rect* rp,
                                          void* filterProc);

// The JPEG encoder behind 'jpeg', which the program installs: it knows how to write JPEG, this
// layer does not. It receives rows from the top, each `rowBytes` apart, and writes a baseline JPEG
// (one grey component when `grey`, else three) at quality 1 to 100 into `out`, answering the bytes
// written, or -1 when it failed or needed more than `capacity` bytes.
enum class QTPixelLayout { kGray, kRGB, kBGR, kBGRA };
struct QTJPEGSource {
    const unsigned char* firstRow;
    int32_t rowBytes;
    int32_t width;
    int32_t height;
    QTPixelLayout layout;
};
using QTJPEGCompressor = int32_t (*)(const QTJPEGSource& source, int quality, bool grey, unsigned char* out,
                                     int32_t capacity);
// Installs the encoder (null removes it).
void QTSetJPEGCompressor(QTJPEGCompressor compressor);
