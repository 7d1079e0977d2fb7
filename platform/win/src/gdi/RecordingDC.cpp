/*
 * Provides contexts that keep a list of drawing calls instead of painting, along with access to
 * that list. The drawing functions append to the records held by the context; callers read them as
 * a copy, so clearing the context's list doesn't touch records already fetched.
 */
#include "win/RecordingDC.h"

#include "DeviceContext.h"
#include "win/WinError.h"

namespace win {

std::string DrawingRecord::Describe() const
{
    std::string out = call + "(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            out += ',';
        out += std::to_string(arguments[i]);
    }
    // Text calls show their quotes even for an empty string, so arguments 1 and 2 give
    // ExtTextOut(1,2,"").
    if (!text.empty() || call == "ExtTextOut" || call == "DrawText")
        out += (arguments.empty() ? "\"" : ",\"") + text + "\"";
    return out + ")";
}

HDC CreateRecordingDC(int width, int height)
{
    if (width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>(DeviceContext::Kind::Recording);
    dc->recordingSize = SIZE{width, height};
    return static_cast<HDC>(gdi::RegisterObject(std::move(dc)));
}

std::vector<DrawingRecord> GetDrawingRecords(HDC dc)
{
    // An unknown handle gives an empty list, the same as a context without records.
    auto context = LookupDeviceContext(dc);
    return context ? context->records : std::vector<DrawingRecord>{};
}

void ClearDrawingRecords(HDC dc)
{
    if (auto context = LookupDeviceContext(dc))
        context->records.clear();
}

}  // namespace win
