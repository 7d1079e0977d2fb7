// Where the content of every wizard page goes: one record for the whole wizard, fixed by the
// first page built from the page size and that page's banner.
#pragma once

struct CstimPageLayout {
    int pageWidth = 0;
    int pageHeight = 0;
    int contentLeft = 0;
    int contentTop = 0;  // under the banner and the title
    int contentWidth = 0;
    int contentHeight = 0;
    int bottomBand = 0;  // the band of the bottom row of buttons
    bool filled = false;

    // The top of the separator above the bottom row of buttons (the row's buttons are 14 pixels
    // lower than the band's top; the separator starts 2 below it).
    int SeparatorTop() const { return pageHeight - bottomBand + 2; }

    static CstimPageLayout& Get();
    // A new wizard starts a new record; its first page fills it again.
    static void Reset() { Get() = CstimPageLayout(); }
};
