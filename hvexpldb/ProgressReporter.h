// Reports a long database operation to the host: a start with its text, a percentage whenever
// it changes, texts along the way and the end. Does nothing when the host gave no callbacks.
#pragma once

#include <climits>
#include <cstdint>

class ProgressReporter {
public:
    // Nothing for an empty range (first >= last). `textId` 0 starts without a text.
    void Begin(unsigned textId, int32_t first, int32_t last);
    // A value of the range reports its percentage (when it changed) and the text (when given);
    // outside the range only the text is reported, as a status text.
    void Step(int32_t value, const char* text);
    // The next value; nothing before a Begin that started (the value would leave the range).
    void StepNext()
    {
        if (m_current != INT32_MAX)
            Step(m_current + 1, nullptr);
    }
    // `complete` reports 100 per cent first; nothing after a Begin that did not start.
    void End(bool complete);

private:
    void Reset();

    int32_t m_minimum = INT32_MAX;
    int32_t m_maximum = INT32_MIN;
    int32_t m_current = INT32_MAX;
    int32_t m_lastPercent = 0;
};
