// The readers of the suite's object, project, scene and folder-description files, and the two
// picture conversions they share. Readers answer 1 when the file was read and 0 otherwise; on a
// failure the record keeps what was filled before it, and the caller still frees it.
//
// Every format is read from its bytes, little-endian, and every offset, count and length taken
// from a file is checked against the bytes there are before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hvshlext/HvShlExtInfo.h"
#include "win/WinTypes.h"

// Why every reader refuses `path` before reading a byte of it: "no such file", "a folder, not a
// file", "a named pipe, not a file", "a socket, not a file" or "a device, not a file" (a symbolic
// link counts as what it points at); empty for a regular file, which the readers go on to read.
std::string HvShlExtWhyNoFile(const char* path);

// 3D objects: the extension, without regard to case, picks the reader (.hvo and .lmo, .q3d).
int HvShlExtReadObjectInfo(const char* path, HvObjectInfo* info);
int HvShlExtReadHvoHeader(const char* path, HvObjectInfo* info);
int HvShlExtReadQ3d(const char* path, HvObjectInfo* info);
void HvShlExtFreeObjectInfo(HvObjectInfo* info);

// Projects (.hvp) and scenes (.wds).
int HvShlExtReadProjectInfo(const char* path, HvProjectInfo* info);
int HvShlExtReadHvp(const char* path, HvProjectInfo* info);
int HvShlExtReadWds(const char* path, HvProjectInfo* info);
// The first chunk of the container's directory tagged `tag`: null when the directory holds none.
// `damaged` is set when the directory or the chunk's offset lies outside the `size` bytes.
const unsigned char* HvShlExtFindChunk(const unsigned char* file, size_t size, uint32_t tag, bool& damaged);
void HvShlExtFreeProjectInfo(HvProjectInfo* info);

// Folder descriptions (.dir).
int HvShlExtReadDir(const char* path, HvFolderInfo* info);
void HvShlExtFreeFolderInfo(HvFolderInfo* info);

// A BMP file image of `bytes` bytes as a bitmap compatible with the screen; null when the image is
// not a whole uncompressed BMP (40- or 12-byte header, 1, 4, 8, 16, 24 or 32 bits per pixel) that
// fits in those bytes. The caller owns the bitmap.
HBITMAP HvShlExtDibToBitmap(const void* image, size_t bytes);
// A JPEG image as a 24-bit bitmap; null when it does not decode whole. The caller owns the bitmap.
HBITMAP HvShlExtJpegToBitmap(const void* bytes, size_t count);
