// The widget server between widgets and a kernel: refreshes by id and group, commits, edit groups
// and command widgets, with the core's data server and a kernel part that records what reaches it.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDataServerPart.h"
#include "core/CtvMessageServer.h"
#include "framework/CtqCommandWidget.h"
#include "framework/CtvLabeledWidget.h"
#include "framework/CtvWidget.h"
#include "framework/CtvWidgetContainer.h"
#include "framework/CtvWidgetServer.h"
#include "mfc/CCmdUI.h"

namespace {

constexpr int kValueId = 10;  // answers 100 x the value asked with
constexpr int kListId = 11;  // answers a list of the value's size
constexpr int kCommandId = 12;  // enabled and checked while `commandEnabled`
constexpr int kGroupId = 50;

// A kernel part that answers its ids and counts the questions per (id, value).
class KernelPart : public CtvDataServerPart {
public:
    // The fixture attaches this part to the kernel, and the kernel then sends questions for these
    // ids here. A test may register further ids on the part later, as the nested exchange test
    // does with kValueId + 5.
    void DeclareIds() override
    {
        RegisterValue(kValueId);
        RegisterValue(kListId);
        RegisterCommand(kCommandId);
        RegisterGroup(kGroupId);
    }
    void GetValue(CtvDataControl* c) override
    {
        // Keyed by id and value together, so one question asked twice counts 2 under one key,
        // while two radios with different values count 1 under two keys. `questions` sums over all
        // of them.
        ++asked[{c->GetData(), c->GetDataBuffer()}];
        ++questions;
        // The list id has to be tested first: 11 is also at least kValueId and would otherwise get
        // an integer. Asked with 3, the list answers items 0, 1 and 2. The branch below also
        // serves the higher ids that tests add themselves.
        if (c->GetData() == kListId) {
            for (int i = 0; i < c->GetDataBuffer(); ++i)
                c->AddItem(i, "item");
        } else if (c->GetData() >= kValueId) {
            c->SetInt(100 * c->GetDataBuffer());
        }
    }
    // Only the integer is kept, not the id, so `committed` proves what was sent and in which order
    // but not for which id.
    void SetValue(CtvDataControl* c) override { committed.push_back(c->GetInt()); }
    void Execute(CtvDataControl* c) override { executed.push_back(c->GetData()); }
    void UpdateCommand(CtvDataControl* c) override
    {
        // Returning here keeps the answer purely undefined: neither the enabled state nor the byte
        // is set, so the command test can show that no check mark follows.
        if (commandUndefined) {
            c->SetUndefined(true);
            return;
        }
        c->SetEnabled(commandEnabled);
        c->SetByte(1);
    }
    void BeginGroup(int id) override { begun.push_back(id); }
    void ApplyGroup(int id) override { applied.push_back(id); }
    bool CanApplyGroup(int) override { return canApply; }

    std::map<std::pair<int, int>, int> asked;
    int questions = 0;
    std::vector<int> committed, executed, begun, applied;
    bool commandEnabled = true;
    bool commandUndefined = false;
    bool canApply = true;
};

// A widget that shows what reached it.
class FakeWidget : public CtvWidget {
public:
    void SetEnabled(bool on) override { enabled = on; }
    void SetShown(bool on) override { shown = on; }
    void ShowUndefined() override { ++undefined; }
    // Each pass appends instead of overwriting, so comparing with a one-element vector also proves
    // that the widget was updated exactly once.
    void UpdateValue() override { values.push_back(GetValueData().GetInt()); }
    void UpdateList() override
    {
        const CtvDataControl& c = GetValueData();
        // `listSize` starts at -1, which tells a list that was never filled from one filled with
        // no items.
        listSize = static_cast<int>(std::distance(c.BeginItems(), c.EndItems()));
        ++listFills;
    }
    bool StoreValue() override
    {
        // The commit reads what is stored here. The default of 7 cannot be mistaken for an answer
        // of the kernel part, which are multiples of 100.
        GetValueData().SetInt(own);
        return true;
    }
    bool CommitsOnFocusLoss() override { return commitsOnFocusLoss; }

    bool enabled = false, shown = true, commitsOnFocusLoss = false;
    int undefined = 0, listSize = -1, listFills = 0, own = 7;
    std::vector<int> values;
};

// Wires the chain each test uses: widgets to kernel to part. Members are destroyed in reverse
// order, so the widget server goes first and the part last, after the kernel that was given its
// address. Widgets local to a test body are gone before any of them.
class WidgetServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel.AttachPart(&part);
        widgets.SetDataServer(&kernel);
    }

    KernelPart part;
    CtvDataServer kernel;
    CtvWidgetServer widgets;
};

TEST_F(WidgetServer, TwoRadiosOnOneIdAskOncePerValueAndTakeOnlyTheirOwnAnswer)
{
    FakeWidget one, two;
    // After the widget come its owner, data id, group id, second id and value, with -1 for an id
    // it does not have.
    widgets.RegisterWidget(&one, 1, kValueId, -1, -1, 1);
    widgets.RegisterWidget(&two, 2, kValueId, -1, -1, 2);
    widgets.Refresh(kValueId, CtvWidget::kRefreshValue);
    EXPECT_EQ(part.questions, 2);
    EXPECT_EQ(part.asked[std::make_pair(kValueId, 1)], 1);
    EXPECT_EQ(part.asked[std::make_pair(kValueId, 2)], 1);
    EXPECT_EQ(one.values, std::vector<int>{100});
    EXPECT_EQ(two.values, std::vector<int>{200});
    // The push returns 1 only if the stack of controls was empty before it; a control left behind
    // by either question would make it higher.
    EXPECT_EQ(widgets.PushControl(), 1) << "every pass popped its control";
}

TEST_F(WidgetServer, ASecondIdRefreshesTheListAndThenTheValueOnlyForTheListFlag)
{
    FakeWidget choice;
    widgets.RegisterWidget(&choice, 1, kValueId, -1, kListId, 3);
    widgets.Refresh(kListId, CtvWidget::kRefreshValue);
    // The second id matters for lists only, so a plain value refresh on it must not even reach the
    // kernel.
    EXPECT_EQ(part.questions, 0);
    EXPECT_EQ(choice.listFills, 0);

    widgets.Refresh(kListId, CtvWidget::kRefreshList);
    EXPECT_EQ(choice.listSize, 3);
    // The list question carries the widget's own value, 3, which is why three items come back. The
    // value question that follows uses the same 3 and gives 300.
    EXPECT_EQ(part.asked[std::make_pair(kListId, 3)], 1);
    EXPECT_EQ(choice.values, std::vector<int>{300}) << "the value follows the list";

    // A fixed list is filled once.
    choice.SetListFixed(true);
    widgets.Refresh(kListId, CtvWidget::kRefreshList);
    // The one fill dates from before the list was marked fixed, so the count staying at 1 shows
    // that the second refresh skipped it.
    EXPECT_EQ(choice.listFills, 1);
}

TEST_F(WidgetServer, AWidgetWithoutADataIdNeverRefreshesOrCommits)
{
    FakeWidget unbound;
    widgets.ResetWidget(&unbound);
    // -1 is also the data id the widget holds at this point, so a lookup that treated it as an
    // ordinary id would find the widget and ask for it.
    widgets.Refresh(-1, CtvWidget::kRefreshAll);
    widgets.RefreshWidget(&unbound, CtvWidget::kRefreshAll);
    unbound.Refresh(CtvWidget::kRefreshAll);
    unbound.CommitValue();
    EXPECT_EQ(part.questions, 0);
    // The widget is left alone altogether; it is not told that its value is undefined either.
    EXPECT_EQ(unbound.undefined, 0);
    EXPECT_TRUE(part.committed.empty());
    EXPECT_FALSE(widgets.IsModified());
}

TEST_F(WidgetServer, RegisteringAWidgetOfAnotherServerUnbindsItThereFirst)
{
    CtvWidgetServer other;
    FakeWidget widget;
    other.RegisterWidget(&widget, 4, kValueId, kGroupId, -1, 1);
    widgets.RegisterWidget(&widget, 5, kValueId, -1, -1, 2);
    EXPECT_EQ(widget.GetServer(), &widgets);
    EXPECT_EQ(widget.GetOwner(), 5);
    // The second registration replaces the whole binding: the group given to the other server does
    // not carry over.
    EXPECT_EQ(widget.GetGroupId(), -1);
    other.Refresh(kValueId, CtvWidget::kRefreshValue);
    EXPECT_TRUE(widget.values.empty()) << "the old server no longer knows it";
    widgets.Refresh(kValueId, CtvWidget::kRefreshValue);
    // One entry of 200 shows both that the new value 2 is in force and that the old value 1 never
    // produced 100.
    EXPECT_EQ(widget.values, std::vector<int>{200});
}

// A widget whose update starts another exchange, as a widget reacting to a value may.
class NestingWidget : public FakeWidget {
public:
    void UpdateValue() override
    {
        FakeWidget::UpdateValue();
        if (inner)
            GetServer()->RefreshWidget(inner, CtvWidget::kRefreshValue);
        // The value is read again after the inner refresh has run through the same server. If both
        // exchanges shared one control, this would find the inner answer, 900, in place of 100.
        seenAfterInner = GetValueData().GetInt();
    }
    FakeWidget* inner = nullptr;
    int seenAfterInner = 0;
};

TEST_F(WidgetServer, NestedExchangesKeepTheirOwnControls)
{
    part.RegisterValue(kValueId + 5);
    NestingWidget outer;
    FakeWidget inner;
    outer.inner = &inner;
    widgets.RegisterWidget(&outer, 1, kValueId, -1, -1, 1);
    // Id 15 falls in the kernel part's integer branch, so asking with 9 gives 900, which no
    // question of the outer widget could produce.
    widgets.RegisterWidget(&inner, 2, kValueId + 5, -1, -1, 9);
    widgets.RefreshWidget(&outer, CtvWidget::kRefreshAll);
    EXPECT_EQ(inner.values, std::vector<int>{900});
    EXPECT_EQ(outer.seenAfterInner, 100) << "the inner exchange left the outer control alone";
}

TEST_F(WidgetServer, RefreshesSkipWidgetsDestroyedMeanwhile)
{
    // The first widget to be updated destroys the other one, which is still pending.
    struct Destroying : FakeWidget {
        void UpdateValue() override { victim.reset(); }
        std::unique_ptr<FakeWidget> victim;
    };
    auto a = std::make_unique<Destroying>();
    auto b = std::make_unique<Destroying>();
    // Both victims share the id and value of their destroyers, so each one is freed during the
    // very refresh that also concerns it. Two pairs make the server survive this more than once in
    // a single pass.
    a->victim = std::make_unique<FakeWidget>();
    b->victim = std::make_unique<FakeWidget>();
    for (Destroying* w : {a.get(), b.get()}) {
        widgets.RegisterWidget(w, 1, kValueId, -1, -1, 1);
        widgets.RegisterWidget(w->victim.get(), 1, kValueId, -1, -1, 1);
        // The extra id gives each victim a second entry in the server, which its destruction has
        // to remove as well as the one under kValueId.
        widgets.RegisterWidgetId(w->victim.get(), 30);
    }
    widgets.Refresh(kValueId, CtvWidget::kRefreshValue);  // ASan finds any touch of a freed widget
    EXPECT_FALSE(a->victim || b->victim);
    widgets.Refresh(30, CtvWidget::kRefreshValue);  // the extra id forgot them too
}

TEST_F(WidgetServer, AWidgetThatWaitsForMoreAnswersStillEndsTheRefresh)
{
    // It takes every value's answer and never says it is done.
    struct Collecting : FakeWidget {
        // Taking any answer means the widget can be updated by the questions for 1 and 2 besides
        // its own for 3. As it never reports being done, the end of the refresh cannot depend on
        // it.
        bool AcceptsAnyValue() override { return true; }
        bool IsUpdateDone(int, int) override { return false; }
    } collecting;
    FakeWidget one, two;
    widgets.RegisterWidget(&collecting, 1, kValueId, -1, -1, 3);
    widgets.RegisterWidget(&one, 2, kValueId, -1, -1, 1);
    widgets.RegisterWidget(&two, 3, kValueId, -1, -1, 2);
    widgets.Refresh(kValueId, CtvWidget::kRefreshValue);
    EXPECT_EQ(part.questions, 3) << "one question per value, then the refresh ends";
    EXPECT_EQ(one.values, std::vector<int>{100});
    EXPECT_EQ(two.values, std::vector<int>{200});
    // Fatal on purpose, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(collecting.values.empty());
    EXPECT_EQ(collecting.values.back(), 300) << "its own question is its last pass";
}

TEST_F(WidgetServer, WithoutADataServerWidgetsShowUndefinedAndGroupsDoNotApply)
{
    widgets.SetDataServer(nullptr);
    FakeWidget widget;
    // The fake starts disabled, so it is switched on first; otherwise the check below would pass
    // without the server doing anything.
    widget.enabled = true;
    widgets.RegisterWidget(&widget, 1, kValueId, kGroupId, -1, 1);
    widgets.Refresh(kValueId, CtvWidget::kRefreshAll);
    EXPECT_EQ(widget.undefined, 1);
    EXPECT_FALSE(widget.enabled);
    EXPECT_TRUE(widget.values.empty());
    // The two answers differ without a kernel: nothing objects to applying the group, yet the
    // apply itself reports failure.
    EXPECT_TRUE(widgets.CanApplyGroup(kGroupId));
    EXPECT_FALSE(widgets.ApplyGroup(kGroupId));
    EXPECT_FALSE(widgets.IsCommandEnabled(kCommandId, 0));
    EXPECT_TRUE(widgets.QueryControl(kValueId, 1).IsUndefined());
}

TEST_F(WidgetServer, ARefreshAmongTenThousandWidgetsAsksOnlyForItsOwnId)
{
    constexpr int kWidgets = 10000;
    // Sized once and never grown, since the server is given the addresses of the elements and a
    // reallocation would move them.
    std::vector<FakeWidget> many(kWidgets);
    for (int i = 0; i < kWidgets; ++i)
        part.RegisterValue(1000 + i);
    for (int i = 0; i < kWidgets; ++i)
        widgets.RegisterWidget(&many[i], i, 1000 + i, -1, -1, 1);
    widgets.Refresh(1000 + 4321, CtvWidget::kRefreshAll);
    // The ids run from 1000 to 10999 and the refresh names 5321. A total of 1 rules out questions
    // for any of the other 9999.
    EXPECT_EQ(part.questions, 1);
    EXPECT_EQ(part.asked[std::make_pair(1000 + 4321, 1)], 1);
    EXPECT_EQ(many[4321].values.size(), 1u);
    EXPECT_TRUE(many[4320].values.empty());
}

TEST_F(WidgetServer, LeavingAMarkedGroupAppliesItOnceAfterACommitTheKernelAllows)
{
    FakeWidget first, second, outside;
    // No line here marks the group. Registering a widget with a group id does that, which is why
    // leaving the group can apply it later.
    widgets.RegisterWidget(&first, 1, kValueId, kGroupId, -1, 1);
    widgets.RegisterWidget(&second, 2, kValueId, kGroupId, -1, 2);
    widgets.RegisterWidget(&outside, 3, kValueId, kGroupId + 1, -1, 3);
    widgets.RefreshGroup(kGroupId, CtvWidget::kRefreshAll);
    // Two widgets belong to the group, but it is begun once per refresh, not once per widget.
    EXPECT_EQ(part.begun, std::vector<int>{kGroupId});

    // Nothing committed: leaving applies nothing.
    outside.OnFocusFrom(&first);
    EXPECT_TRUE(part.applied.empty());

    // The commit sends the widget's 7 and leaves the group modified, the condition for applying it
    // when the focus leaves.
    first.CommitValue();
    EXPECT_EQ(part.committed, std::vector<int>{7});
    second.OnFocusFrom(&first);  // within the group
    EXPECT_TRUE(part.applied.empty());

    part.canApply = false;
    outside.OnFocusFrom(&second);
    EXPECT_TRUE(part.applied.empty()) << "the kernel refused";

    part.canApply = true;
    second.commitsOnFocusLoss = true;
    outside.OnFocusFrom(&second);  // commits on leaving, then applies
    EXPECT_EQ(part.applied, std::vector<int>{kGroupId});
    // Passing null stands for focus going nowhere. The group counts as left, but the apply just
    // before has used up the modification.
    second.ApplyGroupOnLeave(nullptr);  // no widget next: applied already, nothing modified since
    EXPECT_EQ(part.applied, std::vector<int>{kGroupId});

    // An unmarked group is never applied on leaving, and the apply lock answers without the kernel.
    widgets.SetGroupMark(kGroupId, false);
    // Commits first so that the group is modified again and only the missing mark can hold the
    // apply back.
    first.CommitValue();
    outside.OnFocusFrom(&first);
    EXPECT_EQ(part.applied.size(), 1u);
    widgets.LockGroupApply(kGroupId);
    // The locked apply reports success although the count of applied groups stays at 1.
    EXPECT_TRUE(widgets.ApplyGroup(kGroupId));
    EXPECT_EQ(part.applied.size(), 1u);
    widgets.LockGroupBegin(kGroupId);
    widgets.RefreshGroup(kGroupId, CtvWidget::kRefreshAll);
    // Still the single begin from the first refresh: with the lock set, refreshing the group no
    // longer announces it to the kernel.
    EXPECT_EQ(part.begun.size(), 1u);
}

// A dialog-like container over three widgets with control ids 1 to 3.
class FakeContainer : public CtvWidgetContainer {
public:
    explicit FakeContainer(CtvWidgetServer& server) : m_server(server) {}
    void RefreshGroups(int flags) override
    {
        for (int id : GetGroupIds())
            m_server.RefreshGroup(id, flags);
    }
    bool IsShown() override { return true; }
    void BindControls() override
    {
        // Has to come before the bindings, which take the current group from it. The false is the
        // group's mark.
        PushGroup(kGroupId, false);
        BindControl(1, kValueId, 1);
        // The longer form puts the second id before the value, so this control asks for its list
        // and its value with 2.
        BindControl(2, kValueId, kListId, 2);
        BindControl(99, kValueId, 1);  // no such control
    }
    CtvWidgetServer* GetWidgetServer() override { return &m_server; }
    // Control ids start at 1 and array indexes at 0. Any other id gives null, which the binding of
    // 99 relies on to be passed over.
    CtvWidget* GetWidget(int id) override { return id >= 1 && id <= 3 ? &controls[id - 1] : nullptr; }

    FakeWidget controls[3];

private:
    // Only a reference is held, so the server must outlive the container. In the test below the
    // fixture owns it.
    CtvWidgetServer& m_server;
};

TEST_F(WidgetServer, AContainerBindsItsControlsInItsCurrentGroupWithItsMark)
{
    FakeContainer dialog(widgets);
    dialog.Initialise();
    EXPECT_EQ(dialog.controls[0].GetGroupId(), kGroupId);
    // The container passes the control id as the owner.
    EXPECT_EQ(dialog.controls[0].GetOwner(), 1);
    EXPECT_EQ(dialog.controls[1].GetSecondId(), kListId);
    EXPECT_FALSE(widgets.GetGroupMark(kGroupId)) << "the container's mark replaces the registration's";
    // Initialise only binds; the values are there after showing. Control 1 asks with 1 and gets
    // 100, control 2 gets a list of two items, and control 3, never bound, has no server.
    dialog.Show(true);
    EXPECT_EQ(dialog.controls[0].values, std::vector<int>{100});
    EXPECT_EQ(dialog.controls[1].listSize, 2);
    EXPECT_EQ(dialog.controls[2].GetServer(), nullptr);
}

TEST_F(WidgetServer, DestroyingTheServerUnbindsItsWidgets)
{
    FakeWidget widget;
    {
        // The server dies while the widget lives on, so it has to clear the widget's pointer to
        // it, or the widget would be left with a dangling one.
        CtvWidgetServer shortLived;
        shortLived.RegisterWidget(&widget, 1, kValueId, kGroupId, -1, 1);
    }
    EXPECT_EQ(widget.GetServer(), nullptr);
    EXPECT_EQ(widget.GetDataId(), -1);
}

// A command-UI object that records what it was told.
class RecordingCmdUI : public CCmdUI {
public:
    // All four overrides write to one list, so a test can check the order between different kinds
    // of call and not just their number.
    void Enable(BOOL on) override { calls.push_back(on ? "Enable 1" : "Enable 0"); }
    void SetCheck(int check) override { calls.push_back("SetCheck " + std::to_string(check)); }
    void SetRadio(BOOL on) override { calls.push_back(on ? "SetRadio 1" : "SetRadio 0"); }
    void SetText(LPCSTR text) override { calls.push_back(std::string("SetText ") + text); }
    std::vector<std::string> calls;
};

class MenuCommands : public CtqCommandWidget {
public:
    // During construction a virtual call reaches this class's own override, not one of a class
    // derived from it.
    MenuCommands() { RegisterCommands(); }
    void RegisterCommands() override { MapCommand(32771, kCommandId, false, 4); }
};

TEST_F(WidgetServer, ACommandUpdateEnablesFirstAndAnUndefinedAnswerDisables)
{
    MenuCommands commands;
    // Gives the widget a server without a data id, which is enough for routing commands.
    widgets.ResetWidget(&commands);
    RecordingCmdUI ui;
    EXPECT_TRUE(commands.RouteCommand(32771, CtqCommandWidget::kUpdateCommand, &ui));
    // The first enable comes before the kernel's answer, the second is that answer, and the check
    // is the byte of 1 set by the kernel part.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"Enable 1", "Enable 1", "SetCheck 1"}));

    ui.calls.clear();
    part.commandUndefined = true;
    commands.RouteCommand(32771, CtqCommandWidget::kUpdateCommand, &ui);
    // An undefined answer ends in a disable, and no check follows it.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"Enable 1", "Enable 0"}));

    // The command itself commits the entry's id, and the widget keeps its own binding.
    EXPECT_TRUE(commands.RouteCommand(32771, CtqCommandWidget::kCommand, nullptr));
    EXPECT_EQ(part.executed, std::vector<int>{kCommandId});
    EXPECT_EQ(commands.GetDataId(), -1);
    EXPECT_FALSE(commands.RouteCommand(32772, CtqCommandWidget::kCommand, nullptr)) << "not mapped";
}

class Caption : public CtvLabeledWidget {
public:
    void SetLabel(const CtvString& text) override { label = text; }
    int GetDefaultLabelId() override { return 1234567; }
    CtvString label = "Before";
};

TEST(CtvLabeledWidget, ALabelIdWithoutAMessageKeepsTheCaption)
{
    CtvMessageServer& messages = *CtvMessageServer::GetInstance();
    // The message server is shared by the whole process, so the test clears it before and after to
    // neither see nor leave messages.
    messages.Clear();
    Caption caption;
    caption.UpdateLabel();
    EXPECT_EQ(caption.label, "Before");
    messages.Add(1234567, "&Default");
    messages.Add(42, "");
    caption.UpdateLabel();
    EXPECT_EQ(caption.label, "&Default");
    // The true makes the new label take effect at once, as no UpdateLabel call follows.
    caption.SetLabelId(42, true);
    EXPECT_EQ(caption.label, "") << "an empty message is a message";
    messages.Clear();
}

}  // namespace
