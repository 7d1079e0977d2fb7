/*
 * Tests how the document kernel renames elements, keeps its undo and redo lists, and announces
 * selection changes. The rename tests submit controls to the kernel's data server by numeric id:
 * 1000007 renames the selected elements, 1000005 takes several history steps at once, and 1000012
 * and 1000013 undo and redo one step. Results are read back by queries or from the elements
 * themselves. The selection test calls the kernel's selection methods directly and compares what
 * each notifier carries with a table. Message texts are process-wide, so the tests that compare
 * them hold a DefaultMessagesInServer as long as the kernel lives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/CtvCameraDevice.h"
#include "core/CtvDataControl.h"
#include "core/CtvShot.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "kernel/CtvSelectionChangeNotifier.h"
#include "kernel/tests/KernelTestSupport.h"
#include "kernel/tests/support/TestTopKernel.h"

namespace {

constexpr int kDataRejectedFamily = 1000002;
constexpr int kDocumentNamesAndHistorySelectionFamily = 1000004;

int AddShot(CtvKernel& kernel, const char* name)
{
    auto* shot = new CtvShot;
    shot->SetName(CtvString(name));
    return kernel.GetDatabase().AddShot(shot, true);
}

std::string NameOf(CtvKernel& kernel, int id)
{
    CtvString name;
    kernel.GetElementName(id, name);
    return name.ToStdString();
}

// Submits the text as a control's string. With id 1000007 the control names no element: the new
// name goes to whatever is selected at that moment, so the selection must be set first.
void SetText(TestTopKernel& kernel, int id, const char* text)
{
    CtvDataControl control;
    control.SetData(id, -1, 0, -1);
    control.SetString(CtvString(text));
    kernel.server.Submit(&control);
}

// Argument 0 undoes and 1 redoes, the same convention as in History; the number of steps travels
// as the control's value.
void SetSteps(TestTopKernel& kernel, int argument, int steps)
{
    CtvDataControl control;
    control.SetData(1000005, -1, argument, -1);
    control.AddValue(steps);
    kernel.server.Submit(&control);
}

// The entries of the undo (argument 0) or redo (1) list by key.
std::map<int, std::string> History(TestTopKernel& kernel, int argument)
{
    CtvDataControl control;
    kernel.server.Query(control, 1000006, argument);
    std::map<int, std::string> items;
    // Key 1 is the entry that the next single step would take, and higher keys lie further back.
    // After the pair and then "solo" are renamed, the undo list reads 1 "Name Element", 2 "Change
    // Element Name labels".
    for (auto item = control.BeginItems(); item != control.EndItems(); ++item)
        items[item->first] = control.GetItemText(item->first).ToStdString();
    return items;
}

std::string CommandText(TestTopKernel& kernel, int id)
{
    CtvDataControl control;
    kernel.server.Query(control, id, 0);
    return control.GetString().ToStdString();
}

TEST(DocumentNames, RenamesAreUndoneThroughTheIds)
{
    // Declared before the kernel, so the texts are in place while it is built and are cleared only
    // after it is destroyed.
    DefaultMessagesInServer messages;
    TestTopKernel kernel;
    kernel.SetMenuTexts(true);
    const int a = AddShot(kernel, "a");
    const int b = AddShot(kernel, "b");
    const int c = AddShot(kernel, "c");
    // Shots put straight into the database leave no undo entry, so the menu text names no action
    // yet.
    EXPECT_EQ(CommandText(kernel, 1000012), "Undo\tCtrl+Z");

    kernel.SelectElement(a);
    kernel.AddToSelection(b);
    // One submit renames both selected shots under a single history entry, which has a different
    // title from the rename of a single shot.
    SetText(kernel, 1000007, "pair");
    EXPECT_EQ(NameOf(kernel, a), "pair_2") << "names stay unique; the newest selected is renamed first";
    EXPECT_EQ(NameOf(kernel, b), "pair");
    EXPECT_EQ(CommandText(kernel, 1000012), "Undo Change Element Name labels\tCtrl+Z");

    kernel.SelectElement(c);
    SetText(kernel, 1000007, "solo");
    EXPECT_EQ(History(kernel, 0), (std::map<int, std::string>{{2, "Change Element Name labels"}, {1, "Name Element"}}));
    EXPECT_TRUE(History(kernel, 1).empty());

    // Two steps take back "solo" first and then the pair, which leaves the names "a", "b" and "c"
    // and moves both entries to the redo list.
    SetSteps(kernel, 0, 2);
    EXPECT_EQ(NameOf(kernel, a) + NameOf(kernel, b) + NameOf(kernel, c), "abc");
    EXPECT_EQ(History(kernel, 1).size(), 2u);
    EXPECT_EQ(CommandText(kernel, 1000013), "Redo Change Element Name labels\tCtrl+Y") << "the next to redo";
    // The entry undone last is redone first, so one step brings back the pair and leaves c alone.
    SetSteps(kernel, 1, 1);
    EXPECT_EQ(NameOf(kernel, a), "pair_2");
    EXPECT_EQ(NameOf(kernel, c), "c");

    // Undo gives back the name the element had when the rename was last done.
    kernel.server.RequestValue(1000013, 0);  // redo "solo"
    kernel.server.RequestValue(1000012, 0);
    EXPECT_EQ(NameOf(kernel, c), "c");
    kernel.server.RequestValue(1000013, 0);
    EXPECT_EQ(NameOf(kernel, c), "solo");
    kernel.server.RequestValue(1000012, 0);
    EXPECT_EQ(NameOf(kernel, c), "c");
}

TEST(DocumentNames, RenamingNothingOrARefusedNameChangesNothing)
{
    DefaultMessagesInServer messages;
    TestTopKernel kernel;
    kernel.reservedNames.insert(CtvString("x"));
    const int a = AddShot(kernel, "a");
    const int b = AddShot(kernel, "b");

    // Nothing is selected yet, so the submit finds no element to rename and must not leave an
    // entry behind.
    SetText(kernel, 1000007, "y");
    EXPECT_EQ(kernel.GetUndoCount(), 0);
    // The empty group is closed again: the next rename is an entry of its own.
    kernel.SelectElement(a);
    SetText(kernel, 1000007, "y");
    EXPECT_EQ(History(kernel, 0), (std::map<int, std::string>{{1, "Name Element"}}));

    // Only one family is subscribed to, which is what makes the static_cast in the hook valid.
    NotifierRecorder refusals({kDataRejectedFamily});
    std::vector<std::string> texts;
    refusals.answer = [&](const CtvNotifier& notifier) {
        texts.push_back(static_cast<const CtvDataRejectedNotifier&>(notifier).GetText().ToStdString());
    };
    SetText(kernel, 1000007, "x");
    // With two shots selected the refused name is still reported once: the two texts expected
    // below come from two submits, one with a alone and one with both.
    kernel.AddToSelection(b);
    SetText(kernel, 1000007, "x");
    EXPECT_EQ(texts, (std::vector<std::string>{"\"x\" is a reserved keyword.", "\"x\" is a reserved keyword."}));
    EXPECT_EQ(NameOf(kernel, a) + NameOf(kernel, b), "yb");
    // The one entry is the earlier rename of a to "y"; a refused rename adds none.
    EXPECT_EQ(kernel.GetUndoCount(), 1);
}

// The selection the notifier carried before or after the change.
struct Selection {
    // 0 when nothing is selected, 1 for shots and 3 for camera devices. In a mixed selection it is
    // the type of the element added last, as in the step "add d1".
    int type;
    std::set<int> ids;
    bool operator==(const Selection&) const = default;
};

TEST(DocumentSelection, EachChangeCarriesTheSelectionBeforeAndAfter)
{
    for (bool acrossTypes : {false, true}) {
        TestTopKernel kernel(acrossTypes);
        const int s1 = AddShot(kernel, "s1");
        const int s2 = AddShot(kernel, "s2");
        const int d1 = kernel.GetDatabase().AddCameraDevice(new CtvCameraDevice, true);

        struct Step {
            const char* what;
            std::function<void()> change;
            // 0 selects one element alone, 1 adds, 2 toggles, 3 unselects and 4 clears.
            int kind;
            Selection before, after;
        };
        // The steps build on each other: each one's before is the after of the step above it, so
        // they can't be reordered or dropped singly. Without selection across types, every type
        // keeps its own selection: s2 stays selected while d1 is current, so "add s1" ends with
        // both shots. Unselecting d1 leaves type 3 with no ids, whereas clearing goes back to type
        // 0.
        const std::vector<Step> steps =
            acrossTypes ? std::vector<Step>{
                {"select s1", [&] { kernel.SelectElement(s1); }, 0, {0, {}}, {1, {s1}}},
                {"add d1", [&] { kernel.AddToSelection(d1); }, 1, {1, {s1}}, {3, {s1, d1}}},
                {"select s2 alone", [&] { kernel.SelectElement(s2); }, 0, {3, {s1, d1}}, {1, {s2}}},
                {"clear all", [&] { kernel.ClearAllSelections(); }, 4, {1, {s2}}, {0, {}}},
            }
                        : std::vector<Step>{
                {"select s1", [&] { kernel.SelectElement(s1); }, 0, {0, {}}, {1, {s1}}},
                {"add s2", [&] { kernel.AddToSelection(s2); }, 1, {1, {s1}}, {1, {s1, s2}}},
                {"toggle s1", [&] { kernel.ToggleSelection(s1); }, 2, {1, {s1, s2}}, {1, {s2}}},
                {"select d1", [&] { kernel.SelectElement(d1); }, 0, {1, {s2}}, {3, {d1}}},
                {"unselect d1", [&] { kernel.Unselect(d1); }, 3, {3, {d1}}, {3, {}}},
                {"add s1", [&] { kernel.AddToSelection(s1); }, 1, {3, {}}, {1, {s1, s2}}},
                {"clear shots", [&] { kernel.ClearSelection(1); }, 4, {1, {s1, s2}}, {0, {}}},
            };

        // Created after the shots and the device are added, so notifiers from that setup can't get
        // into the counts.
        NotifierRecorder recorder({kDocumentNamesAndHistorySelectionFamily});
        for (const Step& step : steps) {
            // No step has kind -1, so a step that publishes nothing fails the comparison. The hook
            // refers to the locals of this turn and therefore has to be set again before each
            // change.
            int kind = -1;
            Selection before, after;
            recorder.answer = [&](const CtvNotifier& notifier) {
                const auto& change = static_cast<const CtvSelectionChangeNotifier&>(notifier);
                kind = change.GetKind();
                before = {change.GetBeforeType(), change.GetBeforeIds()};
                after = {change.GetAfterType(), change.GetAfterIds()};
            };
            step.change();
            const std::string what = std::string(step.what) + (acrossTypes ? " across types" : "");
            // TakeLog also empties the log, so the count covers this step alone: exactly one
            // notifier per change.
            EXPECT_EQ(recorder.TakeLog().size(), 1u) << what;
            EXPECT_EQ(kind, step.kind) << what;
            EXPECT_TRUE(before == step.before) << what;
            EXPECT_TRUE(after == step.after) << what;
        }
    }
}

}  // namespace
