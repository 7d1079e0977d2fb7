/*
 * Turns the values of a running operation into whole percentages for the host's callbacks. Begin
 * sets the range, Step and StepNext move through it, and End closes it and resets. The reset range
 * is inverted, its minimum above its maximum, so no value lies in it; Step and End read that as
 * "not started".
 */
#include "hvexpldb/ProgressReporter.h"

#include "hvexpldb/CExploreApp.h"
#include "mfc/AfxModuleState.h"
#include "win/WinResource.h"

namespace {
constexpr int kLongestProgressText = 256;
}

void ProgressReporter::Reset()
{
    m_minimum = INT32_MAX;
    m_maximum = INT32_MIN;
    m_current = INT32_MAX;
    m_lastPercent = 0;
}

void ProgressReporter::Begin(unsigned textId, int32_t first, int32_t last)
{
    const CatalogHostCallbacks* slots = HostSlots();
    if (!slots || first >= last)
        return;
    char text[kLongestProgressText + 1] = "";
    if (textId != 0)
        LoadStringA(AfxGetResourceHandle(), textId, text, sizeof text);
    if (slots->progressStart)
        slots->progressStart(text);
    m_lastPercent = -1;  // the first step reports its percentage, 0 included
    m_minimum = first;
    m_maximum = last;
    m_current = first;
}

void ProgressReporter::Step(int32_t value, const char* text)
{
    const CatalogHostCallbacks* slots = HostSlots();
    if (!slots)
        return;
    if (value < m_minimum || value > m_maximum) {
        if (text && slots->statusText)
            slots->statusText(text);
        return;
    }
    // The 64-bit arithmetic keeps a wide int32_t range from overflowing, and Begin's first < last
    // keeps the divisor above 0. In a range of 10 to 50, value 20 gives 10 * 100 / 40 = 25.
    const int32_t percent =
        static_cast<int32_t>((int64_t(value) - m_minimum) * 100 / (int64_t(m_maximum) - m_minimum));
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        if (slots->progressPosition)
            slots->progressPosition(percent);
    }
    m_current = value;
    if (text && slots->progressText)
        slots->progressText(text);
}

void ProgressReporter::End(bool complete)
{
    const CatalogHostCallbacks* slots = HostSlots();
    // An operation too short to start (an empty range) has nothing to end for the host.
    if (!slots || m_minimum > m_maximum)
        return;
    if (complete)
        Step(m_maximum, nullptr);
    if (slots->progressEnd)
        slots->progressEnd();
    Reset();
}
