#include "detail/PngLibrary.h"

namespace {

[[noreturn]] void JumpBack(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

}  // namespace

png_structp NewPngReader()
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, JumpBack);
    if (png)
        png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    return png;
}

png_structp NewPngWriter()
{
    return png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, JumpBack);
}
