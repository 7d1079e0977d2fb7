// AVI files: the streams' records and the first frames of each stream, decompressed.
#include "FuzzInput.h"
#include "vfw/AviFile.h"

namespace {

constexpr LONG kFramesTried = 4;
constexpr LONG kStreamsTried = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile input = fuzz::WriteInput(data, size, "input.avi");
    AVIFileInit();
    PAVIFILE file = nullptr;
    if (AVIFileOpenA(&file, input.windows.c_str(), OF_READ, nullptr) == AVIERR_OK) {
        AVIFILEINFOA fileInfo{};
        AVIFileInfoA(file, &fileInfo, sizeof fileInfo);
        for (LONG s = 0; s < kStreamsTried; ++s) {
            PAVISTREAM stream = nullptr;
            // Streams are numbered from 0 without gaps, so the first failure ends the walk.
            if (AVIFileGetStream(file, &stream, 0, s) != AVIERR_OK)
                break;
            AVISTREAMINFOA info{};
            AVIStreamInfoA(stream, &info, sizeof info);
            if (PGETFRAME frames = AVIStreamGetFrameOpen(stream, nullptr)) {
                // The stream's length is not consulted: with a start of 5, frames 5 to 8 are asked
                // for even if the stream has just one, so requests past the end are tried too.
                for (LONG f = 0; f < kFramesTried; ++f)
                    AVIStreamGetFrame(frames, LONG(info.dwStart) + f);
                // Taken down in reverse order: frames, stream, file, library.
                AVIStreamGetFrameClose(frames);
            }
            AVIStreamRelease(stream);
        }
        AVIFileRelease(file);
    }
    AVIFileExit();
    return 0;
}
