// The row of every list of the program: a hidden integer key in column 0 and a text in column 1.
#pragma once

#include "core/CtvString.h"
#include "widgets/CtwItem.h"

class CtwListItem : public CtwItem {
public:
    static constexpr int kKeyColumn = 0;
    static constexpr int kTextColumn = 1;

    CtwListItem() = default;
    explicit CtwListItem(const CtvString& text);
    explicit CtwListItem(const char* text);  // null counts as empty
    CtwListItem(int key, const CtvString& text);
    CtwListItem(int key, const char* text);

    void SetText(const CtvString& text);
    bool HasText() const { return HasCell(kTextColumn); }
    CtvString GetText() const;  // empty without a text cell
    void SetKey(int key);
    int GetKey() const;  // -1 without a key cell
    bool HasKey() const { return HasCell(kKeyColumn); }

    // The selection mark first: filled in the selection colour while the list has the focus,
    // outlined otherwise, and then the cells drawn as not selected.
    void Paint(Ctv2DDraw* draw, ClfLookAndFeel* painter, int state, int rowHeight) override;
    // A row answers for every point between its top and bottom, whatever the x.
    CtwItem* HitTest(const CtvPoint& point) override;
};
