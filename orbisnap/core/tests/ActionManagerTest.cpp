/*
 * Pins down the undo and redo behaviour of CtvActionManager by running a table of short scripts
 * against it. Each script gets a fresh manager and a factory of actions that write a letter for
 * each step into a shared journal, so the order of calls and deletions is checked along with both
 * lists. The journal has to outlive the manager, because the manager deletes the actions it still
 * owns and their destructors write to it. The remaining tests cover list names, the message
 * catalogue and the handler an action is given.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CtvAction.h"
#include "kernel/CtvActionHandler.h"
#include "core/CtvActionManager.h"
#include "core/CtvMessageServer.h"
#include "CtvStringPrinter.h"

namespace {

// What the actions of one scenario did, as one text: "ap ad af" is action a prepared, done and
// finished. p/P Prepare for a first run or a redo, d Do, f/F Finish, u Undo, ~ deleted.
struct Journal {
    std::string events;
    int live = 0;

    void Add(const std::string& name, char event) { events += (events.empty() ? "" : " ") + name + event; }
};

class StepAction : public CtvAction {
public:
    StepAction(std::string name, Journal& journal, int finishResult = kRecord)
        : m_name(std::move(name)), m_journal(journal), m_finishResult(finishResult)
    {
        ++m_journal.live;
    }
    ~StepAction() override
    {
        m_journal.Add(m_name, '~');
        --m_journal.live;
    }

    CtvString GetDisplayName() const override { return CtvString(m_name); }
    void Prepare(bool redo) override { m_journal.Add(m_name, redo ? 'P' : 'p'); }
    void Do() override { m_journal.Add(m_name, 'd'); }
    // Gives the same answer for a first run and a redo; the manager uses it to choose between
    // recording the action, deleting it and emptying the lists.
    int Finish(bool redo) override
    {
        m_journal.Add(m_name, redo ? 'F' : 'f');
        return m_finishResult;
    }
    void Undo() override { m_journal.Add(m_name, 'u'); }

private:
    std::string m_name;
    Journal& m_journal;
    int m_finishResult;
};

std::vector<std::string> Texts(const std::vector<CtvString>& names)
{
    std::vector<std::string> texts;
    for (const CtvString& name : names)
        texts.push_back(name.ToStdString());
    return texts;
}

using Strings = std::vector<std::string>;

struct Scenario {
    const char* what;
    unsigned historyLimit;
    // Gets a factory of actions: make("a", result) is a new action whose Finish answers result.
    std::function<void(CtvActionManager&, std::function<CtvAction*(const char*, int)>)> run;
    Strings undo;  // entries of the undo list, oldest first
    Strings redo;
    const char* events;  // what the actions did before the manager is destroyed
};

// Marks the action ready, so that Do leaves it as the current action, not yet finished or
// recorded, until it is committed, cancelled or replaced.
CtvAction* Ready(CtvAction* action)
{
    action->SetReady();
    return action;
}

// Actions answer 0 from Finish unless a scenario tests another answer, and a limit of 100 is far
// above the number of actions used, so nothing is trimmed by accident.
const Scenario kScenarios[] = {
    {"an action outside any group is a group of its own", 100,
     [](CtvActionManager& m, auto make) {
         m.Do(make("a", 0), false);
         m.Do(make("b", 0), false);
         m.UndoGroup(0, false);
     },
     {"a"}, {"b"}, "ap ad af bp bd bf bu"},
    {"one group is taken back and redone whole", 100,
     [](CtvActionManager& m, auto make) {
         m.BeginGroup("");
         m.Do(make("a", 0), false);
         m.Do(make("b", 0), false);
         m.EndGroup();
         m.Do(make("c", 0), false);
         m.Undo(1, false);
         // c is already back, so this group is the newest; b is undone before a, the reverse of
         // the order they were done in.
         m.UndoGroup(0, false);
         // Redoes the group in its original order and finishes a before it prepares b; c, undone
         // earlier, stays in the redo list.
         m.RedoGroup();
     },
     {"a + b"}, {"c"}, "ap ad af bp bd bf cp cd cf cu bu au aP ad aF bP bd bF"},
    {"nested groups share a number named by the first non-empty name", 100,
     [](CtvActionManager& m, auto make) {
         // The outer group has no name, so the shared number takes "Inner" from the first nested
         // group that has one; "Later" comes too late to change it.
         m.BeginGroup("");
         m.BeginGroup("Inner");
         m.Do(make("a", 0), false);
         m.EndGroup();
         m.BeginGroup("Later");
         m.Do(make("b", 0), false);
         m.EndGroup();
         m.EndGroup();
         m.Do(make("c", 0), false);
     },
     {"Inner", "c"}, {}, "ap ad af bp bd bf cp cd cf"},
    {"a history limit of 0 keeps exactly the latest group", 0,
     [](CtvActionManager& m, auto make) {
         m.BeginGroup("");
         m.Do(make("a", 0), false);
         m.Do(make("b", 0), false);
         m.EndGroup();
         m.Do(make("c", 0), false);
     },
     {"c"}, {}, "ap ad af bp bd bf cp cd cf a~ b~"},
    {"with a limit of 3 the fourth single action drops the first", 3,
     [](CtvActionManager& m, auto make) {
         for (const char* name : {"a", "b", "c", "d"})
             m.Do(make(name, 0), false);
     },
     {"b", "c", "d"}, {}, "ap ad af bp bd bf cp cd cf dp dd df a~"},
    {"recording empties the redo list; a discarded undo deletes the action", 100,
     [](CtvActionManager& m, auto make) {
         m.Do(make("a", 0), false);
         m.Do(make("b", 0), false);
         m.Undo(1, false);
         m.Do(make("c", 0), false);
         // The second argument, true, deletes c after its Undo instead of moving it to the redo
         // list, which stays empty.
         m.Undo(1, true);
     },
     {"a"}, {}, "ap ad af bp bd bf bu cp cd cf b~ cu c~"},
    {"Finish answering 1 empties both lists and deletes the action", 100,
     [](CtvActionManager& m, auto make) {
         m.Do(make("a", 0), false);
         m.Do(make("b", 0), false);
         m.Undo(1, false);
         m.Do(make("x", CtvAction::kClearHistory), false);
     },
     {}, {}, "ap ad af bp bd bf bu xp xd xf a~ b~ x~"},
    {"Finish answering 2 deletes the action and leaves the lists", 100,
     [](CtvActionManager& m, auto make) {
         m.Do(make("a", 0), false);
         m.Do(make("b", 0), false);
         m.Undo(1, false);
         m.Do(make("x", CtvAction::kDoNotRecord), false);
     },
     {"a"}, {"b"}, "ap ad af bp bd bf bu xp xd xf x~"},
    {"an immediate action runs once and is deleted outside the lists", 100,
     [](CtvActionManager& m, auto make) {
         m.Do(make("a", 0), false);
         // Finish still runs and answers 0, which would get an ordinary action recorded, yet i is
         // deleted at once.
         m.Do(make("i", 0), true);
     },
     {"a"}, {}, "ap ad af ip id if i~"},
    {"a ready action is applied at each Do and recorded on commit", 100,
     [](CtvActionManager& m, auto make) {
         CtvAction* r = Ready(make("r", 0));
         m.Do(r, false);
         // The same pointer again is another step of the current action, not a replacement: Do
         // runs a second time without Prepare, and Finish waits for the commit.
         m.Do(r, false);
         EXPECT_EQ(m.GetCurrentAction(), r);
         m.CommitAction();
         EXPECT_EQ(m.GetCurrentAction(), nullptr);
     },
     {"r"}, {}, "rp rd rd rf"},
    {"cancelling takes the current action back; with none it does nothing", 100,
     [](CtvActionManager& m, auto make) {
         m.Do(Ready(make("r", 0)), false);
         m.CancelAction();
         m.CancelAction();
     },
     {}, {}, "rp rd ru r~"},
    {"a new action replaces the current one, deleted without its Undo", 100,
     [](CtvActionManager& m, auto make) {
         m.Do(Ready(make("r", 0)), false);
         // r is deleted before a is prepared, and no "ru" appears: unlike a cancel, a replacement
         // does not take back what r did.
         m.Do(make("a", 0), false);
     },
     {"a"}, {}, "rp rd r~ ap ad af"},
    {"the manager deletes a current action never completed", 100,
     [](CtvActionManager& m, auto make) { m.Do(Ready(make("r", 0)), false); }, {}, {}, "rp rd"},
    {"rollback with no group open closes the transaction and takes nothing back", 100,
     [](CtvActionManager& m, auto make) {
         m.BeginTransaction();
         m.Do(make("a", 0), false);
         m.Do(make("b", 0), false);
         m.RollbackTransaction();
     },
     {"a", "b"}, {}, "ap ad af bp bd bf"},
    {"rollback inside one group takes back and deletes the transaction's actions", 100,
     [](CtvActionManager& m, auto make) {
         m.BeginGroup("G");
         m.Do(make("a", 0), false);
         EXPECT_EQ(m.BeginTransaction(), 1);
         m.Do(make("b", 0), false);
         m.Do(make("c", 0), false);
         // Still current when the rollback comes, so it is deleted first, without Undo, before c
         // and b are taken back.
         m.Do(Ready(make("r", 0)), false);
         m.RollbackTransaction();
         m.EndGroup();
     },
     {"G"}, {}, "ap ad af bp bd bf cp cd cf rp rd r~ cu c~ bu b~"},
    {"aborting a group takes back everything recorded in it", 100,
     [](CtvActionManager& m, auto make) {
         m.Do(make("a", 0), false);
         m.BeginGroup("G");
         m.BeginGroup("");
         m.BeginTransaction();
         m.Do(make("b", 0), false);
         m.Do(Ready(make("r", 0)), false);
         // Called at depth 2 with a transaction open: it ends both groups at once, deletes r
         // without Undo and takes back b, while a, recorded before them, stays.
         m.AbortGroup();
         m.EndGroup();  // unpaired now: the depth stays 0
         m.Do(make("c", 0), false);
     },
     {"a", "c"}, {}, "ap ad af bp bd bf rp rd r~ bu b~ cp cd cf"},
    {"after Clear a group number is named afresh", 100,
     [](CtvActionManager& m, auto make) {
         m.BeginGroup("Old");
         m.Do(make("a", 0), false);
         m.EndGroup();
         // Deletes a without undoing it. The group name has to go too, or a number used again
         // would still be listed as "Old".
         m.Clear();
         m.BeginGroup("New");
         m.Do(make("b", 0), false);
         m.EndGroup();
     },
     {"New"}, {}, "ap ad af a~ bp bd bf"},
    {"a smaller history limit trims both lists from their oldest end", 100,
     [](CtvActionManager& m, auto make) {
         for (const char* name : {"a", "b", "c", "d", "e"})
             m.Do(make(name, 0), false);
         // Undoes e, d and c in that order, so the undo list holds a and b, and e is the oldest
         // entry of the redo list.
         m.Undo(3, false);
         m.SetHistoryLimit(1);
     },
     {"b"}, {"c"}, "ap ad af bp bd bf cp cd cf dp dd df ep ed ef eu du cu a~ e~ d~"},
};

TEST(CtvActionManager, Scenarios)
{
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.what);
        Journal journal;
        auto manager = std::make_unique<CtvActionManager>(s.historyLimit);
        s.run(*manager, [&journal](const char* name, int finishResult) -> CtvAction* {
            return new StepAction(name, journal, finishResult);
        });

        std::vector<CtvString> undo, redo;
        manager->GetUndoNames(undo, -1);
        manager->GetRedoNames(redo, -1);
        EXPECT_EQ(Texts(undo), s.undo);
        EXPECT_EQ(Texts(redo), s.redo);

        // Compared before the manager is destroyed, since the deletions that follow add more "~"
        // events to the journal.
        EXPECT_EQ(journal.events, s.events);

        // Destroying the manager deletes every action it still owns, the current one included.
        manager.reset();
        EXPECT_EQ(journal.live, 0);
    }
}

// The class names are test data: a list name drops the leading Ctv and the trailing Action and
// puts spaces between the words left, so renaming either class breaks the tests below.
class CtvMoveContourNodesAction : public CtvAction {};
class CtvAddContourNodeAction : public CtvAction {};

class NamedAction : public CtvAction {
public:
    explicit NamedAction(int messageId) { SetMessageId(messageId); }
};

TEST(CtvActionManager, ListNamesComeFromClassNamesOrTheGroupName)
{
    struct Case {
        const char* groupName;  // null: no group
        Strings expected;
    };
    // The same three actions run each time. Ungrouped they are three entries, an unnamed group
    // joins all three names in order, repeats included, and a named group shows its name alone.
    const Case cases[] = {
        {nullptr, {"Move Contour Nodes", "Add Contour Node", "Move Contour Nodes"}},
        {"", {"Move Contour Nodes + Add Contour Node + Move Contour Nodes"}},
        {"Edit Contour", {"Edit Contour"}},
    };
    for (const Case& c : cases) {
        CtvActionManager manager(100);
        if (c.groupName)
            manager.BeginGroup(c.groupName);
        manager.Do(new CtvMoveContourNodesAction, false);
        manager.Do(new CtvAddContourNodeAction, false);
        manager.Do(new CtvMoveContourNodesAction, false);
        if (c.groupName)
            manager.EndGroup();

        std::vector<CtvString> names;
        manager.GetUndoNames(names, -1);
        EXPECT_EQ(Texts(names), c.expected) << (c.groupName ? c.groupName : "no group");
    }
}

TEST(CtvActionManager, ListNamesStopAtMaxAndAppend)
{
    CtvActionManager manager(100);
    for (int i = 0; i < 3; ++i)
        manager.Do(new CtvAddContourNodeAction, false);
    // The entry already there shows that names are appended and that the maximum counts only new
    // ones: 1 + 2 gives three texts, though three actions are recorded.
    std::vector<CtvString> names{CtvString("kept")};
    manager.GetUndoNames(names, 2);
    EXPECT_EQ(Texts(names), (Strings{"kept", "Add Contour Node", "Add Contour Node"}));
    names.clear();
    manager.GetRedoNames(names, -1);
    EXPECT_TRUE(names.empty());
}

TEST(CtvAction, DisplayNameComesFromTheCatalogueWhenItHasAnId)
{
    // The message server is one shared instance, so it is cleared again below to keep this entry
    // from later tests.
    CtvMessageServer::GetInstance()->Add(7990001, CtvString("Rename Shot"));
    EXPECT_EQ(NamedAction(7990001).GetDisplayName(), CtvString("Rename Shot"));
    EXPECT_EQ(NamedAction(7990002).GetDisplayName(), CtvString(""));  // not in the catalogue
    CtvMessageServer::GetInstance()->Clear();

    EXPECT_EQ(CtvMoveContourNodesAction().GetClassName(), CtvString("CtvMoveContourNodesAction"));
}

TEST(CtvActionManager, ActionsReceiveTheManagersHandler)
{
    struct Handler : CtvActionHandler {};
    Handler first, second;
    CtvActionManager manager(100);
    manager.SetHandler(&first);
    auto* recorded = new CtvAddContourNodeAction;
    manager.Do(recorded, false);
    EXPECT_EQ(recorded->GetHandler(), &first);
    EXPECT_EQ(recorded->GetState(), CtvAction::kToRecord);

    // An action gets the handler in force when it is passed to Do.
    manager.SetHandler(&second);
    auto* ready = new CtvAddContourNodeAction;
    ready->SetReady();
    manager.Do(ready, false);
    EXPECT_EQ(ready->GetHandler(), &second);
    // The ready action is done but waits for its commit, so it stops at kDone, whereas the
    // recorded one has gone on to kToRecord.
    EXPECT_EQ(ready->GetState(), CtvAction::kDone);
}

}  // namespace
