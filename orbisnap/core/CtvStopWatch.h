// A stopwatch over the high-resolution performance counter, in milliseconds.
#pragma once

#include <cstdint>

// Made ready by InitFrequency (and Reset for a zero total) before its first Start. Intervals
// between Start and Stop add up in the total.
class CtvStopWatch {
public:
    bool InitFrequency();  // false when the system has no performance counter
    bool Start();
    double GetElapsed() const;  // milliseconds since Start; 0 when not running
    void Stop();  // adds the running interval to the total, once
    void Reset();  // stops and clears the total
    double GetTotal() const;  // the total, the running interval included

private:
    int64_t m_frequency = 0;  // counter ticks per second
    int64_t m_start = 0;  // counter at the last Start
    bool m_running = false;
    float m_total = 0;  // milliseconds of the earlier intervals
};

// Splits a number of seconds into days, hours, minutes and seconds (all rounded toward zero).
// Returns `days`.
int& SplitSeconds(int& days, int& hours, int& minutes, int& seconds, int totalSeconds);
