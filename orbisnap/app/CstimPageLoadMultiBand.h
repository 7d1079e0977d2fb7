// Page 3: loads the images of a flat mosaic or of a document scanned in parts, arranged in a grid
// of three by three image slots.
#pragma once

#include <array>

#include "CstimPageLoad.h"

class CstimImageSlot;

class CstimPageLoadMultiBand : public CstimPageLoad {
public:
    static constexpr int kGridSize = 3;
    static constexpr int kStripWidth = 218;
    // Shot ids by [column][row]; -1 for an empty slot.
    using Grid = std::array<std::array<int, kGridSize>, kGridSize>;

    // The document's arrangement of a grid and the neighbour links of its shots.
    struct Arrangement {
        int columns = 0;
        int rows = 0;
        int centreShot1 = -1;
        int centreShot2 = -1;
        Links links;
    };

    CstimPageLoadMultiBand(int width, int height);
    ~CstimPageLoadMultiBand() override;

    void CreateContent() override;
    void OnShow() override;
    // Remove with a selection, Rotate while a shot is outside the slots, Process with two slots
    // filled.
    void UpdateButtons() override;
    // The arrangement of the slots; false (after saying why) for a grid with holes, or when the
    // person keeps the images that no slot holds.
    bool PrepareStitch() override;

    // False when a slot inside the filled slots' bounding box is empty.
    static bool Arrange(const Grid& grid, Arrangement& arrangement);

    // The image slot at (column, row), column 0 at the left and row 0 at the top; null outside
    // the grid or before the page is laid out.
    CstimImageSlot* GetSlot(int column, int row) const;
    // The shot ids the slots hold now.
    Grid GetGrid() const;

private:
    // Children of the page, by [column][row].
    std::array<std::array<CstimImageSlot*, kGridSize>, kGridSize> m_slots{};
};
