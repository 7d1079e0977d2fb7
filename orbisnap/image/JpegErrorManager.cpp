#include "detail/JpegErrorManager.h"

namespace {

[[noreturn]] void JumpBack(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void Ignore(j_common_ptr, int) {}

void Discard(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* JpegErrorManager::Install()
{
    jpeg_std_error(&library);
    message[0] = '\0';
    library.error_exit = JumpBack;
    library.emit_message = Ignore;
    library.output_message = Discard;
    return &library;
}
