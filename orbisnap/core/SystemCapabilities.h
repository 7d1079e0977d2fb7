// The processors of the machine and the instruction-set level the optimised code paths may use.
#pragma once

// Processor levels.
constexpr int kProcessorLevelNone = 0;  // no extension usable
constexpr int kProcessorLevelMmx = 1;
constexpr int kProcessorLevelSse = 2;
constexpr int kProcessorLevelSse2 = 3;

int GetProcessorCount();
// The best level this processor supports. The level in use starts equal to it.
int DetectProcessorLevel();
// Level in use = `level`, at most the detected level and at least 0; returns the level in use.
int SetProcessorLevel(int level);
int GetProcessorLevel();  // the level in use
