// The PNG library's structures as the PNG loader and saver create them. Included only by this
// folder's sources.
#pragma once

#include <png.h>

// The text of the library error or warning that jumped back; empty before one.
struct PngMessage {
    char text[256] = {};
};

// Every library error and every warning jumps back to png_jmpbuf, so that a warning fails a load
// or a save like an error and no message reaches the terminal; a reader given `message` finds its
// text there. Reading skips the check of sRGB colour profiles, which would otherwise refuse many
// ordinary files. Null when the library cannot make the structure.
png_structp NewPngReader(PngMessage* message = nullptr);
png_structp NewPngWriter();
