#include "detail/JpegErrorManager.h"

#include <jerror.h>

namespace {

[[noreturn]] void JumpBack(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (level -1) that the image data are damaged; the first is kept with its text.
void KeepDamage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;  // trace messages
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        if (manager->damage[0] == '\0')
            (*info->err->format_message)(info, manager->damage);
        break;
    default:
        break;  // bytes between markers, unknown JFIF versions, colour transforms: the pixels are whole
    }
}

void Discard(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* JpegErrorManager::Install()
{
    jpeg_std_error(&library);
    message[0] = '\0';
    damage[0] = '\0';
    library.error_exit = JumpBack;
    library.emit_message = KeepDamage;
    library.output_message = Discard;
    return &library;
}
