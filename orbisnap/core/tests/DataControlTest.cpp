/*
 * Checks how a control record keeps track of what has been put into it. Setters store a value and
 * add bits to a mask, while SetData starts the record over for a given id. The tests take a new or
 * restarted record, apply setters and then compare the mask, the Has queries and the getters. The
 * later ones cover storage that several kinds share, the item and value lists, and copies that
 * must outlive the record they came from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/CtvDataControl.h"
#include "core/CtvItemData.h"
#include "CtvStringPrinter.h"

namespace {

TEST(CtvDataControl, SetDataResetsAndMarksTheIdAndArgument)
{
    CtvDataControl control;
    control.SetInt(9);
    control.AddItem(1, "old");
    // SetData has to wipe the earlier integer and item as well as store the new id. With -1 for
    // both the index and the extra value the mask is 0x5, and the record still counts as
    // undefined, since an id alone is not a value.
    control.SetData(5, -1, 0, -1);
    EXPECT_EQ(control.GetValueMask(), 0x5u);
    EXPECT_TRUE(control.IsUndefined());
    EXPECT_TRUE(control.IsEnabled());
    EXPECT_TRUE(control.IsShown());
    EXPECT_EQ(control.GetData(), 5);
    EXPECT_EQ(control.GetDataIndex(), -1);
    EXPECT_EQ(control.GetDataBuffer(), 0);
    EXPECT_EQ(control.GetInt(), 0);
    EXPECT_TRUE(control.AreItemsEmpty());

    // With an index of 2 and an extra value of 8 the mask is 0x800007, the 0x5 from above plus 0x2
    // and 0x800000.
    control.SetData(6, 2, 1, 8);
    EXPECT_EQ(control.GetValueMask(), 0x800007u);
    EXPECT_EQ(control.GetDataIndex(), 2);
    EXPECT_EQ(control.GetExtra(), 8);
}

// Each setter on a fresh record: the bits it adds to the mask and whether the record is still
// undefined afterwards.
TEST(CtvDataControl, EachSetterMarksItsBitsAndDefinesTheRecord)
{
    const uint8_t color[3] = {10, 20, 30};
    struct Case {
        const char* setter;
        std::function<void(CtvDataControl&)> set;
        uint32_t bits;
        bool stillUndefined;
    };
    // Some setters add more than one bit. SetListSelection gives 0x101000, which contains the
    // 0x100000 of SetIntValue2, and SetPointsMax gives 0x6000, which contains the 0x4000 of
    // SetPointsMin. SetEnabled and SetChecked share 0x08, the one bit in this table that leaves
    // the record undefined.
    const Case cases[] = {
        {"SetEnabled", [](CtvDataControl& c) { c.SetEnabled(false); }, 0x08, true},
        {"SetChecked", [](CtvDataControl& c) { c.SetChecked(false); }, 0x08, true},
        {"SetVisible", [](CtvDataControl& c) { c.SetVisible(true); }, 0x10, false},
        {"SetBool4", [](CtvDataControl& c) { c.SetBool4(true); }, 0x20, false},
        {"SetBool5", [](CtvDataControl& c) { c.SetBool5(true); }, 0x40, false},
        {"SetString", [](CtvDataControl& c) { c.SetString(CtvString("x")); }, 0x80, false},
        {"SetInt", [](CtvDataControl& c) { c.SetInt(3); }, 0x100, false},
        {"SetDouble", [](CtvDataControl& c) { c.SetDouble(1.5); }, 0x200, false},
        {"SetColor", [&](CtvDataControl& c) { c.SetColor(color); }, 0x400, false},
        {"SetByte", [](CtvDataControl& c) { c.SetByte(1); }, 0x800, false},
        {"SetListSelection", [](CtvDataControl& c) { c.SetListSelection(2); }, 0x101000, false},
        {"SetChoice", [](CtvDataControl& c) { c.SetChoice(2); }, 0x2000, false},
        {"SetPointsMin", [](CtvDataControl& c) { c.SetPointsMin(1); }, 0x4000, false},
        {"SetPointsMax", [](CtvDataControl& c) { c.SetPointsMax(2); }, 0x6000, false},
        {"SetPoints", [](CtvDataControl& c) { c.SetPoints(1, 2); }, 0x8000, false},
        {"SetRangeMin", [](CtvDataControl& c) { c.SetRangeMin(1); }, 0x10000, false},
        {"SetRangeMax", [](CtvDataControl& c) { c.SetRangeMax(2); }, 0x18000, false},
        {"SetRange", [](CtvDataControl& c) { c.SetRange(0, 100); }, 0x20000, false},
        {"AddItem", [](CtvDataControl& c) { c.AddItem(1, "a"); }, 0x40000, false},
        {"ClearItems", [](CtvDataControl& c) { c.ClearItems(); }, 0x40000, false},
        {"SetIntValue2", [](CtvDataControl& c) { c.SetIntValue2(4); }, 0x100000, false},
        {"AddValue", [](CtvDataControl& c) { c.AddValue(4); }, 0x200000, false},
    };
    for (const Case& c : cases) {
        CtvDataControl control;
        // Leaves 0x5 in the mask, so the SetInt row, for example, expects 0x5 | 0x100 = 0x105.
        control.SetData(5, -1, 0, -1);
        c.set(control);
        EXPECT_EQ(control.GetValueMask(), 0x5u | c.bits) << c.setter;
        EXPECT_EQ(control.IsUndefined(), c.stillUndefined) << c.setter;
    }
}

TEST(CtvDataControl, KindsSharingTheIntegerAndTheRangeTests)
{
    CtvDataControl control;
    control.SetListSelection(2);
    EXPECT_TRUE(control.HasListSelection());
    EXPECT_TRUE(control.HasIntValue2());
    // The list selection's 0x101000 lacks SetInt's 0x100, so HasInt is false even though GetInt
    // reads the stored 2.
    EXPECT_FALSE(control.HasInt());
    EXPECT_EQ(control.GetInt(), 2);
    // A choice and a list selection share one integer, so the later setter overwrites what the
    // earlier one stored.
    control.SetChoice(7);
    EXPECT_EQ(control.GetListSelection(), 7);

    EXPECT_FALSE(control.HasRange());
    control.SetRange(0, 100);
    EXPECT_TRUE(control.HasRange());
    // The start values differ from the expected 0 and 100, so the checks below fail if GetRange
    // leaves either one unwritten.
    int lower = -1, upper = -1;
    EXPECT_TRUE(control.GetRange(lower, upper));
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);

    CtvDataControl real;
    real.SetPoints(-1.5, 2.5);
    // A pair of doubles counts as a range too, with no call to SetRange.
    EXPECT_TRUE(real.HasRange());
    double low = 0, high = 0;
    EXPECT_TRUE(real.GetPoints(low, high));
    EXPECT_EQ(low, -1.5);
    EXPECT_EQ(high, 2.5);
}

TEST(CtvDataControl, ItemsAndValues)
{
    CtvDataControl control;
    control.AddItem(3, CtvString("first"));
    // Adding under a key already in use replaces the item, so the four AddItem calls leave three
    // items.
    control.AddItem(3, std::string("second"));
    control.AddItem(4, 42);
    // A null text still makes an item, one with empty text, whereas key 6, which was never added,
    // has no item.
    control.AddItem(5, static_cast<const char*>(nullptr));
    EXPECT_EQ(std::distance(control.BeginItems(), control.EndItems()), 3);
    EXPECT_EQ(control.GetItemText(3), CtvString("second"));
    EXPECT_EQ(control.GetItemText(4), CtvString("42"));
    EXPECT_EQ(control.GetItemText(5), CtvString(""));
    EXPECT_EQ(control.GetItem(6), nullptr);

    control.ClearItems();
    EXPECT_TRUE(control.AreItemsEmpty());
    // The bit stays set after clearing, so a record that says "no items" differs from one that
    // says nothing about items.
    EXPECT_TRUE(control.GetValueMask() & CtvDataControl::kItems);

    control.AddValue(1);
    control.AddValue(2);
    EXPECT_TRUE(control.HasKind21());
    control.ClearValues();
    EXPECT_TRUE(control.GetValues().empty());
    // Unlike the items, an emptied value list no longer reports its kind.
    EXPECT_FALSE(control.HasKind21());
}

TEST(CtvDataControl, CopiesOwnTheirItems)
{
    auto original = std::make_unique<CtvDataControl>();
    original->SetData(12, -1, 1, -1);
    original->AddItem(0, "Move Shot");
    original->AddItem(1, std::make_unique<CtvItemData>(CtvString("Rotate"), 4, 5));

    CtvDataControl copy(*original);
    CtvDataControl assigned;
    assigned.AddItem(9, "dropped on assignment");
    assigned = *original;
    const CtvDataControl& alias = assigned;
    // The alias refers to the target itself, so this is a self-assignment. Freeing the old items
    // before copying would lose them here.
    assigned = alias;
    // Destroying the source before the checks means that items merely shared with it would now
    // dangle.
    original.reset();

    for (const CtvDataControl* c : {&copy, &assigned}) {
        EXPECT_EQ(c->GetData(), 12);
        EXPECT_EQ(c->GetItemText(0), CtvString("Move Shot"));
        // The cast succeeds only if copying kept the item's derived type. A copy sliced to the
        // base class would give null.
        const auto* item = dynamic_cast<const CtvItemData*>(c->GetItem(1));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetString(), CtvString("Rotate"));
        EXPECT_EQ(item->GetSecond(), 5);
        EXPECT_EQ(c->GetItem(9), nullptr);
    }
    // Each copy holds item objects of its own, so one can be destroyed without touching the other.
    EXPECT_NE(copy.GetItem(0), assigned.GetItem(0));
}

}  // namespace
