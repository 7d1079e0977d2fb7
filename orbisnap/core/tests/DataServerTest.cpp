/*
 * Checks how a data server routes requests by id to the part that registered them, and how change
 * notices travel back to the widget server that owns it. A fake part and a recording widget server
 * write each call into one shared log, so comparing the whole log verifies the receiver, the order
 * and the absence of extra calls. Parts must be attached before their ids resolve, and an owner
 * must be set before notices go anywhere. The last test covers the links between server and widget
 * server when either is destroyed first or the widget server moves on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDataServerPart.h"
#include "framework/CtvWidgetServer.h"

namespace {

using Log = std::vector<std::string>;

// A kernel part with one value id, one command id and one group id (declared on attach), that
// records what reaches it.
class FakePart : public CtvDataServerPart {
public:
    // The log is held by reference, so it must outlive the part. The name prefixes each entry,
    // which lets two parts with the same ids be told apart.
    FakePart(std::string name, Log& log, int valueId, int commandId, int groupId)
        : m_name(std::move(name)), m_log(log), m_valueId(valueId), m_commandId(commandId), m_groupId(groupId)
    {
    }

    void DeclareIds() override
    {
        RegisterGroup(m_groupId);
        RegisterValue(m_valueId);
        RegisterCommand(m_commandId);
    }
    void SetValue(CtvDataControl* c) override { Record("SetValue", c->GetData()); }
    void GetValue(CtvDataControl* c) override
    {
        // Recorded even when no answer follows, so the log shows that the part was asked, not that
        // it answered.
        Record("GetValue", c->GetData());
        if (answerValue)
            c->SetInt(answerValue);
    }
    void Execute(CtvDataControl* c) override { Record("Execute", c->GetData()); }
    void UpdateCommand(CtvDataControl* c) override
    {
        Record("UpdateCommand", c->GetData());
        // Only ever enables. When the flag is off the control is left as the server passed it in,
        // which is how the tests see the server's own default for commands.
        if (enableCommand)
            c->SetEnabled(true);
    }
    void ApplyGroup(int id) override { Record("ApplyGroup", id); }
    void BeginGroup(int id) override { Record("BeginGroup", id); }
    bool CanApplyGroup(int id) override
    {
        Record("CanApplyGroup", id);
        return canApply;
    }

    int answerValue = 0;  // 0: sets nothing
    bool enableCommand = false;
    bool canApply = true;

private:
    void Record(const char* what, int id) { m_log.push_back(m_name + "." + what + " " + std::to_string(id)); }

    std::string m_name;
    Log& m_log;
    int m_valueId, m_commandId, m_groupId;
};

// Records the change notices that reach the user interface side.
class RecordingWidgetServer : public CtvWidgetServer {
public:
    explicit RecordingWidgetServer(Log& log) : m_log(log) {}

    void Refresh(int id, int flags) override { m_log.push_back("Refresh " + Pair(id, flags)); }
    void RefreshGroup(int id, int flags) override
    {
        // Logged before the base class runs, because the base call leads back through the data
        // server to the part's BeginGroup, whose entry must come second.
        m_log.push_back("RefreshGroup " + Pair(id, flags));
        CtvWidgetServer::RefreshGroup(id, flags);
    }

private:
    static std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

    Log& m_log;
};

class DataServer : public ::testing::Test {
protected:
    void SetUp() override { server.AttachPart(&part); }

    // Asks the server about an id the way a widget would: a fresh record carrying just the id goes
    // through Update, and the filled record is returned.
    CtvDataControl Request(int id)
    {
        CtvDataControl control;
        control.SetData(id, -1, 0, -1);
        server.Update(&control, 0);
        return control;
    }

    // Must be declared before the part, which takes a reference to it. Members are destroyed in
    // reverse order, so the log also goes last.
    Log log;
    CtvDataServer server;
    FakePart part{"part", log, 101, 102, 100};
};

TEST_F(DataServer, AttachingAPartDeclaresItsIds)
{
    EXPECT_EQ(part.GetServer(), &server);
    server.RequestValue(101, 0);
    server.RequestValue(102, 0);
    server.RequestValue(100, 0);  // a group id is not in the id table
    server.RequestValue(999, 0);
    // The id's kind picks the call: a value id arrives as SetValue and a command id as Execute.
    // Comparing the full log also proves that 100 and 999 reached nobody.
    EXPECT_EQ(log, (Log{"part.SetValue 101", "part.Execute 102"}));
}

TEST_F(DataServer, UpdateAnswersByTheKindOfTheId)
{
    struct Case {
        const char* what;
        int id;
        bool answers;  // what the part does when asked
        bool undefined, enabled;
    };
    // Values and commands differ when the part stays silent. An unanswered value remains undefined
    // but enabled, while an unanswered command comes back defined and disabled. Ids without a
    // value or command entry behave like the unanswered value.
    const Case cases[] = {
        {"unregistered id", 999, false, true, true},
        {"group id", 100, false, true, true},
        {"value the part leaves alone", 101, false, true, true},
        {"value the part sets", 101, true, false, true},
        {"command the part leaves alone", 102, false, false, false},
        {"command the part enables", 102, true, false, true},
    };
    for (const Case& c : cases) {
        // One flag steers both kinds of answer, since each case asks for a single id and the other
        // setting goes unused.
        part.answerValue = c.answers ? 7 : 0;
        part.enableCommand = c.answers;
        const CtvDataControl control = Request(c.id);
        EXPECT_EQ(control.IsUndefined(), c.undefined) << c.what;
        EXPECT_EQ(control.IsEnabled(), c.enabled) << c.what;
        EXPECT_EQ(server.IsCommandEnabled(c.id, 0), c.enabled) << c.what;
    }

    CtvDataControl out;
    part.answerValue = 7;
    // Query fills the caller's record and returns that same object. Its third argument ends up as
    // the record's data buffer.
    EXPECT_EQ(&server.Query(out, 101, 3), &out);
    EXPECT_EQ(out.GetInt(), 7);
    EXPECT_EQ(out.GetDataBuffer(), 3);
}

TEST_F(DataServer, RegisteringAnIdAgainRoutesItToTheLaterPart)
{
    FakePart second("second", log, 101, 102, 100);
    // Uses the same three ids as the fixture's part, so the later registration has to win for
    // values, commands and groups alike.
    server.AttachPart(&second);
    log.clear();
    server.RequestValue(101, 0);
    Request(102);
    server.ApplyGroup(100);
    EXPECT_EQ(log, (Log{"second.SetValue 101", "second.UpdateCommand 102", "second.ApplyGroup 100"}));
}

TEST_F(DataServer, GroupIdsGoThroughTheGroupTable)
{
    EXPECT_TRUE(server.CanApplyGroup(555));  // unregistered: always applicable
    server.ApplyGroup(555);
    server.BeginGroup(555);
    EXPECT_TRUE(log.empty());

    part.canApply = false;
    EXPECT_FALSE(server.CanApplyGroup(100));
    server.BeginGroup(100);
    // Goes through although CanApplyGroup has just answered false, and the log holds a single
    // CanApplyGroup entry: ApplyGroup does not ask by itself, so a caller that needs the answer
    // must ask first.
    server.ApplyGroup(100);
    EXPECT_EQ(log, (Log{"part.CanApplyGroup 100", "part.BeginGroup 100", "part.ApplyGroup 100"}));
}

TEST_F(DataServer, ChangeNoticesReachTheOwner)
{
    part.Refresh(101, 31);  // no owner yet: nothing happens
    part.CommandUpdate(100, 31);
    EXPECT_TRUE(log.empty());

    RecordingWidgetServer widgets(log);
    // Sets the link in both directions: the widget server knows the data server, and the data
    // server reports the widget server as its owner.
    widgets.SetDataServer(&server);
    EXPECT_EQ(server.GetOwner(), &widgets);
    part.Refresh(101, 31);
    part.RefreshData(101, 1);
    // A CommandUpdate arrives at the owner as RefreshGroup with the flags unchanged, 0xFFFF being
    // 65535. RefreshData likewise arrives as a plain Refresh.
    part.CommandUpdate(100, 0xFFFF);
    EXPECT_EQ(log, (Log{"Refresh 101,31", "Refresh 101,1", "RefreshGroup 100,65535", "part.BeginGroup 100"}));
}

TEST(CtvDataServer, ServerAndWidgetServerDetachWhicheverGoesFirst)
{
    Log log;
    RecordingWidgetServer widgets(log);
    {
        // The data server dies first here, so its destruction must clear the pointer that the
        // widget server holds.
        CtvDataServer server;
        widgets.SetDataServer(&server);
        EXPECT_TRUE(widgets.HasDataServer());
    }
    EXPECT_FALSE(widgets.HasDataServer());
    EXPECT_EQ(widgets.GetDataServer(), nullptr);

    CtvDataServer server;
    {
        // The other order: the widget server dies first and must remove itself as owner, or the
        // Refresh below would call a destroyed object.
        RecordingWidgetServer shortLived(log);
        shortLived.SetDataServer(&server);
    }
    EXPECT_EQ(server.GetOwner(), nullptr);
    server.Refresh(1, 31);  // must not reach the widget server that is gone
    EXPECT_TRUE(log.empty());

    // Moving the widget server to another data server detaches the first.
    CtvDataServer other;
    widgets.SetDataServer(&server);
    // Both ends have to change: the first server loses its owner and the second gains it.
    widgets.SetDataServer(&other);
    EXPECT_EQ(server.GetOwner(), nullptr);
    EXPECT_EQ(other.GetOwner(), &widgets);
}

}  // namespace
