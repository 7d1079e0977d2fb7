// The element exports and their dispatchers, with placeholder dialogs registered under every id:
// which dialog each element opens, and who owns which record after OK, Cancel and an exception.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HvCommon/HvCommonTest.h"
#include "HvFitout/HvFitoutTest.h"
#include "HvRoof/HvRoofTest.h"
#include "hvdlg/core/CDachCB.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CGaubeCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CPfostenObjekt.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/core/CTreppeCB.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/RecordBuilders.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDialog.h"
#include "mfc/CUserException.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace {

using namespace hvdlg_host;

// Not an id of a registered placeholder, so the tables of expected dialogs can use it and
// `BuiltId` can answer it.
constexpr int32_t kNone = 0;  // no dialog opens

enum class Ending { Ok, Cancel, Throw };
// The ways a dialog can end that decide who owns a record. Most tests below go through them for
// each kind of element.
constexpr Ending kEndings[] = {Ending::Ok, Ending::Cancel, Ending::Throw};
const char* Name(Ending e) { return e == Ending::Ok ? "OK" : e == Ending::Cancel ? "Cancel" : "exception"; }

// What a factory was given, as the registry saw it.
struct Built {
    // Entries are compared after the dialog is gone. The pointers may then only be compared as
    // addresses, unless the host has taken the record over.
    int32_t id = 0;
    int32_t unit = 0;
    void* record = nullptr;  // the record the dialog edits (the roof editor's: the host's)
    void* callback = nullptr;
    // Examples are {lock, context} for a roof, {context, door mode} for a window and {value,
    // context} for a stair.
    std::vector<int32_t> values;  // the family's extra values, in argument order
};

// The placeholders' script and log, shared by every factory.
struct Placeholders {
    Ending ending = Ending::Ok;
    std::function<void(const Built&)> edit;  // run on the record before the dialog ends
    int32_t klassisch = 0;  // the roof settings' check box 1816 at the end
    std::vector<Built> built;
};
// Global because the dispatcher creates the dialogs through registered factories, which leaves a
// test no argument to pass a script in or a log out. `edit` may refer to locals of a test, so it
// must be replaced before the next test runs an export; `SetUp` does that.
Placeholders g;

// A dialog that never shows: its run edits the record and ends as scripted.
class Placeholder : public CDialog {
public:
    // Logs on construction, so a dialog that is built and never run counts too. The log gets a
    // copy of `m_built`, since the argument has been moved from.
    explicit Placeholder(Built built) : m_built(std::move(built)) { g.built.push_back(m_built); }
    INT_PTR DoModal() override
    {
        // The edit happens whatever the ending is. Cancel and the exception therefore leave a
        // changed copy behind, and the tests can see that it does not reach the host.
        if (g.edit)
            g.edit(m_built);
        switch (g.ending) {
        case Ending::Ok:
            return IDOK;
        case Ending::Cancel:
            return IDCANCEL;
        case Ending::Throw:
            // Leaves by exception, so control does not come to the return below from here.
            AfxThrowUserException();
        }
        return IDCANCEL;
    }

protected:
    Built m_built;
};

// The roof editors copy the host's roof themselves and own that copy until the dispatcher takes it.
class RoofPlaceholder : public Placeholder {
public:
    // The copy exists only after the base class has logged the dialog with a null record. The
    // pointer is therefore entered twice, in the dialog's own data and in the log's copy of it.
    RoofPlaceholder(Built built, DACH_Struktur* roof) : Placeholder(std::move(built))
    {
        Dach32CopyHandle(roof, &m_copy);
        m_built.record = m_copy;
        g.built.back().record = m_copy;
    }
    // Frees what `m_copy` holds at the end. The factory gives the dispatcher the address of this
    // pointer, so the dispatcher can take the roof out before the dialog is destroyed.
    ~RoofPlaceholder() override { Dach32FreeHandle(&m_copy); }
    DACH_Struktur* m_copy = nullptr;
};

// Holds the settings by value and lets `record` point into itself. The pointer stays valid because
// the factory creates the dialog on the heap, where it does not move, and it ends with the dialog.
class SettingsPlaceholder : public Placeholder {
public:
    SettingsPlaceholder(Built built, const DACH_GENERELLES& block) : Placeholder(std::move(built)), m_block(block)
    {
        m_built.record = &m_block;
        g.built.back().record = &m_block;
    }
    INT_PTR DoModal() override
    {
        // The box gets its value in every ending, so the dispatcher itself has to ignore it after
        // Cancel and after an exception.
        m_klassisch = g.klassisch;
        return Placeholder::DoModal();
    }
    DACH_GENERELLES m_block;
    int32_t m_klassisch = 0;
};

// The dispatcher fills both fields through the addresses the factory returns. The starting values
// -1 and null mean that it did not.
class StairPlaceholder : public Placeholder {
public:
    using Placeholder::Placeholder;
    int32_t m_posts = -1;
    CPfostenObjekt* m_postObjects = nullptr;
};

// These lists are used both for registering and for forgetting, so an id added here is also
// removed again. The settings dialog 133 and the door dialog 197 are handled by name in both
// functions.
constexpr int32_t kRoofIds[] = {127, 229, 231};
constexpr int32_t kWindowIds[] = {151, 143, 137, 139, 185, 278, 299};
constexpr int32_t kDormerIds[] = {173, 174, 175, 176, 177, 178, 179, 180};
// 18 ids for 19 kinds of stair, because kinds 16 and 17 share the catalogue 219.
constexpr int32_t kStairIds[] = {101, 105, 106, 111, 112, 113, 120, 121, 124, 125,
                                 149, 150, 156, 199, 215, 217, 219, 275};

void RegisterPlaceholders()
{
    using namespace hvdlg;
    // The id is captured by value, because the factory is called long after this loop has ended.
    for (int32_t id : kRoofIds)
        RegistriereDachDialog(id, [id](CWnd*, int32_t unit, DACH_Struktur* roof, CDachCB* callback, int32_t lock,
                                       int32_t context) {
            auto dialog = std::make_unique<RoofPlaceholder>(Built{id, unit, nullptr, callback, {lock, context}}, roof);
            // Taken before the dialog is moved into the return value. Moving the `unique_ptr` does
            // not move the object, so the address stays good.
            DACH_Struktur** copy = &dialog->m_copy;
            return DachDialog{std::move(dialog), copy};
        });
    RegistriereGenerellDialog(133, [](CWnd*, int32_t unit, const ::tDachGenerellCallBacks* textures, CDachCB* callback,
                                      DACH_GENERELLES* block, int32_t context) {
        // `Built` stores the callback as a plain `void*`, so the const has to be cast away; the
        // table is not written to. The second extra value records whether a callback object came
        // along as well.
        auto dialog = std::make_unique<SettingsPlaceholder>(
            Built{133, unit, nullptr, const_cast<::tDachGenerellCallBacks*>(textures), {context, callback != nullptr}},
            *block);
        // The dispatcher reads the edited block and the check box through these addresses after
        // the run, so they are valid only while it keeps the dialog.
        const DACH_GENERELLES* copy = &dialog->m_block;
        const int32_t* box = &dialog->m_klassisch;
        return GenerellDialog{std::move(dialog), copy, box};
    });
    // The dialog gets the dispatcher's copy of the window and does not own it. Freeing it or
    // handing it to the host stays with the dispatcher.
    for (int32_t id : kWindowIds)
        RegistriereFensterDialog(id, [id](CWnd*, int32_t unit, FENSTERALLG* copy, CFensterCB* callback,
                                          int32_t context, int32_t doorMode) -> std::unique_ptr<CDialog> {
            return std::make_unique<Placeholder>(Built{id, unit, copy, callback, {context, doorMode}});
        });
    RegistriereTuerDialog(197, [](CWnd*, int32_t unit, TUER* copy, CFensterCB* callback) -> std::unique_ptr<CDialog> {
        return std::make_unique<Placeholder>(Built{197, unit, copy, callback, {}});
    });
    for (int32_t id : kDormerIds)
        RegistriereGaubenDialog(id, [id](CWnd*, int32_t unit, GAUBE* copy, CGaubeCB* callback, int32_t a, int32_t b,
                                         int32_t context) -> std::unique_ptr<CDialog> {
            return std::make_unique<Placeholder>(Built{id, unit, copy, callback, {a, b, context}});
        });
    for (int32_t id : kStairIds)
        RegistriereTreppenDialog(id, [id](CWnd*, int32_t unit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* copy,
                                          int32_t value, int32_t context) {
            auto dialog = std::make_unique<StairPlaceholder>(Built{id, unit, copy, callback, {value, context}});
            StairPlaceholder* raw = dialog.get();
            // Checked for each stair dialog that is opened: the copy and the info block both have
            // to be ready, and to agree, before the factory is called.
            EXPECT_EQ(info->lTreppenTyp, copy->lTreppenTyp) << "the block is filled from the copy";
            return TreppenDialog{std::move(dialog), &raw->m_posts, &raw->m_postObjects};
        });
}

// The registry outlives a single test, so the placeholders have to be taken out again. This also
// removes factories a test has registered over them under the same ids.
void ForgetPlaceholders()
{
    for (int32_t id : kRoofIds)
        hvdlg::VergissDialog(id);
    for (int32_t id : kWindowIds)
        hvdlg::VergissDialog(id);
    for (int32_t id : kDormerIds)
        hvdlg::VergissDialog(id);
    for (int32_t id : kStairIds)
        hvdlg::VergissDialog(id);
    hvdlg::VergissDialog(133);
    hvdlg::VergissDialog(197);
}

using win::testing::OwnSettings;

// The program links the library for its registry, so the library's start did not run: nothing is
// registered but the placeholders.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Load()) << host.Error();
        // The unit 2 given here is what the tests expect to find in `Built::unit`.
        environment.SetUp(host.exports, 2, MakeStoreyBlock(0.12f, false));
        g = Placeholders{};
        RegisterPlaceholders();
        app = GetHvDlgApp();
        // The application object is shared by the tests, so its settings start from known values.
        // With 0 a roof of type 8 opens the editor 229, and with the stair note off the catalogue
        // kinds open without a note in front of them.
        app->m_dachGenerell = 0;
        app->m_treppenHinweis = 0;
        // Messages, scripted answers and results would otherwise carry over from an earlier test.
        // One test expects exactly one message.
        HvCommonTest_ClearMessages();
        HvFitoutTest_ClearScript();
        HvRoofTest_ClearScript();
    }
    void TearDown() override
    {
        ForgetPlaceholders();
        app->m_dachGenerell = 0;
        app->m_treppenHinweis = 1;
    }

    // The one dialog built since the last look, or 0 when none was.
    int32_t BuiltId()
    {
        // Looking does not empty the log. Unless the test resets `g`, a second dialog opened later
        // is counted together with the first and fails the check.
        const int32_t id = g.built.empty() ? kNone : g.built.back().id;
        EXPECT_LE(g.built.size(), 1u) << "one dialog per export";
        return id;
    }

    OwnSettings settings;
    win::testing::Driver driver;
    HostEnvironment environment;
    CallbackRecorder recorder;
    HvDlgHost host;
    CHvDlgApp* app = nullptr;
};

// Goes through every combination of catalogue, roof window flag and kinds 0 to 7, 32 in all, with
// each of the three endings. The host's pointer has to change exactly when a dialog was opened and
// confirmed, and the number of live blocks has to show that nothing was lost or freed twice.
TEST_F(Dispatch, WindowsByCatalogueRoofWindowFlagAndKind)
{
    struct Case {
        int32_t catalogue, roofWindow, kind;
        int32_t dialog;
        int32_t doorMode;
    };
    std::vector<Case> cases;
    // Indexed by kind. Kind 5 opens the dialog otherwise used for the catalogue, kind 6 shares 278
    // with kind 3, and kind 7 has no dialog.
    const int32_t parametric[] = {137, 139, 185, 278, 299, 143, 278, kNone};
    for (int32_t catalogue : {0, 1})
        for (int32_t roofWindow : {0, 3})
            for (int32_t kind = 0; kind <= 7; ++kind) {
                // In the catalogue the kind does not matter: a roof window opens 151, another
                // window 143. A roof window outside the catalogue has no dialog.
                const int32_t dialog = catalogue ? (roofWindow ? 151 : 143) : roofWindow ? kNone : parametric[kind];
                // Door mode is what tells kind 6 from kind 3, since both open 278. It applies only
                // outside the catalogue and not to roof windows.
                cases.push_back({catalogue, roofWindow, kind, dialog, !catalogue && !roofWindow && kind == 6});
            }
    for (const Case& c : cases)
        for (Ending ending : kEndings) {
            SCOPED_TRACE("catalogue " + std::to_string(c.catalogue) + " roof window " + std::to_string(c.roofWindow) +
                         " kind " + std::to_string(c.kind) + ", " + Name(ending));
            // Counted outside the inner block, so that the window record has been destroyed when
            // the count is compared at the end.
            const int32_t live = HvFitoutTest_LiveBlocks();
            {
                // The kinds are set on a sample window of kind 0; `before` then notes the address
                // the host holds.
                WindowRecord window = MakeWindow(0);
                window->bKatalog = c.catalogue;
                window->bDachfenster = c.roofWindow;
                window->lArt = c.kind;
                FENSTERALLG* before = window.get();
                const int32_t withHost = HvFitoutTest_LiveBlocks();
                g = Placeholders{};
                g.ending = ending;
                // The dialog's computed result goes with the copy it belongs to.
                g.edit = [](const Built& b) {
                    // Hangs two more blocks on the copy. If the dispatcher freed the window
                    // without its result, the counts below would be two too high.
                    HvFitoutTest_AttachResult(&static_cast<FENSTERALLG*>(b.record)->pErgebnis, 2);
                };
                const int32_t result = host.exports.elements.FensterPromptDialog(nullptr, window.Address(),
                                                                                 recorder.Window(), 77);
                // Fatal, because the checks that follow read `g.built[0]` when a dialog is
                // expected.
                ASSERT_EQ(BuiltId(), c.dialog);
                const bool replaced = c.dialog != kNone && ending == Ending::Ok;
                EXPECT_EQ(result, replaced ? 1 : 0);
                if (c.dialog != kNone) {
                    EXPECT_EQ(g.built[0].unit, 2);
                    EXPECT_EQ(g.built[0].values, (std::vector<int32_t>{77, c.doorMode}));
                }
                if (replaced) {
                    EXPECT_EQ(window.get(), g.built[0].record) << "the host holds the edited copy";
                    // The copy takes the place of the old window, which leaves the count as it
                    // was, and the two blocks of the attached result come on top.
                    EXPECT_EQ(HvFitoutTest_LiveBlocks(), withHost + 2) << "the old window freed, the result kept";
                } else {
                    EXPECT_EQ(window.get(), before);
                    EXPECT_EQ(HvFitoutTest_LiveBlocks(), withHost) << "the copy and its result are freed";
                }
            }
            EXPECT_EQ(HvFitoutTest_LiveBlocks(), live);
        }
}

TEST_F(Dispatch, WindowsWithTheLibrarysOwnPreviewFreeWhatThePreviewMade)
{
    for (Ending ending : kEndings) {
        SCOPED_TRACE(Name(ending));
        const int32_t live = HvFitoutTest_LiveBlocks();
        {
            // A plain window of kind 0, so the dispatcher opens 137, the first entry of the kind
            // table in the test above.
            WindowRecord window = MakeWindow(0);
            FENSTERALLG* before = window.get();
            g = Placeholders{};
            g.ending = ending;
            // What a window dialog does with its own preview: the callback computes the window
            // into the copy and shows its parts until the dialog ends.
            g.edit = [](const Built& b) {
                // The pointer went into `Built` as a `CFensterCB*`, so casting it back from
                // `void*` to that same type is correct.
                auto* callback = static_cast<CFensterCB*>(b.callback);
                // Has to live until `ExitDialog`, which ends the callback's use of it. The order
                // is start, hand over the record, end.
                CPreView preview;
                callback->InitDialogNew(&preview, 0, nullptr, nullptr);
                callback->SetHandle(b.record);
                EXPECT_NE(static_cast<FENSTERALLG*>(b.record)->pErgebnis, nullptr);
                // Called before the placeholder ends, so the preview is also closed when the
                // dialog goes on to throw. The argument says whether the dialog is being
                // confirmed.
                callback->ExitDialog(g.ending == Ending::Ok);
            };
            const int32_t result =
                host.exports.elements.FensterSpiritPromptDialog(nullptr, window.Address(), recorder.Window(), 0);
            EXPECT_EQ(BuiltId(), 137);
            EXPECT_EQ(result, ending == Ending::Ok ? 1 : 0);
            EXPECT_EQ(window.get() == before, ending != Ending::Ok);
        }
        // The blocks made for the preview have to be gone in all three endings, whether the copy
        // went to the host or was freed.
        EXPECT_EQ(HvFitoutTest_LiveBlocks(), live);
    }
}

// A door outside the catalogue opens no dialog and is left alone. For one from the catalogue the
// confirmed copy replaces the host's door.
TEST_F(Dispatch, DoorsOfTheCatalogueOnly)
{
    CFensterCB callback;
    for (int32_t catalogue : {1, 0})
        for (Ending ending : kEndings) {
            SCOPED_TRACE("catalogue " + std::to_string(catalogue) + ", " + Name(ending));
            const int32_t live = HvFitoutTest_LiveBlocks();
            {
                DoorRecord door = MakeDoor("Standard\\Portes\\porte.hvo");
                door->bKatalog = catalogue;
                TUER* before = door.get();
                const int32_t withHost = HvFitoutTest_LiveBlocks();
                g = Placeholders{};
                g.ending = ending;
                // Changes a value in the parameter block behind the door. That the host still
                // reads 0.9 after Cancel shows that the copy has a parameter block of its own.
                g.edit = [](const Built& b) { static_cast<TUER*>(b.record)->pParam->fBreite = 1.2f; };
                const int32_t result = host.exports.elements.ShowTuerenDialog(nullptr, door.Address(), &callback);
                EXPECT_EQ(BuiltId(), catalogue ? 197 : kNone);
                const bool replaced = catalogue && ending == Ending::Ok;
                EXPECT_EQ(result, replaced ? 1 : 0);
                if (catalogue)
                    EXPECT_EQ(g.built[0].callback, &callback);
                EXPECT_EQ(door.get() == before, !replaced);
                EXPECT_EQ(door->pParam->fBreite, replaced ? 1.2f : 0.9f);
                // Holds in both outcomes, unlike for the windows above: nothing extra is attached,
                // so a replaced door leaves as many blocks as before.
                EXPECT_EQ(HvFitoutTest_LiveBlocks(), withHost);
            }
            EXPECT_EQ(HvFitoutTest_LiveBlocks(), live);
        }
}

TEST_F(Dispatch, DormersByKind)
{
    // Indexed by kind. The kinds 0 and 9 lie just outside the valid range of 1 to 8 and open
    // nothing. The ids do not rise with the kind; kind 2, for example, opens 175.
    const int32_t dialogs[] = {kNone, 173, 175, 177, 174, 176, 178, 179, 180, kNone};
    for (int32_t kind = 0; kind <= 9; ++kind)
        for (Ending ending : kEndings) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", " + Name(ending));
            // The record holds a roof together with the dormer. Only the dormer's kind is changed
            // here, so the roof is the same for all cases.
            DormerRecord dormer = MakeDormer(1);
            dormer.dormer->lGaubenArt = kind;
            GAUBE* before = dormer.dormer.get();
            g = Placeholders{};
            g.ending = ending;
            g.edit = [](const Built& b) { static_cast<GAUBE*>(b.record)->dHoehe = 144; };
            const int32_t result = host.exports.elements.GaubenPromptDialog(nullptr, dormer.dormer.Address(),
                                                                            recorder.Dormer(), 5, 6, 7);
            EXPECT_EQ(BuiltId(), dialogs[kind]);
            const bool replaced = dialogs[kind] != kNone && ending == Ending::Ok;
            EXPECT_EQ(result, replaced ? 1 : 0);
            if (dialogs[kind] != kNone)
                EXPECT_EQ(g.built[0].values, (std::vector<int32_t>{5, 6, 7}));
            EXPECT_EQ(dormer.dormer.get() == before, !replaced);
            EXPECT_EQ(dormer.dormer->dHoehe == 144, replaced);
            EXPECT_TRUE(driver.MessageBoxes().empty()) << "a gable roof gets its timber frame";
            // The host's own records have to be released first. What `GaubenFreeAll` still finds
            // afterwards would be a copy that the dispatcher has lost.
            dormer = DormerRecord{};
            EXPECT_EQ(GaubenFreeAll(), 0) << "every copy of a dormer was freed";
        }
}

TEST_F(Dispatch, ADormerOnARoofWithoutAutomaticTimberWarnsOnOkOnly)
{
    const std::string text = "La création automatique de charpente est inactive. \nVeuillez paramétrer la charpente "
                             "dans l'Éditeur de toiture.";
    struct Case {
        int32_t roofType, timberFlag;
        Ending ending;
        bool warns;
    };
    // Roof type 13 warns with flag 0, while type 2 warns with flag 1 and not with 0 or 2. The
    // cancelled case has the same roof as the first one, so only the ending can account for its
    // silence.
    const Case cases[] = {
        {13, 0, Ending::Ok, true},    {2, 1, Ending::Ok, true},      {2, 0, Ending::Ok, false},
        {13, 0, Ending::Cancel, false}, {2, 2, Ending::Ok, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("roof type " + std::to_string(c.roofType) + " flag " + std::to_string(c.timberFlag));
        DormerRecord dormer = MakeDormer(1);
        dormer.roof->lDachTyp = c.roofType;
        dormer.roof->generell.bHolzkonstruktion = c.timberFlag;
        g = Placeholders{};
        g.ending = c.ending;
        // The driver keeps the boxes of the earlier cases, so only the increase tells whether this
        // case showed one.
        const size_t boxes = driver.MessageBoxes().size();
        if (c.warns)
            driver.AnswerMessageBox(IDOK, text);
        const int32_t result = host.exports.elements.GaubenPromptDialog(nullptr, dormer.dormer.Address(),
                                                                        recorder.Dormer(), 0, 0, 0);
        EXPECT_EQ(result, c.ending == Ending::Ok ? 1 : 0) << "the warning does not change the result";
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + (c.warns ? 1 : 0));
        if (c.warns) {
            EXPECT_EQ(driver.MessageBoxes().back().caption, "Insérer lucarne");
            // The type word also carries the buttons; the mask leaves just the icon.
            EXPECT_EQ(driver.MessageBoxes().back().type & MB_ICONMASK, UINT(MB_ICONWARNING));
        }
    }
}

// Stairs differ from windows, doors, dormers and roofs: the export gets the stair itself and not
// the address of the host's pointer. It therefore cannot swap the record and has to bring the
// confirmed values back into it.
TEST_F(Dispatch, StairsByKindAreUpdatedInPlace)
{
    // Indexed by kind 0 to 18. The loop starts at -1 and ends at 19 to cover the first value
    // beyond each end.
    const int32_t dialogs[] = {101, 105, 106, 111, 113, 112, 120, 121, 125, 124,
                               150, 149, 156, 199, 217, 215, 219, 219, 275};
    for (int32_t kind = -1; kind <= 19; ++kind)
        for (Ending ending : kEndings) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", " + Name(ending));
            const int32_t live = HvFitoutTest_LiveBlocks();
            {
                // The sample is built only for a valid kind; the odd values are written into an
                // ordinary stair afterwards.
                StairRecord stair = MakeStair(kind >= 0 && kind <= 18 ? kind : 0);
                stair->lTreppenTyp = kind;
                stair->lFlags = 4;
                TREPPE* before = stair.get();
                TREPPE content;
                // A byte copy and not an assignment, so that padding is the same too and the later
                // `memcmp` compares only what the export did.
                std::memcpy(&content, before, sizeof content);
                const int32_t dialog = kind >= 0 && kind <= 18 ? dialogs[kind] : kNone;
                g = Placeholders{};
                g.ending = ending;
                // Keeps the stair as the dialog received it, taken before the edit below. It stays
                // empty when no dialog was opened.
                std::optional<TREPPE> seen;
                g.edit = [&](const Built& b) {
                    auto* copy = static_cast<TREPPE*>(b.record);
                    seen = *copy;
                    copy->lFlags = 0x3c;
                    // The catalogue returns the height of the model in the bytes of `katalog`.
                    // Copying the float's bytes avoids treating that field as another type.
                    const float modelHeight = 312.5f;  // what the catalogue leaves at byte 192
                    if (dialog == 219)
                        std::memcpy(&copy->katalog, &modelHeight, sizeof modelHeight);
                };
                const int32_t result =
                    host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 9, 8);
                ASSERT_EQ(BuiltId(), dialog);
                const bool updated = dialog != kNone && ending == Ending::Ok;
                EXPECT_EQ(result, updated ? 1 : 0);
                EXPECT_EQ(stair.get(), before) << "the host's pointer never changes";
                if (dialog != kNone) {
                    EXPECT_EQ(g.built[0].values[0], 9);
                    EXPECT_EQ(g.built[0].values[1], 8);
                    EXPECT_NE(g.built[0].record, before) << "the dialog edits a copy";
                }
                if (updated) {
                    EXPECT_EQ(stair->lFlags, 0x3c) << "the flags word comes back";
                    // For dialog 219 the total height comes from the value left in the copy. For
                    // the others it must still be the height the stair had before.
                    if (dialog == 219)
                        EXPECT_EQ(stair->fGesamthoehe, 312.5f) << "the model's total height";
                    else
                        EXPECT_EQ(stair->fGesamthoehe, content.fGesamthoehe);
                } else {
                    EXPECT_EQ(std::memcmp(stair.get(), &content, sizeof content), 0) << "the host's stair untouched";
                }
                // For this kind the dispatcher sets both railings in the copy before the dialog
                // sees it. The check on `content` makes sure that the values were not in the
                // sample from the start.
                if (kind == 18) {
                    ASSERT_TRUE(seen.has_value());
                    for (const TREPPENGELAENDER* railing : {&seen->Gelaender1, &seen->Gelaender2}) {
                        EXPECT_EQ(railing->lGelaenderTyp, 12);
                        EXPECT_EQ(railing->lStaebeForm, 5);
                        EXPECT_STREQ(railing->szText, "Pfo_5_1");
                    }
                    EXPECT_NE(content.Gelaender1.lGelaenderTyp, 12) << "the sample starts otherwise";
                }
            }
            EXPECT_EQ(HvFitoutTest_LiveBlocks(), live);
        }
}

TEST_F(Dispatch, PolygonalStairsAndTheModelGetTheNewelPosts)
{
    // Points to the dialog built most recently. It is valid only while that dialog runs, which is
    // when `g.edit` reads through it.
    StairPlaceholder* last = nullptr;
    // Registers again under the same ids and so replaces the fixture's factories. These refer to
    // `last`, a local of this test; `TearDown` removes them before another test could call them.
    for (int32_t id : kStairIds)
        hvdlg::RegistriereTreppenDialog(id, [id, &last](CWnd*, int32_t unit, TREPPENINFO*, CTreppeCB* callback,
                                                        TREPPE* copy, int32_t, int32_t) {
            auto dialog = std::make_unique<StairPlaceholder>(Built{id, unit, copy, callback, {}});
            last = dialog.get();
            return hvdlg::TreppenDialog{std::move(dialog), &last->m_posts, &last->m_postObjects};
        });
    struct Seen {
        int32_t posts;
        CPfostenObjekt* objects;
    };
    std::vector<Seen> seen;
    g.edit = [&](const Built&) { seen.push_back({last->m_posts, last->m_postObjects}); };
    g.ending = Ending::Cancel;
    // Two posts of the test's own in place of the standard folder's.
    app->LeseStandardObjekte();
    // Loaded before the two members are saved, so that the state put back below is the loaded one.
    CPfostenObjekt posts[2];
    const int32_t count = app->m_anzahlPfostenObjekte;
    CPfostenObjekt* objects = app->m_pPfostenObjekte;
    app->m_anzahlPfostenObjekte = 2;
    app->m_pPfostenObjekte = posts;
    // The order fixes the indices used below: entry 0 is the straight stair, entries 1 to 3 are
    // the kinds 14, 15 and 18, and entry 4 is the catalogue.
    for (int32_t kind : {0, 14, 15, 18, 16}) {
        StairRecord stair = MakeStair(kind);
        host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 0, 0);
    }
    // Put back before the test ends. Otherwise the application object would go on pointing to the
    // array `posts`, which lies on this function's stack.
    app->m_anzahlPfostenObjekte = count;
    app->m_pPfostenObjekte = objects;
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i : {0u, 4u})
        EXPECT_EQ(seen[i].posts, -1) << "no posts for the straight stair nor the catalogue";
    for (size_t i : {1u, 2u, 3u}) {
        EXPECT_EQ(seen[i].posts, 2) << i;
        EXPECT_EQ(seen[i].objects, posts) << i;
    }
}

TEST_F(Dispatch, TheCatalogueNoteShowsUntilConfirmedWithItsBoxTicked)
{
    // `SetUp` has switched the note off, so this test switches it on for itself.
    app->m_treppenHinweis = 1;
    struct Case {
        const char* how;
        bool tick;
        std::function<void(HWND)> end;
        int32_t flagAfter;
    };
    // The id is captured by value, because the returned function is called after `click` has
    // returned.
    const auto click = [&](int id) { return [&, id](HWND note) { driver.Click(GetDlgItem(note, id)); }; };
    // The order matters. Each case needs the note to appear, so the one that switches it off has
    // to be last. The first two show that neither the tick alone nor OK alone is enough.
    const Case cases[] = {
        {"ticked, closed with the close box", true, [](HWND note) { SendMessageA(note, WM_SYSCOMMAND, SC_CLOSE, 0); },
         1},
        {"not ticked, OK", false, click(IDOK), 1},
        {"ticked, OK", true, click(IDOK), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        StairRecord stair = MakeStair(16);
        std::string caption;
        // Queued before the export is called, because the note holds that call until it is closed.
        // Failed checks aside, `ScriptDone` below tells that the note really came up.
        driver.Then([&] {
            HWND note = GetActiveWindow();
            char text[64] = "";
            GetWindowTextA(note, text, sizeof text);
            caption = text;
            if (c.tick)
                driver.Click(GetDlgItem(note, 1819));
            c.end(note);
        });
        g = Placeholders{};
        g.ending = Ending::Cancel;
        host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 0, 0);
        EXPECT_TRUE(driver.ScriptDone()) << "the note showed";
        EXPECT_EQ(caption, "Remarque");
        EXPECT_EQ(BuiltId(), 219) << "the catalogue opens whatever the note's end";
        EXPECT_EQ(app->m_treppenHinweis, c.flagAfter);
    }
    // Once confirmed, both catalogue kinds go straight to the catalogue.
    for (int32_t kind : {16, 17}) {
        StairRecord stair = MakeStair(kind);
        g = Placeholders{};
        g.ending = Ending::Ok;
        EXPECT_EQ(host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 0, 0), 1);
        EXPECT_EQ(BuiltId(), 219);
    }
}

TEST_F(Dispatch, RoofsByTypeAndTheGeneralSetting)
{
    struct Case {
        int32_t type;
        int32_t general;
        int32_t dialog;
    };
    // The general setting counts for type 8 alone, where it chooses between 229 and 127. Type 13
    // opens 229 with either value, and the remaining types open 231.
    const Case cases[] = {
        {8, 0, 229}, {8, 1, 127}, {13, 0, 229}, {13, 1, 229}, {1, 0, 231}, {2, 1, 231}, {12, 0, 231}, {14, 0, 231},
    };
    for (const Case& c : cases)
        for (Ending ending : kEndings) {
            SCOPED_TRACE("type " + std::to_string(c.type) + " general " + std::to_string(c.general) + ", " +
                         Name(ending));
            RoofRecord roof = MakeRoof(c.type);
            DACH_Struktur* before = roof.get();
            app->m_dachGenerell = c.general;
            g = Placeholders{};
            g.ending = ending;
            g.edit = [](const Built& b) { static_cast<DACH_Struktur*>(b.record)->lAktKante = 3; };
            HvRoofTest_ClearLog();
            const int32_t result =
                host.exports.elements.DachEditDialog(nullptr, roof.Address(), recorder.Roof(), 1234, 55);
            ASSERT_EQ(BuiltId(), c.dialog);
            // The 1234 given to the export is not among the factory's extra values.
            EXPECT_EQ(g.built[0].values, (std::vector<int32_t>{0, 55})) << "no texture lock; the context";
            EXPECT_EQ(result, ending == Ending::Ok ? 1 : 0);
            if (ending == Ending::Ok) {
                // The copy made by the editor itself goes to the host, so the dispatcher must have
                // taken it out before the dialog's destructor could free it.
                EXPECT_EQ(roof.get(), g.built[0].record) << "the editor's working copy";
                EXPECT_EQ(roof->lAktKante, 3);
            } else {
                EXPECT_EQ(roof.get(), before);
                EXPECT_NE(roof->lAktKante, 3);
            }
        }
}

// Freeing the host's roof on OK can fail: the host keeps its roof and the edited copy goes.
TEST_F(Dispatch, ARoofThatCannotBeFreedStaysTheHosts)
{
    RoofRecord roof = MakeRoof(2);
    DACH_Struktur* before = roof.get();
    g.edit = [](const Built& b) { static_cast<DACH_Struktur*>(b.record)->lAktKante = 3; };
    // Makes the next attempt to free a roof fail, which is the one for the host's roof. The later
    // one, for the copy, works normally.
    HvRoofTest_ScriptAnswer("Dach32FreeHandle", 0);
    HvRoofTest_ClearLog();
    EXPECT_EQ(host.exports.elements.DachEditDialog(nullptr, roof.Address(), recorder.Roof(), 0, 0), 0);
    EXPECT_EQ(roof.get(), before);
    EXPECT_NE(roof->lAktKante, 3);
    EXPECT_EQ(roof->lDachTyp, 2) << "still a live roof";
    // The copy was freed: the last free took the working copy's address.
    ASSERT_EQ(g.built.size(), 1u);
    std::vector<double> frees;
    for (int32_t i = 0; i < HvRoofTest_CallCount(); ++i)
        if (std::string(HvRoofTest_CallName(i)) == "Dach32FreeHandle" && HvRoofTest_CallResult(i) != 0)
            frees.push_back(HvRoofTest_CallArgument(i, 0));
    ASSERT_EQ(frees.size(), 1u) << "the copy alone was freed";
    // The log holds arguments as doubles, so the address is converted in the same way before the
    // two are compared.
    EXPECT_NE(frees[0], static_cast<double>(reinterpret_cast<uintptr_t>(roof.Address())));
    EXPECT_TRUE(HvCommonTest_MessageCount() > 0);
}

TEST_F(Dispatch, TheGeneralSettingsSwitchTypeEightBetweenTheEditors)
{
    // Opens a roof of type 8 and cancels, so it reports the editor currently in force without
    // changing anything.
    const auto openType8 = [&] {
        RoofRecord roof = MakeRoof(8);
        g = Placeholders{};
        g.ending = Ending::Cancel;
        host.exports.elements.DachEditDialog(nullptr, roof.Address(), recorder.Roof(), 0, 0);
        return BuiltId();
    };
    // The height and the box are set in every ending. A run that is cancelled or throws therefore
    // offers new values that must not be stored.
    const auto settings = [&](Ending ending, int32_t box, double height) {
        g = Placeholders{};
        g.ending = ending;
        g.klassisch = box;
        g.edit = [height](const Built& b) { static_cast<DACH_GENERELLES*>(b.record)->dStandardHoehe = height; };
        const int32_t result = host.exports.elements.DachGenerellDialog(nullptr, recorder.RoofSettings(), 66);
        EXPECT_EQ(BuiltId(), 133);
        EXPECT_EQ(g.built[0].callback, recorder.RoofSettings());
        EXPECT_EQ(g.built[0].values, (std::vector<int32_t>{66, 0})) << "the context; no callback object";
        return result;
    };
    // The sequence carries its state from line to line: box 1 with OK switches to 127, Cancel and
    // the exception with box 0 leave it there, and only OK with box 0 returns to 229.
    EXPECT_EQ(openType8(), 229);
    EXPECT_EQ(settings(Ending::Ok, 1, 321), 1);
    DACH_GENERELLES stored{};
    Dach32HoleGenerelles(&stored);
    EXPECT_EQ(stored.dStandardHoehe, 321) << "the dialog's block is stored";
    EXPECT_EQ(openType8(), 127);
    EXPECT_EQ(settings(Ending::Cancel, 0, 1), 0);
    EXPECT_EQ(openType8(), 127) << "a cancelled dialog changes nothing";
    Dach32HoleGenerelles(&stored);
    EXPECT_EQ(stored.dStandardHoehe, 321);
    EXPECT_EQ(settings(Ending::Throw, 0, 1), 0);
    EXPECT_EQ(openType8(), 127);
    EXPECT_EQ(settings(Ending::Ok, 0, 250), 1);
    EXPECT_EQ(openType8(), 229);

    // Settings that cannot be read open no dialog.
    g = Placeholders{};
    HvRoofTest_ScriptAnswer("Dach32HoleGenerelles", 0);
    EXPECT_EQ(host.exports.elements.DachGenerellDialog(nullptr, nullptr, 0), 0);
    EXPECT_EQ(BuiltId(), kNone);
    Dach32InvalidiereGenerelles();
}

TEST_F(Dispatch, AnUnregisteredDialogIsReportedAndTheCopyFreed)
{
    // This is the dialog that a window of kind 0 outside the catalogue needs. The dispatcher has
    // already copied the window when it finds no factory, so it has to free that copy again.
    hvdlg::VergissDialog(137);
    const int32_t live = HvFitoutTest_LiveBlocks();
    {
        WindowRecord window = MakeWindow(0);
        FENSTERALLG* before = window.get();
        const int32_t withHost = HvFitoutTest_LiveBlocks();
        EXPECT_EQ(host.exports.elements.FensterPromptDialog(nullptr, window.Address(), recorder.Window(), 0), 0);
        EXPECT_EQ(window.get(), before);
        EXPECT_EQ(HvFitoutTest_LiveBlocks(), withHost);
        // Fatal, because the next check reads message 0.
        ASSERT_EQ(HvCommonTest_MessageCount(), 1);
        EXPECT_NE(std::string(HvCommonTest_Message(0)).find("no window dialog is registered under id 137"),
                  std::string::npos)
            << HvCommonTest_Message(0);
    }
    EXPECT_EQ(HvFitoutTest_LiveBlocks(), live);

    // An id registered for another family is no dialog of this one either.
    hvdlg::RegistriereTuerDialog(137, [](CWnd*, int32_t, TUER*, CFensterCB*) { return std::unique_ptr<CDialog>(); });
    EXPECT_EQ(hvdlg::FindeFensterDialog(137), nullptr);
    EXPECT_NE(hvdlg::FindeTuerDialog(137), nullptr);
    hvdlg::RegistriereTuerDialog(137, nullptr);
    EXPECT_EQ(hvdlg::FindeTuerDialog(137), nullptr) << "an empty factory removes the id";
}

// The object forms hand the host's own object to the dialog with connection context 0; the table
// forms wrap the host's table, whose entries the dialog's calls reach.
TEST_F(Dispatch, TheHostsObjectOrTableReachesTheDialog)
{
    g.ending = Ending::Cancel;
    CDachCB roofObject;
    RoofRecord roof = MakeRoof(2);
    EXPECT_EQ(host.exports.elements.ShowDachEditDialog(nullptr, roof.Address(), &roofObject), 0);
    ASSERT_EQ(BuiltId(), 231);
    EXPECT_EQ(g.built[0].callback, &roofObject);
    EXPECT_EQ(g.built[0].values, (std::vector<int32_t>{0, 0}));

    g = Placeholders{};
    g.ending = Ending::Ok;
    CFensterCB windowObject;
    // Kind 3 opens 278 without door mode; kind 6 would open the same dialog with it.
    WindowRecord window = MakeWindow(3);
    EXPECT_EQ(host.exports.elements.ShowFensterDialog(nullptr, window.Address(), &windowObject), 1);
    ASSERT_EQ(BuiltId(), 278);
    EXPECT_EQ(g.built[0].callback, &windowObject);
    EXPECT_EQ(g.built[0].values, (std::vector<int32_t>{0, 0})) << "context 0, door mode 0";

    g = Placeholders{};
    CGaubeCB dormerObject;
    DormerRecord dormer = MakeDormer(4);
    EXPECT_EQ(host.exports.elements.ShowGaubenDialog(nullptr, dormer.dormer.Address(), &dormerObject, 3, 4), 1);
    ASSERT_EQ(BuiltId(), 174);
    EXPECT_EQ(g.built[0].callback, &dormerObject);
    EXPECT_EQ(g.built[0].values, (std::vector<int32_t>{3, 4, 0}));

    g = Placeholders{};
    CTreppeCB stairObject;
    StairRecord stair = MakeStair(12);
    EXPECT_EQ(host.exports.elements.ShowTreppenDialog(nullptr, stair.get(), &stairObject, 6), 1);
    ASSERT_EQ(BuiltId(), 156);
    EXPECT_EQ(g.built[0].callback, &stairObject);
    EXPECT_EQ(g.built[0].values, (std::vector<int32_t>{6, 0}));

    // A table host: the dialog's callback calls land in the host's table.
    g = Placeholders{};
    // Makes a call from inside the dialog through the object it was given. For a host with a table
    // this is a wrapper, and the call has to arrive in the host's own entry.
    g.edit = [](const Built& b) { static_cast<CTreppeCB*>(b.callback)->QueryTexture(2); };
    recorder.Clear();
    EXPECT_EQ(host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 0, 0), 1);
    // The list has this one entry, so the dispatcher made no recorded call on the stair table by
    // itself.
    EXPECT_EQ(recorder.Operations(Table::Stair), std::vector<std::string>{"QueryTexture"});
}

TEST_F(Dispatch, FailedCopiesAndMissingRecordsOpenNothing)
{
    WindowRecord window = MakeWindow(0);
    // Here and twice below the copy function is scripted to fail. The dispatcher then has nothing
    // to edit and has to return 0 before it asks for a dialog.
    HvFitoutTest_ScriptResult("FensterKopiereHandle", 1, 0);
    EXPECT_EQ(host.exports.elements.FensterPromptDialog(nullptr, window.Address(), recorder.Window(), 0), 0);
    DoorRecord door = MakeDoor("Standard\\Portes\\porte.hvo");
    CFensterCB callback;
    HvFitoutTest_ScriptResult("TuerKopiereHandle", 1, 0);
    EXPECT_EQ(host.exports.elements.ShowTuerenDialog(nullptr, door.Address(), &callback), 0);
    StairRecord stair = MakeStair(0);
    HvFitoutTest_ScriptResult("Treppen32CopyHandle", 1, 0);
    EXPECT_EQ(host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 0, 0), 0);
    // `g` is not reset within this test, so this one look covers all the exports called above it.
    EXPECT_EQ(BuiltId(), kNone);

    // An address that holds a null record is tested separately from a null address, because the
    // dispatcher has to check both before it reads the record.
    void* none = nullptr;
    EXPECT_EQ(host.exports.elements.FensterPromptDialog(nullptr, &none, recorder.Window(), 0), 0);
    EXPECT_EQ(host.exports.elements.FensterPromptDialog(nullptr, nullptr, recorder.Window(), 0), 0);
    EXPECT_EQ(host.exports.elements.DachEditDialog(nullptr, &none, recorder.Roof(), 0, 0), 0);
    EXPECT_EQ(host.exports.elements.GaubenPromptDialog(nullptr, &none, recorder.Dormer(), 0, 0, 0), 0);
    EXPECT_EQ(host.exports.elements.TreppenPromptDialog(nullptr, nullptr, recorder.Stair(), 0, 0), 0);
    EXPECT_EQ(BuiltId(), kNone);

    EXPECT_EQ(host.exports.elements.VarGelPromptDialog(nullptr, 1, recorder.Railing()), 0);
    EXPECT_EQ(host.exports.elements.VarGelPromptDialog(nullptr, 0, nullptr), 0);
}

}  // namespace
