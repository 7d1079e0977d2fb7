/*
 * Drives the link from both sides in one process. As the dialog library, the tests register a
 * table of probe functions and send loads, notices and ends; as the host, they make host calls and
 * install a listener. Probes write to probeCalls and a RecordingHost to its notices, both as the
 * library's own Call records, so whole sequences compare with one equality. The library's state
 * and probeCalls outlive a test, so the fixture empties them before the next one. A listener on a
 * test's stack is taken out before that test returns.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HvLink/HvLink.h"
#include "HvLink/HvLinkHost.h"
#include "win/WinModule.h"

namespace {

using hvlink::Call;
using hvlink::ProtocolError;
using hvlink::ProtocolFault;

// Gives the same number the library logs for a pointer, so expected entries can be written with
// the pointers themselves.
intptr_t Arg(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// Stands for the dialog library's five host-connection functions: records each call and answers
// with a value of its own, so a test sees both that the call arrived and that its result came back.
std::vector<Call> probeCalls;

// The probes answer 11 to 15, one value per slot and none of them the library's own 0 or 1. A call
// that went to the wrong slot or never reached the table therefore shows in its result.
int32_t ProbeJoin(void* dialog, HWND window, HICON icon, int32_t select, int32_t external)
{
    probeCalls.push_back({"JoinDialog", {Arg(dialog), Arg(window), Arg(icon), select, external}});
    return 11;
}
int32_t ProbeSetData(void* dialog, int32_t object, int32_t controlId, const DlgTransferVariant* value)
{
    probeCalls.push_back({"SetData", {Arg(dialog), object, controlId, Arg(value)}});
    return 12;
}
int32_t ProbeGetData(void* dialog, int32_t object, int32_t controlId, DlgTransferVariant* value)
{
    probeCalls.push_back({"GetData", {Arg(dialog), object, controlId, Arg(value)}});
    return 13;
}
int32_t ProbeExternalDlgClosed(void* dialog, int32_t result)
{
    probeCalls.push_back({"ExternalDlgClosed", {Arg(dialog), result}});
    return 14;
}
int32_t ProbeEnableCalculation(void* dialog, int32_t flag)
{
    probeCalls.push_back({"EnableCalculation", {Arg(dialog), flag}});
    return 15;
}

// The order must follow the members of HvLinkDialogCallbacks. The last two have the same type, so
// swapping them would still compile and show up only as 15 where 14 is expected. The library
// stores the pointer and matches on it, so the table lives at namespace scope.
const HvLinkDialogCallbacks kProbe = {ProbeJoin, ProbeSetData, ProbeGetData, ProbeExternalDlgClosed,
                                      ProbeEnableCalculation};

// Dialogs are only compared by address here; these stand for two dialog objects.
int dialogA = 0, dialogB = 0;
void* const A = &dialogA;
void* const B = &dialogB;
// These handles and the value pointer are made-up numbers. They are passed through and compared,
// and must not be dereferenced.
HWND const kPage = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5000));
HICON const kIcon = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x6000));
auto* const kValue = reinterpret_cast<DlgTransferVariant*>(static_cast<uintptr_t>(0x7000));

// Records the notices as calls, so a whole sequence is one comparison.
class RecordingHost : public hvlink::HostListener {
public:
    std::vector<Call> notices;
    void OnLoad(int32_t id, void* dialog, int32_t context) override { notices.push_back({"load", {id, Arg(dialog), context}}); }
    void OnActivate(void* dialog, HWND window, int32_t zero, int32_t show) override
    {
        notices.push_back({"activate", {Arg(dialog), Arg(window), zero, show}});
    }
    void OnHelp(void* dialog, HWND page) override { notices.push_back({"help", {Arg(dialog), Arg(page)}}); }
    void OnAsStandard(void* dialog) override { notices.push_back({"as-standard", {Arg(dialog)}}); }
    void OnChangedSubObject(void* dialog, int32_t index) override { notices.push_back({"sub-object", {Arg(dialog), index}}); }
    void OnEnd(void* dialog, int32_t result) override { notices.push_back({"end", {Arg(dialog), result}}); }
};

// Resource ids of the open dialogs, the one loaded last first: after loading 231 and then 133 the
// result is 133, 231.
std::vector<int32_t> OpenIds()
{
    std::vector<int32_t> ids;
    for (const hvlink::OpenDialog& d : hvlink::GetOpenDialogs())
        ids.push_back(d.resourceId);
    return ids;
}

// The library's state lives as long as the process; each test starts from an empty link (and may
// leave dialogs open at its end, which the process exit must clean up without a leak).
class HvLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The listener goes first, so that the ends sent below are not reported to it.
        hvlink::SetHostListener(nullptr);
        // GetOpenDialogs returns a copy, so ending dialogs inside the loop does not disturb the
        // walk.
        for (const hvlink::OpenDialog& d : hvlink::GetOpenDialogs())
            lmConDlgEnd(d.dialog, 0);
        // Each successful pass drops one registration, so a table added twice takes two. The last
        // call finds none, returns 0 and records an UnknownTable fault.
        while (lmConRemoveDialogCallbacks(&kProbe)) {}
        // The clearing comes after the cleanup because the cleanup itself adds log entries and a
        // fault.
        hvlink::ClearCallLog();
        hvlink::ClearProtocolFaults();
        probeCalls.clear();
    }
};

TEST_F(HvLinkTest, TheEightFunctionsAreExportedByName)
{
    HMODULE module = LoadLibraryA("HvLink.dll");
    ASSERT_NE(module, nullptr);
    for (const char* name : {"lmConAddDialogCallbacks", "lmConRemoveDialogCallbacks", "lmConLoadDialog", "lmConDlgEnd",
                             "lmConDlgActivateWnd", "lmConDlgHelp", "lmConDlgAsStandard", "lmConDlgChangedSubObject"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    // Bound by name, it is the same instance the test links: a dialog loaded through it is open here.
    auto load = reinterpret_cast<int32_t (*)(int32_t, void*, int32_t)>(GetProcAddress(module, "lmConLoadDialog"));
    // An ASSERT, since going on would call through a null pointer.
    ASSERT_NE(load, nullptr);
    // The dialog is left open here; the next SetUp ends it.
    EXPECT_EQ(load(137, A, 9), 1);
    EXPECT_EQ(OpenIds(), std::vector<int32_t>{137});
    FreeLibrary(module);
}

TEST_F(HvLinkTest, HostCallsReachTheTableOnlyWhileTheDialogIsOpenAndTheTableRegistered)
{
    ASSERT_EQ(lmConAddDialogCallbacks(101, 1000, &kProbe), 1);
    EXPECT_EQ(hvlink::Join(A, kPage, kIcon, 1, 0), 0) << "not loaded yet";
    ASSERT_EQ(lmConLoadDialog(137, A, 42), 1);

    EXPECT_EQ(hvlink::Join(A, kPage, kIcon, 1, 0), 11);
    EXPECT_EQ(hvlink::SetData(A, 7, 1234, kValue), 12);
    EXPECT_EQ(hvlink::GetData(A, 8, 1235, kValue), 13);
    EXPECT_EQ(hvlink::ExternalDlgClosed(A, 1), 14);
    EXPECT_EQ(hvlink::EnableCalculation(A, 0), 15);
    const std::vector<Call> expected = {
        {"JoinDialog", {Arg(A), Arg(kPage), Arg(kIcon), 1, 0}},
        {"SetData", {Arg(A), 7, 1234, Arg(kValue)}},
        {"GetData", {Arg(A), 8, 1235, Arg(kValue)}},
        {"ExternalDlgClosed", {Arg(A), 1}},
        {"EnableCalculation", {Arg(A), 0}},
    };
    EXPECT_EQ(probeCalls, expected);

    // Emptied so that the check at the end covers just the calls from here on, none of which may
    // reach a probe.
    probeCalls.clear();
    EXPECT_EQ(hvlink::SetData(B, 7, 1234, kValue), 0) << "another dialog is not open";
    ASSERT_EQ(lmConDlgEnd(A, 1), 1);
    EXPECT_EQ(hvlink::Join(A, kPage, kIcon, 1, 0), 0);
    EXPECT_EQ(hvlink::EnableCalculation(A, 1), 0);

    // Loading the same address again after its end is no double load, because the end erased its
    // entry. With the dialog open, the removed table is the one reason left for the refusals
    // below.
    ASSERT_EQ(lmConLoadDialog(137, A, 42), 1);
    ASSERT_EQ(lmConRemoveDialogCallbacks(&kProbe), 1);
    EXPECT_EQ(hvlink::ExternalDlgClosed(A, 0), 0);
    EXPECT_EQ(hvlink::GetData(A, 0, 1, kValue), 0);
    EXPECT_TRUE(probeCalls.empty());
    // The six refused host calls above are logged but are not faults: CallTable returns 0 without
    // recording one.
    EXPECT_TRUE(hvlink::GetProtocolFaults().empty());
}

TEST_F(HvLinkTest, DialogsNestAndEndAtAnyDepth)
{
    lmConLoadDialog(231, A, 1);
    lmConLoadDialog(133, B, 2);
    EXPECT_EQ(OpenIds(), (std::vector<int32_t>{133, 231})) << "the top first";
    const std::vector<hvlink::OpenDialog> open = hvlink::GetOpenDialogs();
    EXPECT_EQ(open[0].context, 2);
    // The load counter runs on across tests and is not reset by SetUp, so the two values are
    // compared with each other and not with fixed numbers.
    EXPECT_LT(open[1].loadOrder, open[0].loadOrder);
    lmConDlgEnd(B, 1);
    EXPECT_EQ(OpenIds(), std::vector<int32_t>{231});
    lmConDlgEnd(A, 0);
    EXPECT_TRUE(OpenIds().empty());

    lmConLoadDialog(231, A, 1);
    lmConLoadDialog(133, B, 2);
    lmConDlgEnd(A, 0);
    EXPECT_EQ(OpenIds(), std::vector<int32_t>{133}) << "ending the lower dialog leaves the upper one open";
    EXPECT_TRUE(hvlink::GetProtocolFaults().empty());
}

TEST_F(HvLinkTest, TheHostHearsEveryNoticeWithItsArgumentsInCallOrder)
{
    RecordingHost host;
    hvlink::SetHostListener(&host);
    lmConLoadDialog(127, A, 5);
    lmConDlgActivateWnd(A, kPage, 0, 1);
    lmConDlgActivateWnd(A, kPage, 0, 0);
    lmConDlgHelp(A, kPage);
    lmConDlgAsStandard(A);
    lmConDlgChangedSubObject(A, 3);
    lmConDlgEnd(A, 1);
    // The library keeps the bare pointer, so it must be cleared before host goes out of scope.
    hvlink::SetHostListener(nullptr);

    const std::vector<Call> expectedNotices = {
        {"load", {127, Arg(A), 5}},
        {"activate", {Arg(A), Arg(kPage), 0, 1}},
        {"activate", {Arg(A), Arg(kPage), 0, 0}},
        {"help", {Arg(A), Arg(kPage)}},
        {"as-standard", {Arg(A)}},
        {"sub-object", {Arg(A), 3}},
        {"end", {Arg(A), 1}},
    };
    EXPECT_EQ(host.notices, expectedNotices);

    std::vector<std::string> logged;
    for (const Call& call : hvlink::GetCallLog())
        logged.push_back(call.function);
    const std::vector<std::string> expectedLog = {"lmConLoadDialog", "lmConDlgActivateWnd", "lmConDlgActivateWnd",
                                                  "lmConDlgHelp", "lmConDlgAsStandard", "lmConDlgChangedSubObject",
                                                  "lmConDlgEnd"};
    EXPECT_EQ(logged, expectedLog);
    // Entry 0 is the load, so entry 1 is the first activation, the one with show set to 1.
    EXPECT_EQ(hvlink::GetCallLog()[1].arguments, (std::vector<intptr_t>{Arg(A), Arg(kPage), 0, 1}));
}

TEST_F(HvLinkTest, CallsOutOfOrderAreRecordedAsProtocolFaultsAndChangeNothing)
{
    RecordingHost host;
    hvlink::SetHostListener(&host);
    lmConAddDialogCallbacks(101, 1000, &kProbe);
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing; A, B and kPage are at namespace scope.
        int32_t (*call)();
        ProtocolFault fault;
    };
    const Case cases[] = {
        {"end without a load", [] { return lmConDlgEnd(B, 1); }, {ProtocolError::DialogNotOpen, "lmConDlgEnd"}},
        {"activate of an unknown dialog", [] { return lmConDlgActivateWnd(B, kPage, 0, 1); },
         {ProtocolError::DialogNotOpen, "lmConDlgActivateWnd"}},
        {"help of an unknown dialog", [] { return lmConDlgHelp(B, kPage); }, {ProtocolError::DialogNotOpen, "lmConDlgHelp"}},
        {"second load of a dialog", [] { return lmConLoadDialog(140, A, 0); }, {ProtocolError::DoubleLoad, "lmConLoadDialog"}},
        {"removal of a table never added",
         [] {
             // Holds the same functions at another address. Tables are matched by pointer and not
             // by content, so this one counts as unknown although kProbe is registered.
             static const HvLinkDialogCallbacks other = kProbe;
             return lmConRemoveDialogCallbacks(&other);
         },
         {ProtocolError::UnknownTable, "lmConRemoveDialogCallbacks"}},
        {"null dialog", [] { return lmConLoadDialog(137, nullptr, 0); }, {ProtocolError::NullPointer, "lmConLoadDialog"}},
        {"null table", [] { return lmConAddDialogCallbacks(101, 1000, nullptr); },
         {ProtocolError::NullPointer, "lmConAddDialogCallbacks"}},
    };
    // The double-load case needs A to be open already. B stays unloaded for the cases that need an
    // unknown dialog.
    lmConLoadDialog(137, A, 0);
    // Drops the notice of the load just made, so whatever is found after the loop came from a
    // faulty call.
    host.notices.clear();
    for (const Case& c : cases) {
        // Cleared per case, so the comparison also fails if a call records a second fault.
        hvlink::ClearProtocolFaults();
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(hvlink::GetProtocolFaults(), std::vector<ProtocolFault>{c.fault}) << c.what;
    }
    EXPECT_TRUE(host.notices.empty()) << "the host hears of no call that broke the protocol";
    EXPECT_EQ(OpenIds(), std::vector<int32_t>{137});
    EXPECT_EQ(hvlink::Join(A, kPage, nullptr, 0, 0), 11) << "the registered table is still there";
    hvlink::SetHostListener(nullptr);
}

TEST_F(HvLinkTest, AHostMayJoinAPageFromInsideTheLoadNotice)
{
    struct JoiningHost : RecordingHost {
        // Neither the library's 0 nor the probe's 11, so a load notice that never came can be told
        // from a refused join.
        int32_t joined = -1;
        void OnLoad(int32_t id, void* dialog, int32_t context) override
        {
            // Recorded before the nested calls, so the load stands at index 0 and the activation
            // at index 1.
            RecordingHost::OnLoad(id, dialog, context);
            // Works because lmConLoadDialog adds the dialog to the open list before it tells the
            // listener; in the other order TableFor would find nothing and the join would give 0.
            joined = hvlink::Join(dialog, kPage, kIcon, 1, 0);
            // The dialog answers a join by telling the host that the page is shown.
            lmConDlgActivateWnd(dialog, kPage, 0, 1);
        }
    } host;
    hvlink::SetHostListener(&host);
    // The table has to be registered before the load, since the join happens while lmConLoadDialog
    // is still running.
    lmConAddDialogCallbacks(101, 1000, &kProbe);
    EXPECT_EQ(lmConLoadDialog(137, A, 0), 1);
    hvlink::SetHostListener(nullptr);

    EXPECT_EQ(host.joined, 11);
    ASSERT_EQ(probeCalls.size(), 1u);
    EXPECT_EQ(probeCalls[0].function, "JoinDialog");
    ASSERT_EQ(host.notices.size(), 2u);
    EXPECT_EQ(host.notices[1].function, "activate");
    EXPECT_EQ(OpenIds(), std::vector<int32_t>{137});
}

}  // namespace
