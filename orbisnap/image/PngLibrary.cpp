/*
 * Creates libpng read and write structs whose errors and warnings both end in a longjmp, so a
 * caller must have set its jump point before any further libpng call that can fail.
 */
#include "detail/PngLibrary.h"

#include <cstdio>

namespace {

[[noreturn]] void JumpBack(png_structp png, png_const_charp text)
{
    if (auto* message = static_cast<PngMessage*>(png_get_error_ptr(png)))
        std::snprintf(message->text, sizeof message->text, "%s", text ? text : "");
    png_longjmp(png, 1);
}

}  // namespace

png_structp NewPngReader(PngMessage* message)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, JumpBack, JumpBack);
    if (png)
        png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    return png;
}

png_structp NewPngWriter()
{
    return png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, JumpBack);
}
