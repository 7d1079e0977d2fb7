/*
 * Measures intervals as differences of the performance counter and sums them in milliseconds.
 * Start stores the counter, GetElapsed reads it again and scales by the frequency, and Stop folds
 * the result into the total.
 */
#include "CtvStopWatch.h"

#include "win/WinTime.h"

bool CtvStopWatch::InitFrequency()
{
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return false;
    m_frequency = frequency.QuadPart;
    return true;
}

bool CtvStopWatch::Start()
{
    LARGE_INTEGER now;
    if (!QueryPerformanceCounter(&now))
        return false;
    m_start = now.QuadPart;
    m_running = true;
    return true;
}

double CtvStopWatch::GetElapsed() const
{
    LARGE_INTEGER now;
    if (!m_running || m_frequency <= 0 || !QueryPerformanceCounter(&now))
        return 0;
    // The divisor is ticks per millisecond: 25000 ticks at 10000000 per second give 2.5.
    return static_cast<double>(now.QuadPart - m_start) / (static_cast<double>(m_frequency) * 0.001);
}

void CtvStopWatch::Stop()
{
    if (!m_running)
        return;
    // Must come before m_running is cleared, because GetElapsed returns 0 once it is false.
    m_total += static_cast<float>(GetElapsed());
    m_running = false;
}

void CtvStopWatch::Reset()
{
    Stop();
    m_total = 0;
}

double CtvStopWatch::GetTotal() const { return m_total + GetElapsed(); }

int& SplitSeconds(int& days, int& hours, int& minutes, int& seconds, int totalSeconds)
{
    // For example, 90061 seconds split into 1 day, 1 hour, 1 minute and 1 second.
    seconds = totalSeconds % 60;
    minutes = (totalSeconds / 60) % 60;
    hours = (totalSeconds / 3600) % 24;
    days = totalSeconds / 86400;
    return days;
}
