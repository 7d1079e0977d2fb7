// The buttons the two load pages share, placed alike on both.
#pragma once

class CstimPageLoad;

inline constexpr int kLoadTitleMessage = 20002000;  // "Load Images"
inline constexpr int kShotElementType = 1;

// Add and Remove (and Rotate on the mosaic page) in the bottom band, then the navigation buttons
// "Process >", "Reset" and "<< New".
void AddLoadButtons(CstimPageLoad& page, bool withRotate);
// Enables or disables a child button of the page; nothing when there is none.
void EnableButton(CstimPageLoad& page, int id, bool enabled);
