// The JPEG library's error manager as the JPEG loader and saver use it. Included only by this
// folder's sources.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// A fatal library error jumps back to `jump` with its text in `message`. A warning that the data
// are damaged (the file cut short, a marker or code where the image data should go on) is kept
// in `damage`: the library goes on with grey or repeated blocks in their place, which a loader
// must not hand out as the image. Other warnings and trace messages are dropped, and nothing
// reaches the terminal. The frames between setjmp and the library call must hold only trivial
// objects: nothing is destroyed on the way back.
struct JpegErrorManager {
    jpeg_error_mgr library;  // first, so that the library's pointer is also ours
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];  // of the error that jumped back; empty before one
    char damage[JMSG_LENGTH_MAX];  // of the first warning of damaged data; empty before one

    // Sets up the manager and returns what goes into the compressor's or decompressor's `err`.
    jpeg_error_mgr* Install();
};
