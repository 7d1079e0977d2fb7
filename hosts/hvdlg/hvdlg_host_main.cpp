// hvdlg-host: opens dialogs of the dialog library as its host does, with sample elements and the
// recording callback tables, and says what each export gave back.
//
//   hvdlg-host [--ok | --cancel] [--out DIR] [--show [--display NAME] [--play]] [--library DIR] ELEMENT...
//   hvdlg-host --help
//
// ELEMENT: --door, --window KIND (0-6), --catalogue-window KIND (fixed, roof), --roof TYPE (1-14),
// --roof-general (the general roof settings), --roof-classic (a type-8 roof in the first roof editor,
// chosen in the general settings before and undone after), --dormer KIND (1-8), --stair KIND (0-18),
// --titleblock, --cost, --polygon, or --all (one sample
// of every kind in turn). The door opens through the object-form export with the host's own
// callback object; the others through the table forms. Headless, each dialog is ended with OK (or
// Cancel) and every dialog and tab shown is written to DIR (the current folder) as
// <element>-<dialog id>[-<n>][-tab<n>].png: the element as given ("stair-16", "roof-classic"), the
// number the dialog joined the host link with (or its own for the few that join none), and a count
// for a dialog that shows again. Each element's result and every field of the record it handed back
// are printed, and at the end how many pictures were written. The catalogue stairs (16, 17) type a
// start level and a height and pick another plan model before they end; the title block takes the
// macro "Cartouche simple" with a free text and has its project data edited in the host's dialog.
// The host answers the dialogs' calls as the home-design host does: it draws each element's outline
// in the dialog's preview, offers its sample textures (the program folder's Textures) in the
// texture lists and answers "Parcourir..." with its file dialog, and gives the title block its
// project data; the record lines end with the textures and project data it handed over. With --show the
// dialogs appear on the X display for a person to work; the runner goes on when each ends. With
// --play as well, the runner first plays each element's script there as it does headless (the roof
// editors open their companion dialogs), says "<element>: played, over to you" and leaves the
// dialogs still open to the person.
// --library loads HvDlg.dll from DIR instead of the folder it was built in.
//
// Exit: 0 when every export ran, 1 when one could not, 64 for a bad command line, 69 without a
// display for --show, 73 when DIR cannot be made.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HvCommon/HvCommonTest.h"
#include "host_common/OutputFolder.h"
#include "hvdlg/core/KostenTypen.h"
#include "hvdlg/core/SlapPolygon.h"
#include "host_common/SanitizerOptions.h"
#include "CallbackObjects.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/RecordBuilders.h"
#include "hvdlg_host/SampleFiles.h"
#include "hvdlg_host/StairCatalogueSample.h"
#include "RecordDescriptions.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinTime.h"
#include "win/X11Presenter.h"
#include "win/testing/Driver.h"

namespace {

using namespace hvdlg_host;

constexpr int kUsageError = 64;
constexpr int32_t kDoorDialog = 197;
constexpr int32_t kPolygonDialog = 130;
constexpr int32_t kCatalogueNote = 274;
constexpr int32_t kCatalogueDialog = 219;
constexpr int32_t kPlanModelPicker = 220;
constexpr int32_t kCatalogueStartLevel = 1013;
constexpr int32_t kCatalogueHeight = 1014;
constexpr int32_t kCataloguePick = 1007;  // "Sélectionner..."
constexpr int32_t kPickedModel = 1025;
constexpr int32_t kTitleBlockDialog = 135;
constexpr int32_t kEditProjectData = 1464;  // "Éditer données projet..."
constexpr int32_t kTitleBlockModels = 1289;  // "Modèle :"
constexpr int32_t kTitleBlockText = 1465;  // "Texte :"
constexpr int kNoDisplay = 69;
constexpr int32_t kFullVariant = 1;
constexpr int kPersonTick = 20;  // milliseconds the played run waits for the display at a time
constexpr const char* kUsage =
    "usage: hvdlg-host [--ok | --cancel] [--out DIR] [--show [--display NAME] [--play]] [--library DIR]\n"
    "                  ELEMENT...\n"
    "       hvdlg-host --help\n"
    "  ELEMENT: --door | --window KIND | --catalogue-window KIND | --roof TYPE | --roof-general |\n"
    "           --roof-classic |\n"
    "           --dormer KIND | --stair KIND | --titleblock | --cost | --polygon | --all\n";

struct Element {
    std::string option;
    std::string kind;  // the number or name given with it, "" when it takes none
};

// The export of one element, called with a sample record; answers the result and the lines saying
// what the record holds afterwards.
struct Call {
    std::function<int64_t()> run;
    std::function<std::vector<std::string>()> describe;
    std::vector<int32_t> unlinkedIds = {};  // dialogs it opens that load no host connection
    DialogScript script = {};  // what the runner does in its dialogs before it ends them
};


// A material polygon as the host keeps it: a square of 2 m, 20 cm thick, its points malloc'ed.
struct PolygonSample {
    PolygonSample()
    {
        const SlapPunkt square[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
        record.anzahl = 5;
        record.punkte = static_cast<SlapPunkt*>(std::malloc(sizeof square));
        std::copy(std::begin(square), std::end(square), record.punkte);
        record.dicke = 0.2;
    }
    ~PolygonSample() { std::free(record.punkte); }
    PolygonSample(const PolygonSample&) = delete;
    PolygonSample& operator=(const PolygonSample&) = delete;
    SlapPolygon record{};
};

// The samples the elements are opened with, alive for one call.
struct Samples {
    WindowRecord window;
    DoorRecord door;
    DoorCallbackObject doorCallback;
    RoofRecord roof;
    DormerRecord dormer;
    StairRecord stair;
    void* document = nullptr;
    int32_t visible = 1;
    tKostenProjekt costProject{"Maison Dupont", 140.0f, 420.0f, 110.0f, {0, 0, 420.0f, 420.0f, 0, 0, 0}};
    tKostenErgebnis* costResult = nullptr;
    PolygonSample polygon;
};

// The roof editors open their companions from their buttons: the quantities ("Infos...") with the
// timber list from their own button, and from a face page ("Assistant...") the knee-wall sheet in the
// editor of faces, the roof assistant in the first editor. The script ends each companion as the
// run ends its dialogs; a new eaves height confirmed in the assistant asks which eaves follow.
constexpr int32_t kRoofEditorLink = 127;  // the id both roof editors join the host link with
constexpr int32_t kRoofSettings = 133;
constexpr int32_t kRoofQuantities = 184;
constexpr int32_t kTimberList = 218;
constexpr int32_t kRoofAssistant = 198;
constexpr int32_t kEavesQuestion = 200;
constexpr int32_t kKneeWallSheet = 280;
constexpr int32_t kInfosButton = 1509;
constexpr int32_t kTimberListButton = 1727;
constexpr int32_t kAssistantButton = 1671;
constexpr int32_t kClassicEditorBox = 1816;  // the settings' choice of the first editor for type 8
constexpr int32_t kAssistantEavesHeight = 1017;

void OpenQuantities(DialogScript& script, int endWith)
{
    script.WaitFor(kRoofEditorLink)
        .Click(kInfosButton)
        .WaitFor(kRoofQuantities)
        .Click(kTimberListButton)
        .WaitFor(kTimberList)
        .End(endWith)
        .WaitFor(kRoofQuantities)
        .End(endWith);
}

Call RoofCall(const HvDlgExports& x, const CallbackRecorder& recorder, Samples& s, int32_t type, int endWith)
{
    s.roof = MakeRoof(type);
    Call call{[&x, &recorder, &s] { return x.elements.DachEditDialog(nullptr, s.roof.Address(), recorder.Roof(), 0, 0); },
              [&s] { return DescribeRoof(s.roof.get()); }};
    // The editor of faces (types 8 and 13) and its companions; the other types' editor is its own.
    if (type != 8 && type != 13)
        return call;
    OpenQuantities(call.script, endWith);
    call.unlinkedIds = {kRoofQuantities, kTimberList};
    if (type == 8) {
        call.script.WaitFor(kRoofEditorLink).Click(kAssistantButton).WaitFor(kKneeWallSheet).End(endWith);
        call.unlinkedIds.push_back(kKneeWallSheet);
    }
    return call;
}

// The type-8 roof in the first editor, which the general settings choose: they are confirmed with
// that choice first and with the editor of faces again afterwards, so later roofs open as before.
Call ClassicRoofCall(const HvDlgExports& x, const CallbackRecorder& recorder, Samples& s, int endWith,
                     win::testing::Driver& driver)
{
    s.roof = MakeRoof(8);
    Call call{[&x, &recorder, &s] {
                  if (!x.elements.DachGenerellDialog(nullptr, recorder.RoofSettings(), 0))
                      return int64_t{-1};
                  const int64_t edited = x.elements.DachEditDialog(nullptr, s.roof.Address(), recorder.Roof(), 0, 0);
                  x.elements.DachGenerellDialog(nullptr, recorder.RoofSettings(), 0);
                  return edited;
              },
              [&s] { return DescribeRoof(s.roof.get()); }};
    auto classic = [&driver](bool on) {
        return [&driver, on](HWND dialog) {
            if (HWND box = driver.FindControl(dialog, kClassicEditorBox))
                SendMessageA(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        };
    };
    call.script.WaitFor(kRoofSettings).Do("choose the first editor", classic(true)).Click(IDOK);
    OpenQuantities(call.script, endWith);
    call.script.WaitFor(kRoofEditorLink)
        .Click(kAssistantButton)
        .WaitFor(kRoofAssistant)
        .Type(kAssistantEavesHeight, "300")
        .Key(endWith == IDOK ? VK_RETURN : VK_ESCAPE);
    call.unlinkedIds = {kRoofQuantities, kTimberList, kRoofAssistant};
    if (endWith == IDOK) {
        call.script.WaitFor(kEavesQuestion).Click(IDOK);
        call.unlinkedIds.push_back(kEavesQuestion);
    }
    call.script.WaitFor(kRoofEditorLink)
        .End(endWith)
        .WaitFor(kRoofSettings)
        .Do("choose the editor of faces", classic(false))
        .Click(IDOK);
    return call;
}

// The element as the names of its pictures begin: "--stair 16" gives "stair-16"; an element given
// again in the same run counts on ("stair-16-2").
std::string PictureName(const Element& e, std::map<std::string, int>& given)
{
    std::string name = e.option.substr(2) + (e.kind.empty() ? "" : "-" + e.kind);
    if (const int again = ++given[name]; again > 1)
        name += "-" + std::to_string(again);
    return name;
}

bool Number(const std::string& text, int low, int high, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || parsed < low || parsed > high)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Why the element cannot be opened, or "" when it can.
std::string Check(const Element& e)
{
    int value = 0;
    if (e.option == "--window" && !Number(e.kind, 0, 6, value))
        return "unknown window kind '" + e.kind + "' (0-6)";
    if (e.option == "--catalogue-window" && e.kind != "fixed" && e.kind != "roof")
        return "unknown catalogue window kind '" + e.kind + "' (fixed, roof)";
    if (e.option == "--roof" && !Number(e.kind, 1, 14, value))
        return "unknown roof type '" + e.kind + "' (1-14)";
    if (e.option == "--dormer" && !Number(e.kind, 1, 8, value))
        return "unknown dormer kind '" + e.kind + "' (1-8)";
    if (e.option == "--stair" && !Number(e.kind, 0, 18, value))
        return "unknown stair kind '" + e.kind + "' (0-18)";
    return {};
}

std::optional<Call> MakeCall(const Element& e, HvDlgHost& host, const CallbackRecorder& recorder, Samples& s,
                             int endWith, win::testing::Driver& driver, std::string& error)
{
    const HvDlgExports& x = host.exports;
    if (e.option == "--window" || e.option == "--catalogue-window") {
        if (e.option == "--window")
            s.window = MakeWindow(std::atoi(e.kind.c_str()));
        else if (e.kind == "fixed")
            s.window = MakeCatalogueWindow("Standard\\Fenetres\\fenetre.hvo");
        else
            s.window = MakeRoofWindow("Standard\\Dachfenster\\velux.hvo");
        return Call{[&] { return x.elements.FensterPromptDialog(nullptr, s.window.Address(), recorder.Window(), 0); },
                    [&] { return DescribeWindow(s.window.get()); }};
    }
    if (e.option == "--roof")
        return RoofCall(x, recorder, s, std::atoi(e.kind.c_str()), endWith);
    if (e.option == "--roof-classic")
        return ClassicRoofCall(x, recorder, s, endWith, driver);
    if (e.option == "--roof-general") {
        return Call{[&] { return int64_t{x.elements.DachGenerellDialog(nullptr, recorder.RoofSettings(), 0)}; },
                    [] {
                        DACH_GENERELLES block{};
                        if (!Dach32HoleGenerelles(&block))
                            return std::vector<std::string>{"roof settings unreadable"};
                        char text[160];
                        std::snprintf(text, sizeof text,
                                      "roof settings slope %g overhang %g knee wall %g covering %g classic %d",
                                      block.dStandardNeigung, block.dUeberstand, block.dStandardHoehe,
                                      block.dDeckungsdicke, static_cast<int>(block.bKlassischerDialog));
                        return std::vector<std::string>{text};
                    }};
    }
    if (e.option == "--dormer") {
        s.dormer = MakeDormer(std::atoi(e.kind.c_str()));
        return Call{[&] {
                        return x.elements.GaubenPromptDialog(nullptr, s.dormer.dormer.Address(), recorder.Dormer(), 0,
                                                             0, 0);
                    },
                    [&] { return DescribeDormer(s.dormer.dormer.get()); }};
    }
    if (e.option == "--stair") {
        const int32_t kind = std::atoi(e.kind.c_str());
        s.stair = MakeStair(kind);
        Call call{[&] { return x.elements.TreppenPromptDialog(nullptr, s.stair.get(), recorder.Stair(), 0, 0); },
                  [&] { return DescribeStair(s.stair.get()); }};
        // The catalogue stairs open after their note, and neither loads a host connection. A start
        // level and a height are typed, and another plan model is picked in the plan-model picker.
        if (kind == 16 || kind == 17) {
            call.unlinkedIds = {kCatalogueNote, kCatalogueDialog, kPlanModelPicker};
            call.script.WaitFor(kCatalogueNote)
                .Click(IDOK)
                .WaitFor(kCatalogueDialog)
                .Type(kCatalogueStartLevel, "12")
                .Type(kCatalogueHeight, "295")
                .Click(kCataloguePick)
                .WaitFor(kPlanModelPicker)
                .Type(kPickedModel, "GEN Droit")
                .Click(IDOK)
                .WaitFor(kCatalogueDialog);
        }
        return call;
    }
    if (e.option == "--titleblock") {
        // The project data are edited in the host's own dialog, from the block's button.
        Call call{[&] {
                        if (!x.titleBlock.ErzeugeSchriftfeld(&s.document))
                            return int64_t{0};
                        const PersonRecord client({"Dupont", "", "Lyon"}), planner({"Martin", "", "Paris"});
                        const ProjectRecord project({"Maison Dupont", "", "", "Lot 4"});
                        x.titleBlock.SetzeAngabenSchriftfeld(s.document, client.get(), planner.get(), project.get(),
                                                             "maison.hvp", "Rez-de-chaussée", "1:50");
                        const int64_t result =
                            x.titleBlock.DialogSchriftfeld(s.document, &s.visible, recorder.TitleEdit(), 0);
                        return result;
                    },
                    [&] {
                        // The host keeps the block as its stored form, and reads it back from there.
                        int32_t height = 0, width = 0, size = 0;
                        std::vector<uint8_t> stored;
                        if (s.document && x.titleBlock.GroesseSchriftfeld(s.document, &height, &width, &size) &&
                            size > 0) {
                            stored.resize(static_cast<size_t>(size));
                            if (!x.titleBlock.SpeichereSchriftfeld(s.document, stored.data(), size))
                                stored.clear();
                        }
                        x.titleBlock.VernichteSchriftfeld(&s.document);
                        return DescribeTitleBlock(stored, width, height, s.visible);
                    }};
        // The macro kind over the installed title-block macros, with a free text that it shows.
        call.script.WaitFor(kTitleBlockDialog)
            .Select(kTitleBlockModels, "Cartouche simple")
            .Type(kTitleBlockText, "Plan de dépôt")
            .Click(kEditProjectData)
            .End(IDOK);
        call.unlinkedIds = {kProjectDataDialog};
        return call;
    }
    if (e.option == "--cost") {
        return Call{[&] {
                        if (!x.costEstimate.ErzeugeKostenschaetzung(&s.document))
                            return int64_t{0};
                        return int64_t{x.costEstimate.DialogKostenschaetzung(
                            s.document, &s.costProject, reinterpret_cast<void**>(&s.costResult), 0)};
                    },
                    [&] {
                        std::vector<std::string> lines = DescribeCostResult(s.costResult);
                        if (s.costResult)
                            x.costEstimate.VernichteErgebnisdaten(s.document, reinterpret_cast<void**>(&s.costResult));
                        if (s.document)
                            x.costEstimate.VernichteKostenschaetzung(&s.document);
                        return lines;
                    }};
    }
    if (e.option == "--polygon")
        return Call{[&] {
                        return int64_t{
                            x.polygon.SlapShowDialog(nullptr, reinterpret_cast<intptr_t>(&s.polygon.record))};
                    },
                    [&] {
                        char text[96];
                        std::snprintf(text, sizeof text, "polygon %d points, %.2f m thick, slope %.1f",
                                      static_cast<int>(s.polygon.record.anzahl), s.polygon.record.dicke,
                                      s.polygon.record.neigung);
                        return std::vector<std::string>{text};
                    },
                    {kPolygonDialog}};
    if (e.option == "--door") {
        s.door = MakeDoor("Standard\\Portes\\porte.hvo");
        s.doorCallback.UsePreview(&x.preview);
        return Call{[&] { return int64_t{x.elements.ShowTuerenDialog(nullptr, s.door.Address(), &s.doorCallback)}; },
                    [&] { return DescribeDoor(s.door.get()); }, {kDoorDialog}};
    }
    error = "unknown element " + e.option;
    return std::nullopt;
}

std::vector<Element> AllElements()
{
    return {{"--door", ""},       {"--window", "0"},    {"--catalogue-window", "fixed"},
            {"--roof", "2"},      {"--roof-general", ""}, {"--dormer", "1"},    {"--stair", "0"},
            {"--titleblock", ""}, {"--cost", ""},       {"--polygon", ""},
            // The window folder's other dialogs.
            {"--window", "1"},    {"--window", "2"},    {"--window", "4"},
            {"--catalogue-window", "roof"},
            // The two-quarter-turn stairs, the helical stair and the ramp.
            {"--stair", "4"},     {"--stair", "5"},     {"--stair", "10"},   {"--stair", "11"},
            {"--stair", "12"},    {"--stair", "13"},
            // The stairs on a plan polygon and the extra stair model.
            {"--stair", "14"},    {"--stair", "15"},    {"--stair", "18"},
            // The maker's catalogue stairs, from the sample catalogue in the program folder.
            {"--stair", "16"},    {"--stair", "17"},
            // The other dormer kinds.
            {"--dormer", "2"},    {"--dormer", "3"},    {"--dormer", "4"},    {"--dormer", "5"},
            {"--dormer", "6"},    {"--dormer", "7"},    {"--dormer", "8"},
            // The roof editor of faces with its companions, and a roof edited without faces.
            {"--roof", "8"},      {"--roof", "13"},     {"--roof-classic", ""},
            // The editor of the other roof types, one roof of each of its variants but the gable.
            {"--roof", "6"},      {"--roof", "3"},      {"--roof", "5"},      {"--roof", "11"},
            {"--roof", "7"},      {"--roof", "12"},     {"--roof", "14"},     {"--roof", "1"},
            // The window-macro editor, for windows and in door mode.
            {"--window", "3"},    {"--window", "6"}};
}

}  // namespace

int main(int argc, char** argv)
{
    int endWith = IDOK;
    std::string output = ".", display, library = HvDlgBuildFolder();
    bool show = false, displayGiven = false, play = false;
    std::vector<Element> elements;
    const std::vector<std::string> withKind{"--window", "--catalogue-window", "--roof", "--dormer", "--stair"};
    const std::vector<std::string> alone{"--door",       "--roof-general", "--roof-classic",
                                         "--titleblock", "--cost",         "--polygon"};
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (option == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (option == "--ok" || option == "--cancel") {
            endWith = option == "--ok" ? IDOK : IDCANCEL;
        } else if (option == "--out") {
            ok = value(output);
        } else if (option == "--show") {
            show = true;
        } else if (option == "--play") {
            play = true;
        } else if (option == "--display") {
            ok = value(display);
            displayGiven = true;
        } else if (option == "--library") {
            ok = value(library);
        } else if (option == "--all") {
            for (const Element& e : AllElements())
                elements.push_back(e);
        } else if (std::find(alone.begin(), alone.end(), option) != alone.end()) {
            elements.push_back({option, ""});
        } else if (std::find(withKind.begin(), withKind.end(), option) != withKind.end()) {
            std::string kind;
            ok = value(kind);
            elements.push_back({option, kind});
        } else {
            std::cerr << "hvdlg-host: unknown option or element " << option << "\n" << kUsage;
            return kUsageError;
        }
        if (!ok) {
            std::cerr << "hvdlg-host: " << option << " needs a value\n" << kUsage;
            return kUsageError;
        }
    }
    for (const Element& e : elements) {
        const std::string fault = Check(e);
        if (!fault.empty()) {
            std::cerr << "hvdlg-host: " << fault << "\n" << kUsage;
            return kUsageError;
        }
    }
    if (elements.empty() || ((displayGiven || play) && !show)) {
        std::cerr << kUsage;
        return kUsageError;
    }
    std::string error;
    const std::string folder = host_common::MakeOutputFolder(output, error);
    if (folder.empty()) {
        std::cerr << "hvdlg-host: " << error << "\n";
        return host_common::kCannotCreateOutput;
    }
    // The control's registration and the library's settings stay in a registry of the run's own.
    if (!std::getenv("HALVO_CONFIG_DIR"))
        setenv("HALVO_CONFIG_DIR", (folder + "/config").c_str(), 1);

    // The window system as the tests set it up: a driver for the headless runs; on a display a
    // person's loop of real time, in which waiting is no fault. Playing the scripts there, the
    // driver runs their steps and then waits for the display while the person works.
    auto driver = std::make_unique<win::testing::Driver>();
    // The system's own texts (the sheets' and message boxes' buttons, the help program's messages)
    // speak the language of the person's locale, in the pictures made headless as on a display.
    driver->UseLanguageOfEnvironment();
    win::X11Presenter presenter;
    if (show) {
        if (!play)
            win::SetIdleHandler(nullptr, nullptr);
        win::SetMonotonicClock(nullptr);
        if (!presenter.Open(displayGiven ? display.c_str() : nullptr)) {
            std::cerr << "hvdlg-host: " << presenter.Error() << "\n";
            return kNoDisplay;
        }
    }
    HostEnvironment environment;
    CallbackRecorder recorder;
    HostLink link;
    HvDlgHost host(library);
    if (!host.Load()) {
        std::cerr << "hvdlg-host: " << host.Error() << "\n";
        return 1;
    }
    try {
        // The full product variant, which offers the roof's timber list.
        environment.SetUp(host.exports, 1, MakeStoreyBlock(0.12f, false), kFullVariant);
    } catch (const MissingExport& missing) {
        std::cerr << "hvdlg-host: " << missing.what() << "\n";
        return 1;
    }

    // The textures the host offers the dialogs' texture parts, in the program folder.
    if (!recorder.Textures().UseFolder(environment.ProgramFolder().Posix("Textures")))
        std::cerr << "hvdlg-host: the sample textures could not be written\n";

    // The files the library reads below the program folder, as the build installs them beside
    // this program: cost tables, title-block logos and macros, light wells, window and door macros.
    std::string notCopied;
    std::error_code unknown;
    const std::string installed = std::filesystem::read_symlink("/proc/self/exe", unknown).parent_path().string();
    if (!CopyInstalledFiles(installed, environment.ProgramFolder().PosixPath(), notCopied))
        std::cerr << "hvdlg-host: the sample files are missing: " << notCopied << "\n";

    // The catalogue stairs find their maker's catalogue in the program folder.
    const bool catalogue = std::any_of(elements.begin(), elements.end(), [](const Element& e) {
        return e.option == "--stair" && (e.kind == "16" || e.kind == "17");
    });
    if (catalogue && !WriteStairCatalogue(environment.ProgramFolder().PosixPath()))
        std::cerr << "hvdlg-host: the sample stair catalogue could not be written\n";

    int status = 0;
    size_t pictures = 0;
    std::map<std::string, int> given;
    for (const Element& element : elements) {
        const std::string label = element.option + (element.kind.empty() ? "" : " " + element.kind);
        Samples samples;
        std::optional<Call> call = MakeCall(element, host, recorder, samples, endWith, *driver, error);
        if (!call) {
            std::cout << label << ": not opened: " << error << "\n";
            status = 1;
            continue;
        }
        ExportRun run;
        HvCommonTest_ClearMessages();
        recorder.Clear();
        if (show && !play) {
            const size_t boxesBefore = driver->MessageBoxes().size();
            try {
                run.result = call->run();
            } catch (const MissingExport& missing) {
                run.errors.push_back(missing.what());
            }
            // What the person was told, as a played or headless run reports it.
            for (size_t i = boxesBefore; i < driver->MessageBoxes().size(); ++i)
                run.messages.push_back(driver->MessageBoxes()[i].text);
        } else {
            RunOptions options;
            options.folder = folder;
            options.prefix = PictureName(element, given);
            options.endWith = endWith;
            options.unlinkedIds = call->unlinkedIds;
            if (play) {
                options.endWith = 0;
                options.handOver = [&label] { std::cout << label << ": played, over to you" << std::endl; };
                options.waitForPerson = [&presenter] {
                    presenter.Present();
                    presenter.ProcessEvents(kPersonTick);
                };
            }
            run = RunExport(*driver, link, call->run, call->script, options);
        }
        for (const std::string& message : run.messages)
            std::cout << label << ": report: " << message << "\n";
        // What the library reported through HvCommon instead of showing it.
        for (int32_t i = 0; i < HvCommonTest_MessageCount(); ++i)
            std::cout << label << ": report: " << HvCommonTest_Message(i) << "\n";
        for (const std::string& fault : run.errors) {
            std::cout << label << ": error: " << fault << "\n";
            if (fault.rfind("the library has no export", 0) == 0)
                status = 1;
        }
        std::cout << label << ": result " << run.result << "\n";
        // Describing may call exports too (the title block's size); a missing one is no crash.
        std::vector<std::string> record;
        try {
            record = call->describe();
        } catch (const MissingExport& missing) {
            record = {std::string("not described: ") + missing.what()};
            status = 1;
        }
        for (const std::string& line : record)
            std::cout << label << ": record " << line << "\n";
        for (const std::string& line : DescribeHostAnswers(recorder))
            std::cout << label << ": record " << line << "\n";
        for (const std::string& file : run.captures)
            std::cout << label << ": picture " << file << "\n";
        for (const std::string& fault : run.layout)
            std::cout << label << ": layout: " << fault << "\n";
        pictures += run.captures.size();
        std::cout << std::flush;  // a person following the run on a display reads each element's end
    }
    std::cout << pictures << (pictures == 1 ? " picture" : " pictures") << " written to " << folder << "\n";
    return status;
}
