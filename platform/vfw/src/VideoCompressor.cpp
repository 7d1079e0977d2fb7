#include "vfw/VideoCompressor.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>

#include "vfw/testing/CompressorChoice.h"

namespace {

std::mutex g_answersMutex;
std::deque<vfw::testing::CompressorAnswer> g_answers;

// The output formats the choice allocated. A caller may fill lpbiOut with a format of its own, which
// ICCompressorFree must leave alone.
std::mutex g_formatsMutex;
std::set<const void*> g_formats;

vfw::testing::CompressorAnswer NextAnswer()
{
    std::lock_guard lock(g_answersMutex);
    if (g_answers.empty())
        return {};  // full frames
    const vfw::testing::CompressorAnswer answer = g_answers.front();
    g_answers.pop_front();
    return answer;
}

bool IsVarsRecord(const COMPVARS* vars) { return vars && vars->cbSize == static_cast<LONG>(sizeof(COMPVARS)); }

// The bytes of a BITMAPINFO: the header and its colour table (or its three colour masks); 0 when
// the header is not one.
size_t FormatBytes(const BITMAPINFOHEADER& header)
{
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > 4096)
        return 0;
    size_t colours = header.biClrUsed;
    if (colours == 0 && header.biBitCount <= 8)
        colours = size_t{1} << header.biBitCount;
    if (colours > 256)
        return 0;
    if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER))
        colours = 3;
    return header.biSize + 4 * colours;
}

}  // namespace

BOOL ICCompressorChoose(HWND, UINT, const void* input, void*, COMPVARS* vars, LPCSTR)
{
    if (!IsVarsRecord(vars))
        return FALSE;
    const vfw::testing::CompressorAnswer answer = NextAnswer();
    if (!answer.chosen)
        return FALSE;  // the record stays as it was

    BITMAPINFO* output = nullptr;
    if (input && answer.handler == kFullFramesHandler) {
        // Full frames keep the input's format as it is, so only a format they can store is taken.
        const auto* header = static_cast<const BITMAPINFOHEADER*>(input);
        const size_t bytes = FormatBytes(*header);
        const int bits = header->biBitCount;
        if (bytes == 0 || header->biCompression != BI_RGB || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
            return FALSE;
        output = static_cast<BITMAPINFO*>(std::malloc(bytes));
        if (!output)
            return FALSE;
        std::memcpy(output, input, bytes);
        std::lock_guard lock(g_formatsMutex);
        g_formats.insert(output);
    }
    if ((vars->dwFlags & ICMF_COMPVARS_VALID) != 0)
        ICCompressorFree(vars);
    vars->dwFlags |= ICMF_COMPVARS_VALID;
    vars->hic = nullptr;  // no compressor is installed: full frames need none
    vars->fccType = ICTYPE_VIDEO;
    vars->fccHandler = answer.handler;
    vars->lpbiOut = output;
    vars->lKey = answer.keyFrameEvery;
    vars->lDataRate = answer.dataRate;
    vars->lQ = answer.quality;
    return TRUE;
}

void ICCompressorFree(COMPVARS* vars)
{
    if (!IsVarsRecord(vars))
        return;
    {
        std::lock_guard lock(g_formatsMutex);
        if (g_formats.erase(vars->lpbiOut) > 0) {
            std::free(vars->lpbiOut);
            vars->lpbiOut = nullptr;
        }
    }
    vars->hic = nullptr;
}

namespace vfw::testing {

void AnswerCompressorChoice(const CompressorAnswer& answer)
{
    std::lock_guard lock(g_answersMutex);
    g_answers.push_back(answer);
}

void ClearCompressorAnswers()
{
    std::lock_guard lock(g_answersMutex);
    g_answers.clear();
}

}  // namespace vfw::testing
