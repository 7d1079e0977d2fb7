// The program's JPEG encoder as the movie toolbox's 'jpeg' compressor.
#pragma once

#include <cstdint>

#include "quicktime/ImageCompression.h"

// Encodes the toolbox's rows through CtvJPGSaver at that quality (baseline, no smoothing): the
// bytes written into `out`, or -1 when the encoder failed or needed more than `capacity`. Handed
// to QTSetJPEGCompressor once the toolbox is started.
int32_t CtvQTJPEGCompress(const QTJPEGSource& source, int quality, bool grey, unsigned char* out, int32_t capacity);
