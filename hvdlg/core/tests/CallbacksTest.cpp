// The callback objects through which the element dialogs talk to their host, driven as a dialog
// drives them against the host's recording tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "PictureTestSupport.h"
#include "RenderRecorder.h"
#include "hvdlg/core/CDachCB.h"
#include "hvdlg/core/CDachTabelleCB.h"
#include "hvdlg/core/CFensterEigenVorschauCB.h"
#include "hvdlg/core/CFensterTabelleCB.h"
#include "hvdlg/core/CGaubeCB.h"
#include "hvdlg/core/CGaubeTabelleCB.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/core/CTreppeCB.h"
#include "hvdlg/core/CTreppeTabelleCB.h"
#include "hvdlg/core/CVarGelCB.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/HvDlgHost.h"
#include "win/testing/Driver.h"

namespace {

using hvdlg_host::Table;

// The recorder keeps arguments as doubles, so expected pointers go through the same conversion. A
// double holds integers up to 2^53 exactly, so the comparison is exact for addresses below that;
// null becomes 0.
double Address(const void* pointer) { return static_cast<double>(reinterpret_cast<uintptr_t>(pointer)); }

// What the dialogs pass, with addresses a test can tell apart.
struct Arguments {
    RECT rect{1, 2, 3, 4};
    // Two separate arrays of the same type, so that a callback passing them on in the wrong order
    // is caught by their addresses.
    HWND first[2] = {};
    HWND second[2] = {};
    int dialog = 0;
    // The recorder writes the contents of this variant after its address, which is why SetData
    // expects 1, 1, 42 at the end of its list.
    DlgTransferVariant value{1, kTransferLong, {42}};
    DlgTransferVariant answer{};
    char texture[8] = "Brique";
};

// One operation: how to call it, what the table must have recorded and what it answers.
template <class Callback>
struct Operation {
    // Must match the recorder's operation name exactly. CheckForwarding also looks for "CanClose"
    // here to pick the answer expected without a table.
    const char* name;
    std::function<int32_t(Callback&, Arguments&)> call;
    // Evaluated after the call on the same Arguments object, because the expected list contains
    // addresses of its members.
    std::function<std::vector<double>(Arguments&)> recorded;
    int32_t hostAnswer;  // with the recorder's script below
};

// The host's answers, each distinct so that a result shows which entry gave it.
void Script(hvdlg_host::CallbackRecorder& recorder)
{
    // Serves QueryTexture and QueryTextureEx alike: both expect 7, and only the recorded name and
    // arguments tell the two apart.
    recorder.Script().queryTexture = 7;
    recorder.Script().setTexture = 8;
    recorder.Script().rotate = 9;
    // 0 differs from the 1 that CanClose gives without a host, so the answer proves that the table
    // was asked.
    recorder.Script().canClose = {0};
    // 11 is the index that the GetData operation in Shared passes; keep the two in step.
    recorder.Script().data[11] = hvdlg_host::DlgTransferVariant{1, hvdlg_host::kTransferFloat, {0}};
}

// The operations the four element classes share; `Callback` is one of them or CVarGelCB.
template <class Callback>
std::vector<Operation<Callback>> Shared()
{
    // Each expected list has the arguments in call order, with null pointers as 0. GetData expects
    // only the address of its variant, since that one is there to be filled, while SetData also
    // expects the contents.
    return {
        {"SelChange", [](Callback& c, Arguments&) { return c.SelChange(3, 4); }, [](Arguments&) {
             return std::vector<double>{3, 4};
         }, 1},
        {"QueryTexture", [](Callback& c, Arguments&) { return c.QueryTexture(5); },
         [](Arguments&) { return std::vector<double>{5}; }, 7},
        {"SetData", [](Callback& c, Arguments& a) { return c.SetData(&a.dialog, 0, 6, &a.value); },
         [](Arguments& a) { return std::vector<double>{Address(&a.dialog), 0, 6, Address(&a.value), 1, 1, 42}; }, 1},
        {"GetData", [](Callback& c, Arguments& a) { return c.GetData(&a.dialog, 0, 11, &a.answer); },
         [](Arguments& a) { return std::vector<double>{Address(&a.dialog), 0, 11, Address(&a.answer)}; }, 1},
        {"SetTexture", [](Callback& c, Arguments& a) { return c.SetTexture(2, a.texture); },
         [](Arguments& a) { return std::vector<double>{2, Address(a.texture)}; }, 8},
        {"QueryTextureEx", [](Callback& c, Arguments&) { return c.QueryTextureEx(1, 2, nullptr, nullptr); },
         [](Arguments&) { return std::vector<double>{1, 2, 0, 0}; }, 7},
        {"CanClose", [](Callback& c, Arguments&) { return c.CanClose(); }, [](Arguments&) {
             return std::vector<double>{};
         }, 0},
        {"SetHandle", [](Callback& c, Arguments&) { return c.SetHandle(nullptr); },
         [](Arguments&) { return std::vector<double>{0}; }, 1},
    };
}

// Puts InitDialog, one operation that depends on `roof`, and ExitDialog after the shared ones.
// `roof` is a run-time value, so both branches are compiled for every Callback; the `requires`
// tests inside the lambdas let that work for a class without the method.
template <class Callback>
std::vector<Operation<Callback>> ElementOperations(bool roof)
{
    std::vector<Operation<Callback>> operations = Shared<Callback>();
    operations.push_back({"InitDialog",
                          [](Callback& c, Arguments& a) {
                              return c.InitDialog(nullptr, &a.rect, 2, a.first, a.second);
                          },
                          [](Arguments& a) {
                              return std::vector<double>{0, Address(&a.rect), 2, Address(a.first), Address(a.second)};
                          },
                          1});
    if (roof)
        operations.push_back({"RotiereAnimiert", [](Callback& c, Arguments&) {
                                  if constexpr (requires { c.RotiereAnimiert(30.0f, 1); })
                                      return c.RotiereAnimiert(30.0f, 1);
                                  // Reached only when the class has no such method. The expected
                                  // answer is 9, so a wrong `roof` flag fails here. The type is
                                  // spelled out because this return takes part in deducing the
                                  // lambda's result along with the one above.
                                  return int32_t{0};
                              },
                              [](Arguments&) { return std::vector<double>{30, 1}; }, 9});
    else
        operations.push_back({"GetTextures", [](Callback& c, Arguments&) {
                                  if constexpr (requires { c.GetTextures(nullptr, nullptr); })
                                      return c.GetTextures(nullptr, nullptr);
                                  // Here the fallback equals the expected answer 0, so a missing
                                  // GetTextures shows only through the check that exactly one call
                                  // was recorded.
                                  return int32_t{0};
                              },
                              [](Arguments&) { return std::vector<double>{0, 0}; }, 0});
    // CheckForwarding runs the list in order on a single callback object, so ExitDialog is added
    // last, as a dialog would call it.
    operations.push_back({"ExitDialog", [](Callback& c, Arguments&) { return c.ExitDialog(1); },
                          [](Arguments&) { return std::vector<double>{1}; }, 1});
    return operations;
}

class Callbacks : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a host that
    // did not load.
    void SetUp() override { ASSERT_TRUE(host.Load()) << host.Error(); }

    // Each operation reaches its own entry with the same arguments and gives the entry's answer;
    // without a table, the answers of no host and no call at all.
    template <class Callback, class TableType>
    void CheckForwarding(Table table, const TableType* entries, const std::vector<Operation<Callback>>& operations)
    {
        SCOPED_TRACE(hvdlg_host::TableName(table));
        // `entries` comes from the caller's recorder, but the script and the checks use this one:
        // the test relies on the table's functions reporting to the recorder made here.
        hvdlg_host::CallbackRecorder recorder;
        Script(recorder);
        Callback callback(entries);
        for (const Operation<Callback>& op : operations) {
            Arguments arguments;
            // Leaves only the next call to be counted. The script was set once before the loop and
            // is expected to survive this.
            recorder.Clear();
            EXPECT_EQ(op.call(callback, arguments), op.hostAnswer) << op.name;
            // Fatal, because the next lines index the first call. It leaves only CheckForwarding;
            // the calling test goes on with its next table.
            ASSERT_EQ(recorder.Calls().size(), 1u) << op.name;
            EXPECT_EQ(recorder.Calls()[0].operation, op.name);
            EXPECT_EQ(recorder.Calls()[0].arguments, op.recorded(arguments)) << op.name;
        }
        Callback none(static_cast<const TableType*>(nullptr));
        for (const Operation<Callback>& op : operations) {
            Arguments arguments;
            recorder.Clear();
            // Without a table CanClose answers 1 and all other operations in the list answer -1,
            // SetHandle included.
            EXPECT_EQ(op.call(none, arguments), std::string(op.name) == "CanClose" ? 1 : -1) << op.name;
            EXPECT_TRUE(recorder.Calls().empty()) << op.name;
        }
        // The message after << is evaluated only on failure, so front() is not reached on an empty
        // list.
        EXPECT_TRUE(recorder.Errors().empty()) << recorder.Errors().front();
    }

    // Declared before the host, so it is constructed first and destroyed last.
    win::testing::Driver driver;
    hvdlg_host::HvDlgHost host;
};

// Gives a recorder's table the type that the callback constructors take. The cast checks nothing:
// the caller must pair type and accessor, such as tDachDialogCallBacks with Roof(). Inside this
// function the parameter `Table` hides the enumeration of the same name.
template <class Table>
const Table* Entries(const void* recorded)
{
    return reinterpret_cast<const Table*>(recorded);
}

TEST_F(Callbacks, EveryForwardedOperationReachesItsOwnEntry)
{
    // Supplies the tables for all five checks and must outlive them, since the callbacks get
    // pointers to its entries.
    hvdlg_host::CallbackRecorder tables;
    CheckForwarding<CDachTabelleCB>(Table::Roof, Entries<tDachDialogCallBacks>(tables.Roof()),
                                    ElementOperations<CDachTabelleCB>(true));
    CheckForwarding<CFensterTabelleCB>(Table::Window, Entries<tFensterDialogCallBacks>(tables.Window()),
                                       ElementOperations<CFensterTabelleCB>(false));
    CheckForwarding<CGaubeTabelleCB>(Table::Dormer, Entries<tGaubenDialogCallBacks>(tables.Dormer()),
                                     ElementOperations<CGaubeTabelleCB>(false));
    // The stair table has SetTexture and CanClose the other way round: each still reaches its own.
    CheckForwarding<CTreppeTabelleCB>(Table::Stair, Entries<tTreppenDialogCallBacks>(tables.Stair()),
                                      ElementOperations<CTreppeTabelleCB>(false));

    // The railing does not fit ElementOperations: its InitDialog takes only the window and the
    // rectangle, and the count and the two control arrays go through InitTexControls instead.
    std::vector<Operation<CVarGelCB>> railing = Shared<CVarGelCB>();
    railing.push_back({"InitDialog", [](CVarGelCB& c, Arguments& a) { return c.InitDialog(nullptr, &a.rect); },
                       [](Arguments& a) { return std::vector<double>{0, Address(&a.rect)}; }, 1});
    railing.push_back({"InitTexControls",
                       [](CVarGelCB& c, Arguments& a) { return c.InitTexControls(nullptr, 2, a.first, a.second); },
                       [](Arguments& a) { return std::vector<double>{0, 2, Address(a.first), Address(a.second)}; },
                       1});
    railing.push_back({"GetTextures", [](CVarGelCB& c, Arguments&) { return c.GetTextures(nullptr, nullptr); },
                       [](Arguments&) { return std::vector<double>{0, 0}; }, 0});
    railing.push_back({"ExitDialog", [](CVarGelCB& c, Arguments&) { return c.ExitDialog(0); },
                       [](Arguments&) { return std::vector<double>{0}; }, 1});
    CheckForwarding<CVarGelCB>(Table::Railing, Entries<tGelaenderDialogCallBacks>(tables.Railing()), railing);
}

TEST_F(Callbacks, ATableHostDrawsItsOwnPreviewAndTheLibraryNone)
{
    hvdlg_host::CallbackRecorder tables;
    CFensterTabelleCB onTable(Entries<tFensterDialogCallBacks>(tables.Window()));
    CFensterTabelleCB onNone(nullptr);
    CFensterEigenVorschauCB ownPreview(Entries<tFensterDialogCallBacks>(tables.Window()));
    EXPECT_EQ(onTable.IsOldVersion(), 1);
    EXPECT_EQ(onNone.IsOldVersion(), 0);
    EXPECT_EQ(ownPreview.IsOldVersion(), 0) << "the dialogs make their own preview for it";
    // With a table this answers 0 and does not reach the host, whereas the base body answers -1,
    // as hostRoof shows below.
    EXPECT_EQ(onTable.InitDialogNew(nullptr, 0, nullptr, nullptr), 0);
    EXPECT_TRUE(tables.Calls().empty());

    // A host's own classes: what they leave alone answers as no host; an assignment takes the
    // table and its flag but keeps the target's own operations.
    struct HostRoof : CDachCB {
        // 7 is neither the base body's 1 nor a value from the table, so the answer shows whose
        // CanClose ran.
        int32_t CanClose() override { return 7; }
    };
    HostRoof hostRoof;
    EXPECT_EQ(hostRoof.IsOldVersion(), 0);
    EXPECT_EQ(hostRoof.QueryTexture(1), -1);
    EXPECT_EQ(hostRoof.InitDialogNew(nullptr, 0, nullptr, nullptr), -1);
    CDachTabelleCB forwarding(Entries<tDachDialogCallBacks>(tables.Roof()));
    // The cast picks the base class's assignment. Assigning copies data members but leaves the
    // object's dynamic type alone, so virtual calls still go to HostRoof and CDachCB.
    static_cast<CDachCB&>(hostRoof) = forwarding;
    EXPECT_EQ(hostRoof.IsOldVersion(), 1);
    EXPECT_EQ(static_cast<CDachCB&>(hostRoof).CanClose(), 7);
    EXPECT_EQ(static_cast<CDachCB&>(hostRoof).QueryTexture(1), -1) << "still the base body, not the table";
    // Copies only the base part of `forwarding`; the flag comes along, the forwarding overrides do
    // not.
    const CDachCB copy(forwarding);
    EXPECT_EQ(copy.IsOldVersion(), 1);

    CGaubeCB dormer;
    CTreppeCB stair;
    CFensterCB window;
    // One decimal digit for each class: 1 * 100 + 1 * 10 + 1 = 111, so a wrong answer shows which
    // class gave it.
    EXPECT_EQ(dormer.CanClose() * 100 + stair.CanClose() * 10 + window.CanClose(), 111);
    EXPECT_EQ(dormer.SetTexture(0, nullptr) + stair.SetTexture(0, nullptr) + window.SetTexture(0, nullptr), -3);
    CVarGelCB railing(Entries<tGelaenderDialogCallBacks>(tables.Railing()));
    CVarGelCB none;
    // Unlike the element base classes, CVarGelCB forwards by itself, so after the assignment the
    // target reaches the host's entries.
    none = railing;
    tables.Clear();
    EXPECT_EQ(none.SelChange(1, 2), 1) << "the assignment copied the table";
    EXPECT_EQ(tables.Calls().size(), 1u);
}

class OwnPreview : public Callbacks {
protected:
    // Runs after a failed test too, and before the fixture's members are destroyed, so the host
    // still exists when the window is freed.
    void TearDown() override { FensterLoesche(&window); }
    FENSTERALLG* window = HvFitoutTest_MakeWindow(0);
};

TEST_F(OwnPreview, WithoutATableItActsAsNoHost)
{
    CFensterEigenVorschauCB callback(nullptr);
    Arguments a;
    EXPECT_EQ(callback.InitDialogNew(nullptr, 2, a.first, a.second), -1);
    EXPECT_EQ(callback.InitDialog(nullptr, &a.rect, 2, a.first, a.second), -1);
    EXPECT_EQ(callback.SelChange(1, 2), -1);
    EXPECT_EQ(callback.QueryTexture(1), -1);
    EXPECT_EQ(callback.SetData(&a.dialog, 0, 1, &a.value), -1);
    EXPECT_EQ(callback.GetData(&a.dialog, 0, 1, &a.answer), -1);
    EXPECT_EQ(callback.GetTextures(nullptr, nullptr), -1);
    EXPECT_EQ(callback.SetTexture(1, a.texture), -1) << "not its own: the base body";
    EXPECT_EQ(callback.QueryTextureEx(1, 2, nullptr, nullptr), -1);
    EXPECT_EQ(callback.CanClose(), 1);
    EXPECT_EQ(callback.ExitDialog(1), -1);
    // 0 for a null window, where the forwarding classes without a table answer -1.
    EXPECT_EQ(callback.SetHandle(nullptr), 0) << "no window";
}

TEST_F(OwnPreview, BeforeItsPreviewASetHandleOnlyFreesTheOldResult)
{
    hvdlg_host::CallbackRecorder tables;
    CFensterEigenVorschauCB callback(Entries<tFensterDialogCallBacks>(tables.Window()));
    ASSERT_NE(HvFitoutTest_AttachResult(&window->pErgebnis, 3), nullptr);
    // Counted after the result is attached, so the difference below is only what SetHandle frees.
    const int32_t live = HvFitoutTest_LiveBlocks();
    HvFitoutTest_ClearLog();
    RenderCalls().clear();
    EXPECT_EQ(callback.SetHandle(window), 1);
    EXPECT_EQ(window->pErgebnis, nullptr);
    EXPECT_EQ(HvFitoutTest_LiveBlocks(), live - 2) << "the entries and the block";
    for (int32_t i = 0; i < HvFitoutTest_CallCount(); ++i)
        EXPECT_STRNE(HvFitoutTest_CallName(i), "FensterErzeugeV3");
    EXPECT_TRUE(RenderCalls().empty());
    EXPECT_TRUE(tables.Calls().empty()) << "the host's SetHandle is not called";
}

TEST_F(OwnPreview, ItShowsAtMostFourPartsOfTheWindowInTheDialogsPreview)
{
    hvdlg_host::CallbackRecorder tables;
    CFensterEigenVorschauCB callback(Entries<tFensterDialogCallBacks>(tables.Window()));
    // Switches MFC to the library's module state until the end of the test; it has to come before
    // the preview is made.
    AFX_MANAGE_STATE(picture_test::LibraryState());
    // Declared after the callback and so destroyed before it. ExitDialog at the end parts the two
    // while both still exist.
    CPreView preview;
    Arguments a;
    RenderCalls().clear();
    EXPECT_EQ(callback.InitDialogNew(&preview, 2, a.first, a.second), 1);
    EXPECT_EQ(RenderCallNames(), std::vector<std::string>{"lmDefineAltBitBlt"}) << "DrawDib output";
    ASSERT_EQ(tables.Calls().size(), 1u);
    EXPECT_EQ(tables.Calls()[0].operation, "InitDialog");
    // The host's InitDialog is still called, but with null for the window and the rectangle; the
    // count and the control arrays pass through unchanged.
    EXPECT_EQ(tables.Calls()[0].arguments, (std::vector<double>{0, 0, 2, Address(a.first), Address(a.second)}));

    // The second round starts with the result and the parts of the first in place, so it checks
    // that they are replaced and not added to.
    for (int round = 0; round < 2; ++round) {
        RenderCalls().clear();
        EXPECT_EQ(callback.SetHandle(window), 1);
        ASSERT_NE(window->pErgebnis, nullptr);
        ASSERT_GT(window->pErgebnis->nAnzahl, 4u) << "a simple window has more parts than are shown";
        size_t made = 0;
        for (const std::string& name : RenderCallNames())
            made += name == "lmMakeIObj";
        EXPECT_EQ(made, 4u);
        // The preview points at the callback's own list and has no copy, which is why ExitDialog
        // must take it away again.
        ASSERT_EQ(preview.ObjektListe(), callback.Objekte());
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(preview.ObjektListe()[i], nullptr) << i;
        // A null entry ends the list, so four parts need five slots.
        EXPECT_EQ(preview.ObjektListe()[4], nullptr) << "the list ends after four";
        // The parts' boxes lie inside the window's: a width of 135 cm.
        EXPECT_LE(preview.Quader()[3] - preview.Quader()[0], 1.35f + 1e-4f);
    }
    EXPECT_EQ(callback.ExitDialog(1), 1);
    EXPECT_EQ(callback.Vorschau(), nullptr);
    EXPECT_EQ(preview.ObjektListe(), nullptr) << "the parts are gone and the preview knows it";
}

}  // namespace
