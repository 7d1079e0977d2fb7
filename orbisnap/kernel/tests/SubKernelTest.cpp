/*
 * Checks that a sub-kernel claims the right ids on a data server and that its shortcuts to the
 * document kernel work once it is attached. Attach is the hinge: it makes the kernel declare its
 * ids, after which the server routes a request for an id to the kernel that declared it. The same
 * call hands over the document kernel, whose action manager then runs the edits made through the
 * sub-kernel. Those edits find their way back to the model through the manager's handler, so the
 * handler has to be the kernel whose value is checked.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/CtvAction.h"
#include "core/CtvActionManager.h"
#include "core/CtvDataControl.h"
#include "core/CtvString.h"
#include "kernel/CtvKernel.h"
#include "kernel/CtvSubKernel.h"
#include "kernel/tests/KernelTestSupport.h"

namespace {

using Bounds = std::array<int, 6>;

// A kernel that declares the block it is given and answers every value with its own mark.
class BlockKernel : public CtvSubKernel {
public:
    explicit BlockKernel(const Bounds& bounds, int mark = 0) : m_bounds(bounds), m_mark(mark) {}

    // The bounds go in as three pairs, for groups, values and commands, each pair enclosing its
    // ids without being part of them. The call names the base class because this override hides
    // the base's six-argument form.
    void DeclareIds() override
    {
        CtvSubKernel::DeclareIds(m_bounds[0], m_bounds[1], m_bounds[2], m_bounds[3], m_bounds[4], m_bounds[5]);
    }
    // The id asked for is ignored, so the answer tells which kernel was reached and nothing else.
    void GetValue(CtvDataControl* control) override { control->SetInt(m_mark); }
    // False differs from the server's answer for an undeclared group, which is true, so a test can
    // tell whether the kernel was asked.
    bool CanApplyGroup(int) override { return false; }

    int value = 0;  // the model the actions below edit

private:
    Bounds m_bounds;
    int m_mark;
};

// A row pairs the declared bounds with the first id and the count expected from them. Values of
// the document block lie between 1000002 and 1000008, which leaves 1000003 to 1000007, five ids.
// Adjacent bounds such as 1000000 and 1000001 enclose nothing; the count is then 0 and the first
// id is a filler that is not read.
struct Block {
    const char* kernel;
    Bounds bounds;
    int groupFirst, groupCount, valueFirst, valueCount, commandFirst, commandCount;
};

// The blocks of the program's kernels.
const Block kBlocks[] = {
    {"document", {1000000, 1000001, 1000002, 1000008, 1000009, 1000014}, 0, 0, 1000003, 5, 1000010, 4},
    {"preferences", {2000000, 2000007, 2000008, 2000111, 2000112, 2000118}, 2000001, 6, 2000009, 102, 2000113, 5},
    {"progress", {3000000, 3000001, 3000002, 3000012, 3000013, 3000014}, 0, 0, 3000003, 9, 0, 0},
    {"shot", {4000000, 4000007, 4000008, 4000073, 4000074, 4000086}, 4000001, 6, 4000009, 64, 4000075, 11},
    {"mosaic", {5000000, 5000002, 5000003, 5000060, 5000061, 5000091}, 5000001, 1, 5000004, 56, 5000062, 29},
    {"seamer", {6000000, 6000004, 6000005, 6000055, 6000056, 6000059}, 6000001, 3, 6000006, 49, 6000057, 2},
    {"QuickTime settings", {9000000, 9000003, 9000004, 9000046, 9000047, 9000048}, 9000001, 2, 9000005, 41, 0, 0},
};

void ExpectRun(const std::vector<int>& ids, int first, int count, const std::string& what)
{
    // The size has to match before the loop indexes ids. A failed ASSERT leaves only this helper,
    // so the caller goes on to its next check.
    ASSERT_EQ(static_cast<int>(ids.size()), count) << what;
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(ids[i], first + i) << what;
}

TEST(SubKernel, EachKernelDeclaresTheIdsStrictlyInsideItsBounds)
{
    for (const Block& block : kBlocks) {
        // A new server for each block keeps the declarations of one kernel out of the log of the
        // next.
        RecordingDataServer server;
        BlockKernel kernel(block.bounds);
        kernel.Attach(nullptr, &server, nullptr);
        ExpectRun(server.Ids("group"), block.groupFirst, block.groupCount, std::string(block.kernel) + " groups");
        ExpectRun(server.Ids("value"), block.valueFirst, block.valueCount, std::string(block.kernel) + " values");
        ExpectRun(server.Ids("command"), block.commandFirst, block.commandCount, std::string(block.kernel) + " commands");
        // Groups first, then values, then commands.
        const std::vector<std::string> log = server.TakeLog();
        ASSERT_FALSE(log.empty());
        // Blocks without groups start with values and blocks without commands end with them; every
        // row has values, so this fallback holds.
        const std::string firstKind = block.groupCount ? "group" : "value";
        const std::string lastKind = block.commandCount ? "command" : "value";
        // The space after the kind is compared too, so that the kind must match as a whole word.
        EXPECT_EQ(log.front().substr(0, firstKind.size() + 1), firstKind + " ") << block.kernel;
        EXPECT_EQ(log.back().substr(0, lastKind.size() + 1), lastKind + " ") << block.kernel;
    }
}

TEST(SubKernel, RequestsReachTheDeclaringKernel)
{
    CtvDataServer server;
    // The server calls these kernels after the loop, so each sits on the heap, where growth of the
    // vector cannot move it.
    std::vector<std::unique_ptr<BlockKernel>> kernels;
    for (const Block& block : kBlocks) {
        // The mark is the block's first bound, so an answer of 5000000 can only come from the
        // mosaic kernel.
        kernels.push_back(std::make_unique<BlockKernel>(block.bounds, block.bounds[0]));
        kernels.back()->Attach(nullptr, &server, nullptr);
    }

    CtvDataControl request;
    // Upper and lower bounds are both tried, and 1000001 closes a pair that encloses no id at all.
    for (int id : {1000008, 1000009, 3000012, 5000060, 2000000, 1000001}) {
        request.SetData(id, -1, 0, -1);
        server.Update(&request, 0);
        EXPECT_TRUE(request.IsUndefined()) << "a bound is never declared: " << id;
    }
    // This is the last value of the mosaic block, one below the bound 5000060 refused above.
    request.SetData(5000059, -1, 0, -1);
    server.Update(&request, 0);
    EXPECT_FALSE(request.IsUndefined());
    EXPECT_EQ(request.GetInt(), 5000000);

    // A command whose kernel leaves the record alone comes back disabled and defined.
    request.SetData(1000010, -1, 0, -1);
    server.Update(&request, 0);
    EXPECT_FALSE(request.IsEnabled());
    EXPECT_FALSE(request.IsUndefined());

    // A later declaration of the same block takes its ids over.
    BlockKernel later(kBlocks[1].bounds, 42);
    later.Attach(nullptr, &server, nullptr);
    // The earlier preferences kernel is still alive and would answer 2000000, so 42 shows that the
    // newer declaration won.
    request.SetData(2000050, -1, 0, -1);
    server.Update(&request, 0);
    EXPECT_EQ(request.GetInt(), 42);

    EXPECT_FALSE(server.CanApplyGroup(4000003)) << "a declared group asks its kernel";
    EXPECT_TRUE(server.CanApplyGroup(7000001)) << "an undeclared group may always be applied";
    EXPECT_TRUE(server.CanApplyGroup(1000001)) << "the document kernel declares no group";
}

// Sets the model of the kernel it reaches through its handler; undone, it puts back what it found.
class SetValueAction : public CtvAction {
public:
    explicit SetValueAction(int target) : target(target) {}

    // Only the first call records the old value. An interactive edit is performed again while it
    // is pending, and a second recording would store its own interim result: a drag from 2 through
    // 5 to 6 would then go back to 5 instead of 2.
    void Prepare(bool) override
    {
        if (!m_prepared)
            m_previous = Kernel().value;
        m_prepared = true;
    }
    void Do() override { Kernel().value = target; }
    void Undo() override { Kernel().value = m_previous; }

    int target;

private:
    // The cast to a reference throws std::bad_cast when the handler is some other class, so a
    // wrongly wired test fails instead of editing the wrong object. A handler must be set before
    // any action runs.
    BlockKernel& Kernel() const { return dynamic_cast<BlockKernel&>(*GetHandler()); }

    bool m_prepared = false;
    int m_previous = 0;
};

TEST(SubKernel, PassthroughsDriveTheDocumentKernelsActionManager)
{
    CtvDataServer server;
    CtvKernel document;
    BlockKernel shots(kBlocks[3].bounds);
    // Edits performed through shots run in the document's manager, and this handler leads them
    // back to shots.value.
    document.GetActionManager().SetHandler(&shots);
    document.Attach(&document, &server, nullptr);
    // The first argument is the document kernel whose database and action manager the calls on
    // shots will use.
    shots.Attach(&document, &server, nullptr);
    EXPECT_EQ(&shots.GetDatabase(), &document.GetDatabase());
    EXPECT_TRUE(document.GetDatabase().UsesUniqueNames());
    CtvActionManager& manager = document.GetActionManager();

    // A named group of two edits is one entry of the undo list.
    shots.BeginActionGroup(CtvString("Two edits"));
    shots.PerformAction(new SetValueAction(1), false);
    shots.PerformAction(new SetValueAction(2), false);
    shots.EndActionGroup();
    EXPECT_EQ(shots.value, 2);
    std::vector<CtvString> names;
    manager.GetUndoNames(names, -1);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].ToStdString(), "Two edits");

    // A transaction rolled back takes its edits back.
    shots.BeginActionGroup(CtvString());
    EXPECT_GT(shots.BeginTransaction(), 0);
    shots.PerformAction(new SetValueAction(10), false);
    shots.RollbackTransaction();
    shots.EndActionGroup();
    EXPECT_EQ(shots.value, 2);
    // The group around the rolled-back transaction still counts as an entry beside "Two edits",
    // although it changes nothing.
    EXPECT_EQ(manager.GetUndoCount(), 2);

    // An interactive edit stays pending until it is committed or cancelled.
    auto* drag = new SetValueAction(5);
    drag->SetReady();
    shots.PerformAction(drag, false);
    EXPECT_EQ(shots.GetPendingAction(), drag);
    // The same object is performed again with a new target, as a drag would do, and replaces its
    // own earlier result.
    drag->target = 6;
    shots.PerformAction(drag, false);
    EXPECT_EQ(shots.value, 6);
    shots.CancelPendingAction();
    EXPECT_EQ(shots.value, 2);
    EXPECT_EQ(shots.GetPendingAction(), nullptr);

    auto* second = new SetValueAction(7);
    second->SetReady();
    shots.PerformAction(second, false);
    shots.CommitPendingAction();
    EXPECT_EQ(shots.GetPendingAction(), nullptr);
    // The committed edit is the one addition to the two entries above; the cancelled drag added
    // none.
    EXPECT_EQ(manager.GetUndoCount(), 3);

    // An immediate action leaves no trace in the history; an aborted group leaves nothing at all.
    shots.PerformAction(new SetValueAction(8), true);
    EXPECT_EQ(shots.value, 8);
    EXPECT_EQ(manager.GetUndoCount(), 3);
    shots.BeginActionGroup(CtvString("Aborted"));
    shots.PerformAction(new SetValueAction(9), false);
    shots.AbortActionGroup();
    // The abort undoes 9 and returns to 8, the value left by the immediate action, even though
    // that action is not in the history.
    EXPECT_EQ(shots.value, 8);
    EXPECT_EQ(manager.GetUndoCount(), 3);
}

// EXPECT_DEATH runs its statement in a child process, so the test itself survives and all three
// calls meet a kernel that was not attached. The text is matched against what the child writes to
// stderr.
TEST(SubKernelDeathTest, PassthroughsBeforeAttachStopTheProgram)
{
    BlockKernel kernel(kBlocks[2].bounds);
    EXPECT_DEATH(kernel.BeginTransaction(), "used before Attach");
    EXPECT_DEATH(kernel.GetDatabase(), "used before Attach");
    EXPECT_DEATH(kernel.GetPreferences(), "used before Attach");
}

}  // namespace
