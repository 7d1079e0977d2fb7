// The fake host as a client meets it: created through the registry from its server module,
// walked early- and late-bound, its events, chunks, plan view and record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>

#include "HvMacroUtil/IHalvoPicture.h"
#include "com/CComBSTR.h"
#include "com/CComDispatchDriver.h"
#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "com/EventSink.h"
#include "com/SafeArray.h"
#include "halvo_host/FakeHostTest.h"
#include "halvo_host/HalvoInterfaces.h"
#include "host_common/HostLibrary.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "win/WinRegistry.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinBitmap.h"
#include "win/WinGdiObjects.h"
#include "win/WinWindowGeometry.h"
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowValues.h"
#include "win/WinPath.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

using namespace halvo_host;

// Calls an exported entry of the server module directly, since COM cannot find the class before it
// is registered. A module that does not load and an entry that is not exported both give E_FAIL,
// so a caller need only compare with S_OK. The result is taken before FreeLibrary because the
// function's code lies in the module.
HRESULT CallServer(const char* entry)
{
    std::string error;
    HMODULE server = host_common::LoadLibraryByName("HalvoHost.dll", HALVO_HOST_FOLDER, "", error);
    if (!server)
        return E_FAIL;
    using Entry = HRESULT (*)();
    const auto function = reinterpret_cast<Entry>(GetProcAddress(server, entry));
    const HRESULT result = function ? function() : E_FAIL;
    FreeLibrary(server);
    return result;
}

// Gives each test a registered server, a live host with the sample building loaded and a folder of
// its own for output. The members exist before SetUp runs, so the private settings are in place
// when the server writes its registry entries, and they go after TearDown has let go of the host.
class HalvoHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        // S_OK exactly, not just success: S_FALSE would mean that COM was still initialised on
        // this thread, left over from an earlier test. Each later step needs the one before it:
        // registration before creation, creation before the test interface, that interface before
        // a scenario.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
        ASSERT_EQ(host.CoCreateInstance(kApplicationClass), S_OK);
        ASSERT_EQ(host->QueryInterface(IHalvoHostTest::kIid, reinterpret_cast<void**>(&test)), S_OK);
        std::ifstream sample(HALVO_HOST_SAMPLE);
        const std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
        std::string error;
        ASSERT_TRUE(test->LoadScenario(text, error)) << error;
        // Files that the host or its steps write land in the fixture's folder, where Out finds
        // them.
        test->SetOutputFolder(m_output.PosixPath());
    }
    void TearDown() override
    {
        // Both pointers are released by hand because their destructors would run after
        // CoUninitialize, when the server's code may be gone. A test that fails in SetUp comes
        // here too, with pointers that may still be null; Release accepts that.
        test.Release();
        host.Release();
        CoUninitialize();
    }
    std::string Out(const std::string& name) const { return m_output.Posix(name); }
    const std::string& OutFolder() const { return m_output.PosixPath(); }

    win::testing::Driver driver;
    CComPtr<IHalvoApplication> host;
    CComPtr<IHalvoHostTest> test;

private:
    win::TemporaryFolder m_output;
    win::testing::OwnSettings m_settings;
};

// A late-bound call as a client that does not tell methods from properties makes it.
HRESULT LateCall(IDispatch* object, const char* name, std::initializer_list<CComVariant> arguments, CComVariant& result)
{
    // A null object is an ordinary failure here, which is what lets lookups be nested: a step that
    // finds nothing hands null to the next one, and the chain ends in an error instead of a crash.
    if (!object)
        return E_POINTER;
    CComDispatchDriver driver(object);
    DISPID id = 0;
    if (const HRESULT found = driver.GetIDOfName(name, &id); FAILED(found))
        return found;
    // These are plain copies that own nothing. The strings and objects in them belong to
    // arguments, which outlives the call.
    std::vector<VARIANT> plain(arguments.begin(), arguments.end());
    // Both flags together leave it to the object whether the name is a method or a property, as a
    // script's plain member access does.
    return driver.Invoke(id, plain, &result, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
}

// A late-bound member's result as text.
std::string Late(IDispatch* object, const char* name, std::initializer_list<CComVariant> arguments = {})
{
    // Failure, an object, a null object and a value without a text form come back as different
    // words, so that a table of expected strings can cover them all.
    CComVariant result;
    if (FAILED(LateCall(object, name, arguments, result)))
        return "failed";
    CComVariant text;
    // Objects are sorted out before the conversion, which is meant for plain values.
    if (result.vt == VT_DISPATCH)
        return result.pdispVal ? "object" : "Nothing";
    if (FAILED(VariantChangeType(&text, &result, 0, VT_BSTR)))
        return "?";
    return com::Utf8FromBstr(text.bstrVal);
}

// Gives null alike for a failed call, a result that is no object and a null object. The returned
// pointer takes its own reference before result gives up the one it holds.
CComPtr<IDispatch> LateObject(IDispatch* object, const char* name, std::initializer_list<CComVariant> arguments = {})
{
    CComVariant result;
    if (FAILED(LateCall(object, name, arguments, result)) || result.vt != VT_DISPATCH)
        return nullptr;
    return result.pdispVal;
}

// A tool-bar picture made by the macro helpers' library, which stays loaded in `util` until the
// test frees it (after the host let go of its pictures).
void ToolPicture(HMODULE& util, CComPtr<IUnknown>& picture)
{
    std::string error;
    util = host_common::LoadLibraryByName("HvMacroUtil.dll", HVMACROUTIL_FOLDER, "", error);
    // A fatal assertion leaves only this function, and gtest allows it only where nothing is
    // returned; hence the two output parameters and the ASSERT_NO_FATAL_FAILURE around the calls.
    ASSERT_TRUE(util) << error;
    const auto makePicture = reinterpret_cast<int32_t (*)(HBITMAP, IUnknown**)>(GetProcAddress(util, "HalvoPictureFromBitmap"));
    ASSERT_TRUE(makePicture);
    // A plain 16 x 16 square in one colour, one 32-bit number a pixel, matching the plane and bit
    // counts given to CreateBitmap.
    std::vector<uint32_t> pixels(16 * 16, 0x00C08040);
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, pixels.data());
    ASSERT_EQ(makePicture(bitmap, &picture), 1);
    DeleteObject(bitmap);
}

// Late-bound calls and the results they should give, as text.
struct LateCase {
    // A borrowed pointer: the smart pointers of the test must outlive its table.
    IDispatch* object;
    const char* member;
    // The list refers to an array that lives as long as the table entry written with it. Copying
    // an entry into a longer-lived container would leave the list pointing at nothing.
    std::initializer_list<CComVariant> arguments;
    std::string expected;
};

TEST_F(HalvoHost, LateBoundMembersAnswerTheTwoStoreyBuilding)
{
    // The walk starts at the current storey and reaches elements in two ways: through collections,
    // counted from 1, and by plan points in metres. The point (2, 1.5) serves both a room and an
    // element group, since support 31 stands inside room 21.
    CComPtr<IDispatch> storey = LateObject(host, "CurrentStorey");
    ASSERT_TRUE(storey);
    CComPtr<IDispatch> groups = LateObject(storey, "WallGroups");
    CComPtr<IDispatch> walls = LateObject(groups, "Item", {LONG{1}});
    CComPtr<IDispatch> wall = LateObject(walls, "Item", {LONG{1}});
    CComPtr<IDispatch> window = LateObject(LateObject(wall, "Windows"), "Item", {LONG{1}});
    CComPtr<IDispatch> roomAround = LateObject(storey, "RoomAt", {2.0, 1.5});
    CComPtr<IDispatch> room = LateObject(storey, "RoomAt", {5.0, 1.0});
    CComPtr<IDispatch> group = LateObject(storey, "ElementGroupAt", {2.0, 1.5});
    CComPtr<IDispatch> column = LateObject(group, "Item", {LONG{1}});
    CComPtr<IDispatch> round = LateObject(LateObject(storey, "ElementGroupAt", {5.5, 1.5}), "Item", {LONG{1}});
    CComPtr<IDispatch> quad = LateObject(LateObject(storey, "ElementGroupAt", {6.2, 2.2}), "Item", {LONG{1}});
    CComPtr<IDispatch> building = LateObject(host, "CurrentBuilding");
    CComPtr<IDispatch> upper = LateObject(LateObject(building, "Storeys"), "Item", {LONG{2}});
    CComPtr<IDispatch> holes = LateObject(upper, "FloorHoles");
    CComPtr<IDispatch> rooms = LateObject(storey, "Rooms");
    CComPtr<IDispatch> profiled = LateObject(LateObject(groups, "Item", {LONG{2}}), "Item", {LONG{1}});
    CComPtr<IDispatch> outlines = LateObject(room, "Outlines");
    CComPtr<IDispatch> outline = LateObject(outlines, "Item", {LONG{1}});
    CComPtr<IDispatch> project = LateObject(host, "CurrentProject");
    // One check covers the whole walk. The collections in between need no mention, because a null
    // one would have made the objects taken from it null as well.
    ASSERT_TRUE(roomAround && wall && window && column && round && quad && upper && room && holes && rooms && profiled && outline &&
                project);

    // Values are compared as text, which is strict about number types: WallData holds a thickness
    // of 0.2 as a 32-bit float, and it must not come out as 0.200000003. True reads as -1. A point
    // outside the building is no error but answers Nothing.
    const LateCase cases[] = {
        {storey, "ID", {}, "1"},
        {storey, "height", {}, "2.5"},  // names ignore case
        {upper, "ID", {}, "2"},
        {upper, "Height", {}, "2.6"},
        {holes, "Count", {}, "1"},
        {rooms, "Count", {}, "2"},
        {groups, "Count", {}, "2"},
        {walls, "count", {}, "4"},
        {wall, "ID", {}, "11"},
        {wall, "BottomHeight", {}, "0"},
        {wall, "TopHeight", {}, "2.5"},
        {wall, "Thickness", {}, "0.2"},
        {profiled, "ProfileCount", {}, "3"},
        {window, "ID", {}, "101"},
        {window, "LeftSegment", {}, "object"},
        {room, "ID", {}, "22"},
        {roomAround, "ID", {}, "21"},  // the room around the support
        {outlines, "Count", {}, "1"},
        {outline, "OwnOutline", {}, "-1"},
        {column, "ID", {}, "31"},
        {column, "Type", {}, "1"},
        {column, "width", {}, "0.5"},
        {column, "Thickness", {}, "0.3"},
        {column, "Angle", {}, "0"},
        {round, "type", {}, "0"},
        {quad, "ID", {}, "34"},
        {quad, "LengthB", {}, "0.6"},
        {quad, "Width", {}, "2.5"},
        {project, "Scale", {}, "0.02"},
        {host, "UpdateFlags", {}, "3"},
        {storey, "RoomAt", {50.0, 50.0}, "Nothing"},
        {storey, "ElementGroupAt", {50.0, 50.0}, "Nothing"},
    };
    for (const LateCase& c : cases)
        EXPECT_EQ(Late(c.object, c.member, c.arguments), c.expected) << c.member;

    // The members with outputs by reference.
    CComDispatchDriver late(wall);
    // The outputs are variants that point into this array, so a call's results appear in v and
    // nothing has to be cleared. The same four variants serve the three calls below.
    double v[4] = {};
    VARIANT outs[4];
    for (int i = 0; i < 4; ++i) {
        VariantInit(&outs[i]);
        outs[i].vt = VT_BYREF | VT_R8;
        outs[i].pdblVal = &v[i];
    }
    DISPID id = 0;
    // Written in capitals to show that the name lookup ignores case here as well.
    ASSERT_EQ(late.GetIDOfName("GETPOS", &id), S_OK);
    ASSERT_EQ(late.Invoke(id, std::span<VARIANT>(outs, 4)), S_OK);
    EXPECT_EQ((std::vector<double>{v[0], v[1], v[2], v[3]}), (std::vector<double>{0, 0, 4, 0}));
    CComDispatchDriver lateWindow(window);
    ASSERT_EQ(lateWindow.GetIDOfName("GetPos", &id), S_OK);
    // Only the first two outputs are passed, for the window's middle at (2, 0). v[2] and v[3] keep
    // the wall's 4 and 0, so the values expected of them after GetPolygons must have been written
    // by that call.
    ASSERT_EQ(lateWindow.Invoke(id, std::span<VARIANT>(outs, 2)), S_OK);
    EXPECT_EQ(v[0], 2.0);
    EXPECT_EQ(v[1], 0.0);
    IDispatch* sides[2] = {};
    VARIANT polygons[4];
    for (int i = 0; i < 2; ++i) {
        VariantInit(&polygons[i]);
        polygons[i].vt = VT_BYREF | VT_DISPATCH;
        polygons[i].ppdispVal = &sides[i];
        // The last two places reuse the pointers to v[2] and v[3], which gives the argument list
        // two objects followed by two numbers.
        polygons[i + 2] = outs[i + 2];
    }
    ASSERT_EQ(lateWindow.GetIDOfName("GetPolygons", &id), S_OK);
    ASSERT_EQ(lateWindow.Invoke(id, std::span<VARIANT>(polygons, 4)), S_OK);
    ASSERT_TRUE(sides[0] && sides[1]);
    EXPECT_EQ(Late(sides[0], "PointCount"), "4");
    EXPECT_EQ(v[2], 1.0);
    // 1.2 and 0.9 have no exact binary form and pass through 32-bit floats, so they get a
    // tolerance; 1.0 and 0.5 are exact and are compared as they are.
    EXPECT_NEAR(v[3], 1.2, 1e-6);
    CComPtr<IHalvoPolyline> first;
    sides[0]->QueryInterface(IHalvoPolyline::kIid, reinterpret_cast<void**>(&first));
    double x = 0, y = 0;
    first->Point(1, &x, &y);
    EXPECT_EQ(x, 0.5) << "the first side's offsets run the other way";
    EXPECT_NEAR(y, 0.9, 1e-6);
    // The two sides came back through raw pointers, each with a reference that the caller owns and
    // has to give back.
    sides[0]->Release();
    sides[1]->Release();

    // Unknown names.
    for (IDispatch* object : {static_cast<IDispatch*>(host.p), storey.p, wall.p}) {
        // GetIDsOfNames takes a pointer to non-const text although it only reads the name, hence
        // the cast. The three objects are of different kinds, to show that they share the same
        // answer to an unknown name.
        LPOLESTR name = const_cast<LPOLESTR>(u"NoSuchMember");
        DISPID unknown = 0;
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, &name, 1, 0, &unknown), DISP_E_UNKNOWNNAME);
    }
}

TEST_F(HalvoHost, TheApplicationsOwnMembersActAndAreRecorded)
{
    // The result of each lookup is the object of the next; a break anywhere in the chain shows as
    // a null wall in the check below.
    CComPtr<IDispatch> wall = LateObject(LateObject(LateObject(LateObject(host, "CurrentStorey"), "WallGroups"), "Item", {LONG{1}}),
                                         "Item", {LONG{1}});
    CComPtr<IDispatch> view = LateObject(host, "View2D");
    CComPtr<IDispatch> line = LateObject(host, "NewLine", {LONG{256}});
    CComPtr<IDispatch> style = LateObject(host, "NewSurfaceStyle");
    CComPtr<IDispatch> drawing = LateObject(host, "Drawing2D");
    CComPtr<IDispatch> buildings = LateObject(host, "Buildings");
    ASSERT_TRUE(wall && view && line && style && drawing && buildings);
    // The rows run in order and build on one another. The position 140 is refused and must leave
    // the 40 before it in force, as the record shows later. The line is added, counted, refused a
    // second time, removed and counted again. "Empty" stands for a call that succeeds without a
    // value.
    const LateCase cases[] = {
        {host, "StatusText", {}, "failed"},  // written only
        {host, "ProgressStart", {"Zone dallée actualisée"}, "Empty"},
        {host, "ProgressPosition", {LONG{40}}, "Empty"},
        {host, "ProgressPosition", {LONG{140}}, "failed"},
        {host, "Redraw", {}, "Empty"},
        {host, "RefreshElement", {CComVariant(wall.p), LONG{29}}, "Empty"},
        {host, "ResetInputState", {LONG{0}}, "Empty"},
        {buildings, "Count", {}, "1"},
        {view, "EndInput", {}, "Empty"},
        {view, "CancelInput", {}, "Empty"},
        {line, "SetPoints", {0.0, 0.0, 4.0, 0.0}, "Empty"},
        {drawing, "Add", {CComVariant(line.p)}, "Empty"},
        {drawing, "Count", {}, "1"},
        {drawing, "Add", {CComVariant(line.p)}, "failed"},  // once only
        {drawing, "Remove", {CComVariant(line.p)}, "Empty"},
        {drawing, "Count", {}, "0"},
    };
    for (const LateCase& c : cases) {
        CComVariant result;
        const HRESULT hr = LateCall(c.object, c.member, c.arguments, result);
        // A result that is not empty is read by calling the member a second time through Late.
        // Here that happens for the Count rows alone, where it changes nothing; a row for a member
        // that both acts and returns a value would act twice.
        EXPECT_EQ(FAILED(hr) ? "failed" : result.vt == VT_EMPTY ? "Empty" : Late(c.object, c.member, c.arguments), c.expected)
            << c.member;
    }
    CComDispatchDriver late(host);
    EXPECT_EQ(late.PutPropertyByName("StatusText", CComVariant("Daller les supports")), S_OK);
    EXPECT_EQ(late.PutPropertyByName("UpdateFlags", CComVariant(LONG{0})), S_OK);
    CComDispatchDriver lateStyle(style);
    EXPECT_EQ(lateStyle.PutPropertyByName("Ambient", CComVariant(0.7)), S_OK);
    CComDispatchDriver lateLine(line);
    EXPECT_EQ(lateLine.PutPropertyByName("UserData", CComVariant(LONG{123456})), S_OK);
    EXPECT_EQ(Late(line, "UserData"), "123456");
    EXPECT_EQ(Late(host, "SuiteDirectory").empty(), false);

    // Read through the host's own record rather than its properties, because StatusText can be
    // written but not read.
    const HostRecord& record = test->Record();
    EXPECT_EQ(record.statusText, "Daller les supports");
    EXPECT_EQ(record.progress, 40);
    EXPECT_EQ(record.progressText, "Zone dallée actualisée");
    EXPECT_EQ(record.redraws, 1);
    EXPECT_EQ(record.updateFlags, 0);
    const std::vector<std::string>& calls = record.calls;
    // The calls are looked up one by one, since the lookups above are recorded among them. An
    // element is written as its id (wall 11), an object made through the host by its kind and
    // serial number, and a property being set with "=" before its value.
    for (const char* call : {"Application.RefreshElement(11, 29)", "Application.ResetInputState(0)", "View2D.EndInput()",
                             "View2D.CancelInput()", "Line #1.SetPoints(0, 0, 4, 0)", "Line #1.UserData=(123456)",
                             "Style #1.Ambient=(0.7)"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    // Ending the progress resets the number to -1, which tells "none shown" apart from a progress
    // standing at 0.
    late.Invoke("ProgressEnd", {});
    EXPECT_EQ(test->Record().progress, -1);

    LONG_PTR window = 0;
    ASSERT_EQ(host->MainWindow(&window), S_OK);
    // The window that clients get as the host's main window is the plan view itself, so a client's
    // dialogs and the test's clicks concern the same window.
    EXPECT_EQ(reinterpret_cast<HWND>(window), test->PlanView());
}

TEST_F(HalvoHost, EarlyBoundObjectsAreTheSameEachTimeAndRefuseNullArguments)
{
    CComPtr<IHalvoStorey> storey;
    ASSERT_EQ(host->get_CurrentStorey(&storey), S_OK);
    CComPtr<IDispatch> a, b;
    // Two points of one room must give the same pointer, not two objects for the same room: a
    // client may compare pointers to see whether it is still over the same element.
    ASSERT_EQ(storey->RoomAt(1, 1, &a), S_OK);
    ASSERT_EQ(storey->RoomAt(2, 2, &b), S_OK);
    EXPECT_EQ(a.p, b.p);
    CComPtr<IHalvoRoom> room;
    ASSERT_EQ(a->QueryInterface(IHalvoRoom::kIid, reinterpret_cast<void**>(&room)), S_OK);
    LONG id = 0;
    room->get_ID(&id);
    EXPECT_EQ(id, 21);
    CComPtr<IHalvoCollection> group;
    ASSERT_EQ(storey->ElementGroupAt(2, 1.5, &group), S_OK);
    CComPtr<IDispatch> first;
    group->Item(1, &first);
    CComPtr<IHalvoSupport> support;
    // The support answers its own interface and refuses that of a boxed element, so a client can
    // tell the two kinds apart by asking.
    EXPECT_EQ(first->QueryInterface(IHalvoSupport::kIid, reinterpret_cast<void**>(&support)), S_OK);
    CComPtr<IHalvoBoxedElement> boxed;
    EXPECT_EQ(first->QueryInterface(IHalvoBoxedElement::kIid, reinterpret_cast<void**>(&boxed)), E_NOINTERFACE);
    // Items are counted from 1, so 0 is out of range, not the first.
    EXPECT_EQ(group->Item(0, &first), E_INVALIDARG);

    // A missing place for the result gives E_POINTER, a missing input E_INVALIDARG. Where both are
    // missing, as in the first ExtractChunk, the missing result place decides; with found
    // supplied, the null file name is what gets refused.
    EXPECT_EQ(host->get_CurrentStorey(nullptr), E_POINTER);
    EXPECT_EQ(host->Connect(0, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(host->ExtractChunk(1, nullptr, nullptr), E_POINTER);
    VARIANT_BOOL found = VARIANT_TRUE;
    EXPECT_EQ(host->ExtractChunk(1, nullptr, &found), E_INVALIDARG);
    EXPECT_EQ(host->StoreChunk(1, nullptr), E_INVALIDARG);
    EXPECT_EQ(host->RefreshElement(nullptr, 29), E_INVALIDARG);
    EXPECT_EQ(host->SetGroupPicture(1, nullptr, nullptr, nullptr), E_POINTER);
    CComPtr<IHalvoObjectList> list;
    host->get_Drawing2D(&list);
    EXPECT_EQ(list->Add(nullptr), E_INVALIDARG);
    EXPECT_EQ(list->Remove(nullptr), E_INVALIDARG);
}

TEST_F(HalvoHost, FaultsFailTheirCalls)
{
    VARIANT_BOOL connected = VARIANT_FALSE;
    EXPECT_EQ(host->Connect(7, nullptr, &connected), S_OK);
    EXPECT_EQ(connected, VARIANT_TRUE);
    test->SetFault(HostFault::Connect, true);
    // A refused connection is still a successful call: the answer is in the flag, and a client
    // that looked at the HRESULT alone would miss it.
    EXPECT_EQ(host->Connect(7, nullptr, &connected), S_OK);
    EXPECT_EQ(connected, VARIANT_FALSE);

    test->SetFault(HostFault::StoreyAccess, true);
    CComPtr<IHalvoStorey> storey;
    // The failed call leaves storey null, so the same pointer can take the result once the fault
    // is switched off.
    EXPECT_EQ(host->get_CurrentStorey(&storey), E_FAIL);
    test->SetFault(HostFault::StoreyAccess, false);
    EXPECT_EQ(host->get_CurrentStorey(&storey), S_OK);

    // Given in lower case and still matched; the error text then carries the member's own
    // spelling, GetPos.
    test->FailMember("getpos");
    CComPtr<IDispatch> wall = LateObject(LateObject(LateObject(storey, "WallGroups"), "Item", {LONG{1}}), "Item", {LONG{1}});
    CComDispatchDriver late(wall);
    EXPECT_EQ(late.Invoke("GetPos", {}), DISP_E_EXCEPTION);
    EXPECT_NE(late.LastException().find("GetPos"), std::string::npos);
    EXPECT_EQ(Late(wall, "ID"), "11") << "only the named member fails";

    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // host reads it.
    std::ofstream(Out("chunk.bin")) << "data";
    const CComBSTR file(win::ToWindowsPath(Out("chunk.bin")));
    // Storing has to work first. An absent chunk answers S_OK with found false, so only a chunk
    // that is there shows that the failure below comes from the fault.
    ASSERT_EQ(host->StoreChunk(5, file), S_OK);
    test->SetFault(HostFault::ChunkExtraction, true);
    VARIANT_BOOL found = VARIANT_TRUE;
    EXPECT_EQ(host->ExtractChunk(5, CComBSTR(win::ToWindowsPath(Out("out.bin"))), &found), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(Out("out.bin")));
}

TEST_F(HalvoHost, EveryEventReachesTheSinkWithItsArgumentsAndOutputsComeBack)
{
    CComPtr<com::EventSink> sink;
    // Attach takes over the reference that the new object comes with. Assigning it would add a
    // second one, and the sink would never be freed.
    sink.Attach(com::NewObject<com::EventSink>(kHostEvents));
    std::vector<std::string> heard;
    // The handlers cover an unbroken run of ids, 1 to 18, as the expected texts show. Each one
    // keeps its own copy of id, because the loop variable goes on changing, but shares heard by
    // reference.
    for (DISPID id = kButtonChange; id <= kSaveBuilding; ++id)
        sink->On(id, [&heard, id](const com::DispatchArguments& arguments) {
            std::string text = std::to_string(id) + ":";
            for (UINT i = 0; i < arguments.Count(); ++i) {
                const VARIANT& v = arguments[i];
                // An argument passed by reference is written as "&" instead of its value, which
                // makes visible which arguments a client can answer through.
                text += " " + (v.vt & VT_BYREF ? std::string("&") : arguments.Text(i));
            }
            heard.push_back(text);
            if (id == kTextureDropped)
                for (UINT i = 5; i < 8; ++i)
                    arguments.SetOutput(i, CComVariant(false));
            // Adds to the number that arrived rather than replacing it, as several clients
            // announcing chunks to one save would have to.
            if (id == kSaveStart)
                arguments.SetOutput(3, CComVariant(static_cast<LONG>(arguments.Long(3) + 1)));
        });
    ASSERT_EQ(sink->Advise(host), S_OK);

    auto raise = [&](DISPID id, std::vector<CComVariant> arguments) {
        // The plain variants borrow from arguments, which lives until Raise has returned.
        std::vector<VARIANT> plain(arguments.begin(), arguments.end());
        test->Raise(id, plain);
    };
    raise(kButtonChange, {LONG{5}, LONG{2}, LONG{0}, true, true, false});
    raise(kHowMove, {LONG{0}, 1.5, 2.5, LONG{1}});
    raise(kHowInput, {LONG{0}, 1.5, 2.5, 0.0, 1.0, LONG{3}, false});
    // The cast makes a variant of object type that holds nothing. It reads as empty text, which is
    // why the expected "4:  24" has two blanks; 24 is 0x18.
    raise(kChangeNotify, {static_cast<IDispatch*>(nullptr), LONG{0x18}});
    raise(kLoadDialog, {LONG{4373}, LONG{9}, static_cast<IDispatch*>(nullptr)});
    raise(kDialogActivation, {LONG{4373}, LONG{9}, LONG{2}, true});
    raise(kEndDialog, {LONG{4373}, true});
    raise(kGraphics2DDoubleClick, {static_cast<IDispatch*>(nullptr)});
    raise(kObject3DDoubleClicked, {static_cast<IDispatch*>(nullptr), static_cast<IDispatch*>(nullptr), true, false});
    // They start as true so that the handler's false is a visible change.
    VARIANT_BOOL flags[3] = {VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE};
    {
        // Five ordinary arguments come first, which puts the three flags at 5, 6 and 7, the places
        // the handler writes to. head has to stay alive during Raise because plain only borrows
        // its text.
        std::vector<CComVariant> head{static_cast<IDispatch*>(nullptr), static_cast<IDispatch*>(nullptr), LONG{1},
                                      static_cast<IDispatch*>(nullptr), "tile.bmp"};
        std::vector<VARIANT> plain(head.begin(), head.end());
        for (VARIANT_BOOL& flag : flags) {
            VARIANT out;
            VariantInit(&out);
            out.vt = VT_BYREF | VT_BOOL;
            out.pboolVal = &flag;
            plain.push_back(out);
        }
        test->Raise(kTextureDropped, plain);
    }
    raise(kNewCurrentProject, {});
    raise(kProjectClosed, {});
    raise(kProgramExit, {});
    raise(kExecuteMenuItem, {LONG{1234}});
    raise(kLoadBuilding, {"Z:\\a.hvb", static_cast<IDispatch*>(nullptr), LONG{1}});
    raise(kLoadComplete, {true});
    // Goes in as 2 and has to come back as 3, which shows that the reference carries the value
    // both ways.
    LONG chunks = 2;
    {
        std::vector<CComVariant> head{"Z:\\a.hvb", LONG{1}, false};
        std::vector<VARIANT> plain(head.begin(), head.end());
        VARIANT out;
        VariantInit(&out);
        out.vt = VT_BYREF | VT_I4;
        out.plVal = &chunks;
        plain.push_back(out);
        test->Raise(kSaveStart, plain);
    }
    raise(kSaveBuilding, {LONG{1}, static_cast<IDispatch*>(nullptr), "Z:\\a.hvb"});

    // Booleans read as text are -1 and 0.
    const std::vector<std::string> expected{
        "1: 5 2 0 -1 -1 0",
        "2: 0 1.5 2.5 1",
        "3: 0 1.5 2.5 0 1 3 0",
        "4:  24",
        "5: 4373 9 ",
        "6: 4373 9 2 -1",
        "7: 4373 -1",
        "8: ",
        "9:   -1 0",
        "10:   1  tile.bmp & & &",
        "11:",
        "12:",
        "13:",
        "14: 1234",
        "15: Z:\\a.hvb  1",
        "16: -1",
        "17: Z:\\a.hvb 1 0 &",
        "18: 1  Z:\\a.hvb",
    };
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(flags[0], VARIANT_FALSE);
    EXPECT_EQ(flags[1], VARIANT_FALSE);
    EXPECT_EQ(flags[2], VARIANT_FALSE);
    EXPECT_EQ(chunks, 3);
    // The handlers refer to local variables while the host lives on until TearDown, so the
    // connection is cut before they go.
    sink->Unadvise();
}

TEST_F(HalvoHost, SavedChunksLoadAgainAndAbsentChunksWriteNothing)
{
    // Since 7 is odd, each run of 256 bytes holds every byte value once, zeros and line ends
    // included. Text-mode writing or a copy that stops at a zero would change the payload.
    const std::string payload = [] {
        std::string bytes(10 * 1024, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7 + 3);
        return bytes;
    }();
    constexpr LONG kPlanChunk = 0x2FFFFFFE;
    std::ofstream(Out("plan.tmp"), std::ios::binary) << payload;
    const CComBSTR tmp(win::ToWindowsPath(Out("plan.tmp")));

    // A client that announces two chunks and stores one, as the editor does on SaveBuilding.
    CComPtr<com::EventSink> sink;
    sink.Attach(com::NewObject<com::EventSink>(kHostEvents));
    std::vector<std::string> order;
    sink->On(kSaveStart, [&](const com::DispatchArguments& a) {
        order.push_back("SaveStart");
        // Two chunks are announced but the next handler stores one. The save still succeeds; the
        // host just notes the difference, as RecordText shows below.
        a.SetOutput(3, CComVariant(static_cast<LONG>(a.Long(3) + 2)));
    });
    sink->On(kSaveBuilding, [&](const com::DispatchArguments& a) {
        order.push_back("SaveBuilding " + std::to_string(a.Long(0)));
        EXPECT_EQ(a[1].pdispVal, nullptr);
        // The chunk is stored from inside the event, between SaveStart and the writing of the
        // file, which is when the host collects a building's chunks.
        EXPECT_EQ(host->StoreChunk(kPlanChunk, tmp), S_OK);
    });
    VARIANT_BOOL extracted = VARIANT_FALSE;
    sink->On(kLoadBuilding, [&](const com::DispatchArguments&) {
        order.push_back("LoadBuilding");
        // Extraction likewise happens inside the event. The test compares the extracted file with
        // the payload afterwards, so the bytes have gone through the building file and back.
        EXPECT_EQ(host->ExtractChunk(kPlanChunk, CComBSTR(win::ToWindowsPath(Out("back.tmp"))), &extracted), S_OK);
    });
    sink->On(kLoadComplete, [&](const com::DispatchArguments& a) { order.push_back("LoadComplete " + a.Text(0)); });
    ASSERT_EQ(sink->Advise(host), S_OK);

    std::string error;
    ASSERT_TRUE(test->SaveBuilding(Out("house.hvb"), error)) << error;
    ASSERT_TRUE(test->LoadBuilding(Out("house.hvb"), error)) << error;
    EXPECT_EQ(order, (std::vector<std::string>{"SaveStart", "SaveBuilding 1", "LoadBuilding", "LoadComplete -1"}));
    EXPECT_EQ(extracted, VARIANT_TRUE);
    std::ifstream back(Out("back.tmp"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>()), payload);
    EXPECT_NE(test->RecordText().find("note SaveStart announced 2 chunks, 1 came"), std::string::npos);
    EXPECT_EQ(test->Record().chunks.at(0x2FFFFFFE), payload.size());

    // Starts as true, so that the false below is the host's answer and not the initial value. An
    // unknown chunk is a successful call that creates no file.
    VARIANT_BOOL found = VARIANT_TRUE;
    EXPECT_EQ(host->ExtractChunk(0x1234, CComBSTR(win::ToWindowsPath(Out("none.tmp"))), &found), S_OK);
    EXPECT_EQ(found, VARIANT_FALSE);
    EXPECT_FALSE(std::filesystem::exists(Out("none.tmp")));

    // A damaged file raises nothing.
    std::ofstream(Out("bad.hvb"), std::ios::binary) << "HVBF\1\0\0\0\xff\0\0\0";
    // Clears the events of the good load, so that an entry found afterwards could only come from
    // the damaged file.
    order.clear();
    EXPECT_FALSE(test->LoadBuilding(Out("bad.hvb"), error));
    EXPECT_TRUE(order.empty());
    sink->Unadvise();
}

TEST_F(HalvoHost, SurfacesAreRecordedWithTrianglesTexturesAndRemoval)
{
    CComPtr<IHalvoSurfaceStyle> style;
    ASSERT_EQ(host->NewSurfaceStyle(&style), S_OK);
    CComPtr<IHalvoSurface3D> surface;
    ASSERT_EQ(host->NewSurface3D(0, 40 * M_PI / 180, &surface), S_OK);
    // Vertices are numbered places that keep their values between faces: the triangle uses 0 to 2,
    // and the quad then needs only vertex 3 to be added. The numbers after the place are x, y, z,
    // u and v.
    surface->SetVertex(0, 0, 0, 0.005, 0, 0);
    surface->SetVertex(1, 1, 0, 0.005, 1, 0);
    surface->SetVertex(2, 1, 1, 0.005, 1, 1);
    ASSERT_EQ(surface->AddTriangle(style, CComBSTR(u"C:\\tex\\tile.bmp")), S_OK);
    surface->SetVertex(3, 0, 1, 0.005, 0, 1);
    ASSERT_EQ(surface->AddQuad(style, CComBSTR(u"")), S_OK);
    EXPECT_EQ(surface->AddTriangle(nullptr, nullptr), E_INVALIDARG) << "a face needs a style of the host";
    surface->put_Name(CComBSTR(u"Daller"));
    CComPtr<IDispatch> object;
    ASSERT_EQ(surface->Create3DObject(&object), S_OK);
    CComDispatchDriver late(object);
    EXPECT_EQ(late.PutPropertyByName("Value", CComVariant(LONG{49})), S_OK);
    SAFEARRAY* matrix = SafeArrayCreateVector(VT_R4, 0, 16);
    for (LONG i = 0; i < 16; ++i) {
        // Ones at 0, 5, 10 and 15 are the diagonal, and 2.5 at 3 ends the first row. Applied to
        // (x, y, z, 1) as a column, this gives x + 2.5 with y and z unchanged: a plain shift.
        float value = (i % 5 == 0) ? 1.0f : (i == 3 ? 2.5f : 0.0f);
        SafeArrayPutElement(matrix, &i, &value);
    }
    VARIANT m;
    VariantInit(&m);
    m.vt = VT_ARRAY | VT_R4;
    m.parray = matrix;
    // The variant m only borrows the array while CComVariant makes a copy of it for the call, so
    // the array made above is destroyed by hand right after.
    EXPECT_EQ(late.Invoke("SetMatrix", {CComVariant(m)}), S_OK);
    SafeArrayDestroy(matrix);

    const SurfaceRecord& record = test->Record().surfaces.at(0);
    EXPECT_EQ(record.name, "Daller");
    ASSERT_EQ(record.faces.size(), 2u);
    EXPECT_EQ(record.faces[0].texture, "C:\\tex\\tile.bmp");
    EXPECT_EQ(record.faces[1].corners, 4);
    EXPECT_FLOAT_EQ(record.faces[0].vertices[2][4], 1.0f);
    EXPECT_EQ(record.value, 49);
    EXPECT_FLOAT_EQ(record.matrix[3], 2.5f);
    const std::string text = test->RecordText();
    // Two faces count as three triangles because the quad is split into two. The matrix follows
    // row by row, so the shift is the fourth number.
    EXPECT_NE(text.find("surface 1 \"Daller\" faces 2 triangles 3 3d value 49\n  texture C:\\tex\\tile.bmp\n  matrix 1 0 0 2.5"),
              std::string::npos)
        << text;

    // The projection, for a person to look at: the quad's textured half light, its other half grey.
    const std::string projection = test_support::OutputPath("halvo-surfaces.png");
    ASSERT_TRUE(test->SaveSurfacePicture(projection, 200));
    EXPECT_GT(std::filesystem::file_size(projection), 100u);

    CComPtr<IHalvoObject3D> object3D;
    object->QueryInterface(IHalvoObject3D::kIid, reinterpret_cast<void**>(&object3D));
    EXPECT_EQ(object3D->Remove(-1), S_OK);
    // A removed surface stays in the list with a mark, so serial numbers and earlier places remain
    // valid.
    EXPECT_TRUE(test->Record().surfaces.at(0).removed);
    EXPECT_NE(test->RecordText().find("value 49 removed"), std::string::npos);
    EXPECT_NE(test->RecordText().find("Object3D #1.Remove(-1)"), std::string::npos);
}

TEST_F(HalvoHost, PlanViewClicksRaiseThePointAndTheToolBarItsButtons)
{
    CComPtr<com::EventSink> sink;
    sink.Attach(com::NewObject<com::EventSink>(kHostEvents));
    // Values that the click cannot produce, so a missing HowInput does not pass for a click at the
    // origin.
    double inputX = -1, inputY = -1;
    std::vector<LONG> buttons;
    sink->On(kHowMove, [](const com::DispatchArguments&) {});
    sink->On(kHowInput, [&](const com::DispatchArguments& a) {
        inputX = a.Double(1);
        inputY = a.Double(2);
    });
    sink->On(kButtonChange, [&](const com::DispatchArguments& a) {
        EXPECT_EQ(a.Long(1), kButtonClicked);
        buttons.push_back(a.Long(0));
    });
    ASSERT_EQ(sink->Advise(host), S_OK);

    // The tool bar takes pictures of the macro helpers' library only.
    std::string error;
    HMODULE util = nullptr;
    CComPtr<IUnknown> picture;
    ASSERT_NO_FATAL_FAILURE(ToolPicture(util, picture));
    LONG group = 0, handle = 0, floor = 0, wallButton = 0;
    ASSERT_EQ(host->NewToolGroup(0x20004, &group), S_OK);
    CComPtr<IHalvoSurfaceStyle> notAPicture;
    host->NewSurfaceStyle(&notAPicture);
    // A surface style is a genuine object of the host but no picture, so the refusal concerns the
    // kind of object, not a null.
    EXPECT_EQ(host->SetGroupPicture(group, notAPicture, CComBSTR(u"x"), &handle), E_INVALIDARG);
    ASSERT_EQ(host->SetGroupPicture(group, picture, CComBSTR(u"Plans|Editeur"), &handle), S_OK);
    ASSERT_EQ(host->AddToolButton(handle, picture, 4, CComBSTR(u"Sol"), &floor), S_OK);
    ASSERT_EQ(host->AddToolButton(handle, picture, 4, CComBSTR(u"Mur"), &wallButton), S_OK);
    ASSERT_EQ(host->SetGroupState(group, 0, VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE), S_OK);
    // The host now holds the remaining references to the picture. Its code lies in the helpers'
    // library, which is why the group is removed at the end of the test before FreeLibrary.
    picture.Release();

    HWND plan = test->PlanView();
    ASSERT_TRUE(plan);
    // Clicked in the opposite order to their making, so that the events show which button was hit
    // and not merely that two clicks arrived.
    for (LONG button : {wallButton, floor}) {
        RECT client;
        GetClientRect(plan, &client);
        // The buttons follow the group's picture, 26 pixels apart, from x = 2.
        const LONG index = button == floor ? 1 : 2;
        // The group's picture takes place 0. The floor button is at 2 + 26 + 12 = 40 and the wall
        // button at 2 + 52 + 12 = 66, both near the middle of their 26 pixels.
        driver.Click(plan, POINT{2 + 26 * index + 12, 14});
    }
    EXPECT_EQ(buttons, (std::vector<LONG>{wallButton, floor}));

    // The middle of wall 11, (2, 0).
    const POINT middle = test->PlanToClient(2, 0);
    driver.Click(plan, middle);
    RECT client;
    GetClientRect(plan, &client);
    const POINT next = test->PlanToClient(3, 0);
    // A click lands on a whole pixel, so the point reported may be off by a fraction of one. The
    // pixels between x = 2 and x = 3 give the size of one in metres, used as the tolerance.
    const double pixel = 1.0 / (next.x - middle.x);  // metres per pixel
    EXPECT_NEAR(inputX, 2, pixel);
    EXPECT_NEAR(inputY, 0, pixel);

    // A cyan highlight among the temporary objects, for a person to look at.
    CComPtr<IHalvoView2D> view;
    host->get_View2D(&view);
    CComPtr<IHalvoObjectList> temporary;
    view->get_TempObjects(&temporary);
    CComPtr<IHalvoPolyline> highlight;
    host->NewPolyline(256, &highlight);
    highlight->put_Colour(RGB(0, 255, 255));
    highlight->put_LineWidth(1);
    highlight->put_Display(VARIANT_TRUE);
    // The first point is given again at the end to close the rectangle.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}})
        highlight->AddPoint(x, y);
    temporary->Add(highlight);
    const std::string picturePath = test_support::OutputPath("halvo-plan-two-rooms.png");
    ASSERT_TRUE(win::SavePng(driver.Capture(plan), picturePath));
    win::Surface capture = driver.Capture(plan);
    const POINT corner = test->PlanToClient(4, 3);
    RECT window;
    GetWindowRect(plan, &window);
    POINT origin{0, 0};
    ClientToScreen(plan, &origin);
    // PlanToClient counts from the client area but the capture from the window's outer corner.
    // With the client area at (108, 131) on the screen and the window at (100, 100), 8 and 31
    // would be added.
    const int cx = corner.x + origin.x - window.left, cy = corner.y + origin.y - window.top;
    bool cyan = false;
    // Looks at a square of five by five pixels, because rounding and the line's width can move the
    // corner slightly. The captured pixels have red in the high byte, so cyan is 0x00FFFF there,
    // while the colour value RGB(0, 255, 255) set above is 0xFFFF00.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (cy + dy >= 0 && cy + dy < capture.Height() && cx + dx >= 0 && cx + dx < capture.Width())
                cyan = cyan || (capture.Row(cy + dy)[cx + dx] & 0xFFFFFF) == 0x00FFFF;
    EXPECT_TRUE(cyan) << "the highlight's corner at (4, 3) is drawn in cyan";

    // A double click on an object of the drawing list names it.
    CComPtr<IDispatch> clicked;
    // Keeping the object in a smart pointer takes a reference, so it can still be used after the
    // event's arguments are gone.
    sink->On(kGraphics2DDoubleClick, [&](const com::DispatchArguments& a) { clicked = a[0].pdispVal; });
    CComPtr<IHalvoObjectList> drawing;
    host->get_Drawing2D(&drawing);
    CComPtr<IHalvoPolyline> outline;
    host->NewPolyline(256, &outline);
    outline->put_Display(VARIANT_TRUE);
    outline->AddPoint(5, 1);
    outline->AddPoint(6, 1);
    drawing->Add(outline);
    // Halfway along the line from (5, 1) to (6, 1), away from its end points.
    driver.DoubleClick(plan, test->PlanToClient(5.5, 1));
    // COM promises equal pointers for one object only when IUnknown is asked for; its other
    // interfaces may have different addresses, so both sides are reduced to that one first.
    CComPtr<IUnknown> identity, expected;
    ASSERT_TRUE(clicked);
    clicked->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    outline->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&expected));
    EXPECT_EQ(identity.p, expected.p);
    sink->Unadvise();
    host->RemoveToolGroup(group);
    FreeLibrary(util);
}

TEST_F(HalvoHost, RegisteringAndUnregisteringLeavesTheRegistryAsItWas)
{
    // The fixture registered once; a second round trip through the tool ends where it began.
    ASSERT_EQ(CallServer("DllUnregisterServer"), S_OK);
    LPOLESTR progId = const_cast<LPOLESTR>(u"HalvoFake.Application");
    CLSID clsid{};
    // Checked between the two calls, to show that the entries really went and that the later
    // success comes from the second registration. The fixture's host is already created and does
    // not need the lookup any more.
    EXPECT_NE(CLSIDFromProgID(progId, &clsid), S_OK);
    ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    EXPECT_EQ(clsid, kApplicationClass);
}

// An ASCII DXF drawing of closed polylines, each a list of x y pairs.
std::string DxfText(const std::vector<std::vector<double>>& polylines)
{
    // The format is pairs of lines, a group code and its value. For a polyline 8 is the layer, 90
    // the number of points, 70 with 1 means closed, and 10 and 20 are x and y. The list {0, 0, 1,
    // 0, 1, 1} therefore writes 3 after 90 and three pairs of coordinates.
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (const std::vector<double>& points : polylines) {
        text += "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(points.size() / 2) + "\n70\n1\n";
        for (size_t i = 0; i + 1 < points.size(); i += 2)
            text += "10\n" + std::to_string(points[i]) + "\n20\n" + std::to_string(points[i + 1]) + "\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

TEST_F(HalvoHost, TheDrawingImportGivesOnePolylinePerDrawnOne)
{
    std::ofstream(Out("three.dxf")) << DxfText({{0, 0, 1, 0, 1, 1}, {2, 0, 3, 0, 3, 1, 2, 1}, {5, 5, 6, 5, 6, 7}});
    // The answer is queued first, because ImportDrawing does not return while its file dialog is
    // open.
    driver.AnswerFileDialog({Out("three.dxf")});
    // Goes in as the folder to start from and comes back as the full path of the chosen file.
    CComBSTR directory(win::ToWindowsPath(OutFolder()));
    double unit = 0, x = -1, y = -1;
    LONG count = 0;
    CComPtr<IHalvoObjectList> objects;
    ASSERT_EQ(host->ImportDrawing(&directory, &unit, &x, &y, &count, &objects), S_OK);
    ASSERT_TRUE(objects);
    EXPECT_EQ(com::Utf8FromBstr(directory), win::ToWindowsPath(Out("three.dxf")));
    EXPECT_EQ(count, 3);
    LONG listed = 0;
    objects->get_Count(&listed);
    ASSERT_EQ(listed, 3);
    std::vector<LONG> sizes;
    for (LONG i = 1; i <= 3; ++i) {
        CComPtr<IDispatch> item;
        objects->Item(i, &item);
        CComPtr<IHalvoPolyline> polyline;
        ASSERT_EQ(item->QueryInterface(IHalvoPolyline::kIid, reinterpret_cast<void**>(&polyline)), S_OK);
        LONG points = 0;
        polyline->get_PointCount(&points);
        sizes.push_back(points);
    }
    // A closed polyline repeats its first point at its end.
    EXPECT_EQ(sizes, (std::vector<LONG>{4, 5, 4}));
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_FALSE(driver.CommonDialogs().empty());

    // The dialog stands over the host's window, also while it is hidden behind the editor that
    // took its place.
    const HWND view = test->PlanView();
    // At (200, 150) and 500 x 400 in size, the window has its centre at (450, 350), the point the
    // dialog is checked against.
    MoveWindow(view, 200, 150, 500, 400, FALSE);
    ShowWindow(view, SW_HIDE);
    // Runs while the dialog is open. A failed ASSERT in here would leave only the lambda, and the
    // test would go on.
    driver.Then([&] {
        // "#32770" is the window class of the system's dialog boxes.
        const HWND dialog = driver.FindTopLevel("#32770");
        ASSERT_NE(dialog, nullptr);
        RECT r;
        GetWindowRect(dialog, &r);
        // One pixel of tolerance, since a dialog of odd size cannot be centred exactly.
        EXPECT_NEAR((r.left + r.right) / 2, 450, 1);
        EXPECT_NEAR((r.top + r.bottom) / 2, 350, 1);
        driver.Click(driver.FindControl(dialog, IDCANCEL));
    });
    // Emptied first, so that a null pointer afterwards is the answer of the cancelled import and
    // not confused with the earlier list.
    objects.Release();
    ASSERT_EQ(host->ImportDrawing(&directory, &unit, &x, &y, &count, &objects), S_OK);
    EXPECT_FALSE(objects) << "a cancelled import answers Nothing";
    // Without this check a dialog that never opened would pass unnoticed, along with the position
    // checks inside the queued step.
    EXPECT_TRUE(driver.ScriptDone());
}

TEST_F(HalvoHost, RoomDialogsShowTheClientsPageAndRaiseTheirEvents)
{
    CComPtr<com::EventSink> sink;
    sink.Attach(com::NewObject<com::EventSink>(kHostEvents));
    std::vector<std::string> heard;
    HWND page = nullptr;
    sink->On(kLoadDialog, [&](const com::DispatchArguments& a) {
        // A new page each time: the dialog takes its pages with it.
        page = CreateWindowExA(0, "STATIC", "Dalles", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        // The third argument is the room itself; asking for its ID late-bound shows that the event
        // carries the very room that OpenRoomDialog was given.
        heard.push_back("LoadDialog " + a.Text(0) + " room " + Late(a[2].pdispVal, "ID"));
        // The page is added under the token that came with the event. A token that was not handed
        // out, here 100 higher, is refused.
        EXPECT_EQ(host->AddDialogPage(a.Long(1), reinterpret_cast<LONG_PTR>(page)), S_OK);
        EXPECT_EQ(host->AddDialogPage(a.Long(1) + 100, reinterpret_cast<LONG_PTR>(page)), E_INVALIDARG);
    });
    sink->On(kDialogActivation, [&](const com::DispatchArguments& a) { heard.push_back("DialogActivation " + a.Text(0) + " " + a.Text(3)); });
    sink->On(kEndDialog, [&](const com::DispatchArguments& a) { heard.push_back("EndDialog " + a.Text(0) + " " + a.Text(1)); });
    ASSERT_EQ(sink->Advise(host), S_OK);

    HWND parent = nullptr;
    // Queued before the dialog is opened, since OpenRoomDialog returns only after it has closed.
    driver.Then([&] {
        HWND dialog = driver.FindTopLevel(nullptr, "Pièce");
        ASSERT_TRUE(dialog);
        // The page was created as a popup without a parent, so the host must have put it into the
        // dialog. This is looked at while the dialog is open, because the page goes with it.
        parent = GetParent(page);
        EXPECT_EQ(parent, dialog);
        driver.Click(driver.FindControl(dialog, IDOK));
    });
    EXPECT_EQ(test->OpenRoomDialog(4373, 21), IDOK);
    driver.Then([&] { driver.Click(driver.FindControl(driver.FindTopLevel(nullptr, "Propriétés de la pièce"), IDCANCEL)); });
    EXPECT_EQ(test->OpenRoomDialog(4111, 22), IDCANCEL);
    // Wall 11 exists but is no room. No dialog opens, and the list below has no event for this
    // call.
    EXPECT_EQ(test->OpenRoomDialog(4111, 11), -1) << "11 is a wall";
    // The last value of EndDialog tells how the dialog ended: -1, true, after OK and 0 after
    // Cancel.
    EXPECT_EQ(heard, (std::vector<std::string>{"LoadDialog 4373 room 21", "DialogActivation 4373 -1", "EndDialog 4373 -1",
                                               "LoadDialog 4111 room 22", "DialogActivation 4111 -1", "EndDialog 4111 0"}));
    sink->Unadvise();
}

// A stand-in for the editor of the tile-layout program: a top-level window holding a
// "Fliesenspiegel" child and a list box of tiles, recording what reaches them.
struct EditorStandIn {
    // Window procedures are plain functions without an object to reach, so what they record is
    // shared by the whole type. The constructor empties it for a new test.
    static std::vector<std::string>& Heard()
    {
        static std::vector<std::string> heard;
        return heard;
    }
    static LRESULT Frame(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMAND && lParam == 0)  // menus and tool bars, not the list's notifications
            Heard().push_back("command " + std::to_string(LOWORD(wParam)));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static LRESULT Tiles(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Messages other than these three get no name and go unrecorded to the default handling.
        const char* name = message == WM_LBUTTONDOWN ? "down" : message == WM_LBUTTONUP ? "up" : message == WM_MOUSEMOVE ? "move" : nullptr;
        if (name)
            Heard().push_back(std::string("tiles ") + name + " " + std::to_string(GET_X_LPARAM(lParam)) + " " +
                              std::to_string(GET_Y_LPARAM(lParam)));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Holds the list box's own procedure, which List passes messages on to. It is static for the
    // same reason as Heard.
    static WNDPROC& ListProcedure()
    {
        static WNDPROC procedure = nullptr;
        return procedure;
    }
    static LRESULT List(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const char* name = message == WM_LBUTTONDOWN ? "down" : message == WM_LBUTTONUP ? "up" : message == WM_MOUSEMOVE ? "move" : nullptr;
        if (name)
            Heard().push_back(std::string("list ") + name + " " + std::to_string(GET_X_LPARAM(lParam)) + " " +
                              std::to_string(GET_Y_LPARAM(lParam)));
        if (message == WM_MOUSEMOVE)
            return 0;  // a drag of a tile, as the engine's list takes it, not a change of selection
        // Presses and releases still reach the list box, so a click really selects its row and the
        // test can ask for the selection.
        return CallWindowProcA(ListProcedure(), window, message, wParam, lParam);
    }

    EditorStandIn()
    {
        Heard().clear();
        WNDCLASSA frameClass{};
        frameClass.lpfnWndProc = Frame;
        frameClass.lpszClassName = "EditorStandIn";
        RegisterClassA(&frameClass);
        WNDCLASSA tileClass{};
        tileClass.lpfnWndProc = Tiles;
        tileClass.lpszClassName = "Fliesenspiegel";
        RegisterClassA(&tileClass);
        frame = CreateWindowExA(0, "EditorStandIn", "Miroir Dalles", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 400,
                                nullptr, nullptr, nullptr, nullptr);
        // 301 x 201 makes the last pixel 300 and 200, so fractions give whole numbers: half is
        // (150, 100), a quarter across and three quarters down is (75, 150).
        tiles = CreateWindowExA(0, "Fliesenspiegel", "", WS_CHILD | WS_VISIBLE, 0, 0, 301, 201, frame, nullptr, nullptr, nullptr);
        // Its left edge at 310 matters to the test, which converts a point of the tile window into
        // the list's coordinates.
        list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 310, 0, 150, 200, frame, nullptr,
                               nullptr, nullptr);
        for (const char* row : {"Blanc 20x20", "Gris 30x30", "Noir 10x10"})
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        // The old procedure is saved before the new one is set. The other way round, a message
        // arriving in between would be passed to a null pointer.
        ListProcedure() = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(list, GWLP_WNDPROC));
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&List));
    }
    // Destroying the frame takes its two child windows with it.
    ~EditorStandIn() { DestroyWindow(frame); }

    HWND frame = nullptr, tiles = nullptr, list = nullptr;
};

std::string ReadText(const std::string& path)
{
    // A file that is missing reads as empty text, so a check that looks for something in it fails
    // instead of crashing.
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST_F(HalvoHost, StepsDriveThePlanAndTheEditorAsAPersonWould)
{
    EditorStandIn editor;
    CComPtr<com::EventSink> sink;
    sink.Attach(com::NewObject<com::EventSink>(kHostEvents));
    std::vector<std::string> events;
    int answer = 0;
    sink->On(kButtonChange, [&](const com::DispatchArguments& a) { events.push_back("ButtonChange " + a.Text(0)); });
    sink->On(kHowMove, [&](const com::DispatchArguments&) {});
    sink->On(kHowInput, [&](const com::DispatchArguments& a) {
        char point[64];
        // Two decimals hide the small difference between the exact point and the pixel that was
        // hit.
        snprintf(point, sizeof point, "HowInput %.2f %.2f", a.Double(1), a.Double(2));  // within a pixel
        events.push_back(point);
        // The client asks a question, modally, from inside the event.
        answer = MessageBoxA(nullptr, "Adapter le plan ?", "Calepinages Halvos", MB_YESNO);
    });
    for (DISPID id : {kSaveStart, kSaveBuilding, kLoadBuilding, kLoadComplete, kProgramExit})
        sink->On(id, [&events, id](const com::DispatchArguments&) { events.push_back("event " + std::to_string(id)); });
    ASSERT_EQ(sink->Advise(host), S_OK);

    std::string error;
    HMODULE util = nullptr;
    CComPtr<IUnknown> picture;
    ASSERT_NO_FATAL_FAILURE(ToolPicture(util, picture));
    LONG group = 0, handle = 0, floor = 0, wallButton = 0;
    // Made before the scenario's text is put together, because the group's id is written into its
    // "button" step. Place 2 there is the second button added, wallButton.
    host->NewToolGroup(0x20004, &group);
    host->SetGroupPicture(group, picture, CComBSTR(u"Plans"), &handle);
    host->AddToolButton(handle, picture, 4, CComBSTR(u"Sol"), &floor);
    host->AddToolButton(handle, picture, 4, CComBSTR(u"Mur"), &wallButton);
    picture.Release();

    std::ifstream sample(HALVO_HOST_SAMPLE);
    std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    // Counts the sample's lines, so that the line numbers expected in steps.txt follow the sample
    // when it changes.
    const size_t stepsAt = std::count(text.begin(), text.end(), '\n');
    text += "steps\n"
            "wait \"Miroir Dalles\" 5\n"
            "button " + std::to_string(group) + " 2\n"
            "pick 11\n"
            "answer \"Calepinages Halvos\" 6\n"
            "editor pointer down 0.5 0.5\n"
            "editor droptile 1 0.25 0.75\n"
            "editor command 32771\n"
            "save house.hvb\n"
            "load house.hvb\n"
            "png plan plan.png\n"
            "png editor editor.png\n"
            "record record.txt\n"
            "exit\n";
    ASSERT_TRUE(test->LoadScenario(text, error)) << error;
    ASSERT_TRUE(test->StartSteps());
    // The question's modal loop runs the clock on, so that the steps' timer answers it.
    driver.Then([&] { driver.AdvanceTime(60); });
    // Ends when ProgramExit, event 13, has been heard, or after 40 rounds if it does not come, so
    // a step that hangs fails the test instead of blocking it. The empty list is ruled out before
    // back() is used.
    for (int tick = 0; tick < 40 && (events.empty() || events.back() != "event 13"); ++tick)
        driver.AdvanceTime(60);
    sink->Unadvise();

    // The step clicked the control with id 6, which is IDYES.
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(events, (std::vector<std::string>{"ButtonChange " + std::to_string(wallButton), "HowInput 2.00 0.00", "event 17",
                                                "event 18", "event 15", "event 16", "event 13"}));
    // The gestures of the engine's own host: a press at the middle of the tile window (300 x 200),
    // a click on the list's second row and its drag onto the point at a quarter across, three
    // quarters down.
    const std::vector<std::string>& heard = EditorStandIn::Heard();
    // One press on the tiles, five messages of the list and the command make seven. Fewer would
    // put the indexes below out of range.
    ASSERT_GE(heard.size(), 7u);
    EXPECT_EQ(heard[0], "tiles down 150 100");
    // Rows are counted from 0, both in this message and in the step, so 1 is "Gris 30x30".
    RECT row{};
    SendMessageA(editor.list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    const std::string onRow = std::to_string((row.left + row.right) / 2) + " " + std::to_string((row.top + row.bottom) / 2);
    // The drag's messages go to the list even over the tile window, in the list's own coordinates:
    // 75 - 310 = -235 across. Both windows start at the same height, so 150 stays as it is.
    const std::string there = std::to_string(75 - 310) + " " + std::to_string(150);
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 1, heard.begin() + 6),
              (std::vector<std::string>{"list down " + onRow, "list up " + onRow, "list down " + onRow,
                                        "list move " + there, "list up " + there}));
    // The click before the drag selected the row, and the move did not change that.
    EXPECT_EQ(SendMessageA(editor.list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(heard.back(), "command 32771");

    const std::string steps = ReadText(Out("steps.txt"));
    // The line "steps" follows the sample's last line, and the first step comes after it, hence 2.
    // The pick is the third step and the answer the fourth.
    const int first = static_cast<int>(stepsAt) + 2;
    EXPECT_NE(steps.find(std::to_string(first) + ": wait \"Miroir Dalles\" 5 -> found\n"), std::string::npos) << steps;
    // The question's answer ran inside the pick, and is written after it.
    EXPECT_NE(steps.find(std::to_string(first + 2) + ": pick 11 -> at 2.000000 0.000000\n" + std::to_string(first + 3) +
                         ": answer \"Calepinages Halvos\" 6 -> \"Adapter le plan ?\"\n"),
              std::string::npos)
        << steps;
    EXPECT_NE(steps.find(": exit -> ProgramExit\n"), std::string::npos) << steps;
    // The record was written by a step after the load, so the load's last event is already in it.
    EXPECT_NE(ReadText(Out("record.txt")).find("Event.LoadComplete(True)"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Out("house.hvb")));
    EXPECT_GT(std::filesystem::file_size(Out("plan.png")), 100u);
    EXPECT_GT(std::filesystem::file_size(Out("editor.png")), 100u);
    host->RemoveToolGroup(group);  // its pictures go before their library
    FreeLibrary(util);
}

TEST_F(HalvoHost, AFailingStepNamesItsLineAndEndsTheProgram)
{
    CComPtr<com::EventSink> sink;
    sink.Attach(com::NewObject<com::EventSink>(kHostEvents));
    int exits = 0;
    sink->On(kProgramExit, [&](const com::DispatchArguments&) { ++exits; });
    ASSERT_EQ(sink->Advise(host), S_OK);
    std::string error;
    ASSERT_TRUE(test->LoadScenario("storey 1 height 2.5\nwall 11 0 0 4 0\nsteps\nhover 11\n"
                                   "wait NoSuchWindow 0.5\nexit\n",
                                   error))
        << error;
    ASSERT_TRUE(test->StartSteps());
    driver.AdvanceTime(1000);
    sink->Unadvise();
    EXPECT_EQ(exits, 1) << "the run ends at the failing step, before its own exit";
    const std::string steps = ReadText(Out("steps.txt"));
    EXPECT_NE(steps.find("4: hover 11 -> at "), std::string::npos) << steps;
    EXPECT_NE(steps.find("5: wait NoSuchWindow 0.5 -> failed: no window 'NoSuchWindow' came\n"), std::string::npos)
        << steps;
    EXPECT_EQ(steps.find("6: exit"), std::string::npos);
}

TEST_F(HalvoHost, AProgramsHostLoadsTheNamedScenarioAndStartsItsStepsOnConnecting)
{
    win::TemporaryFolder out;
    std::ofstream(out.Posix("run.txt")) << "storey 1 height 2.5\nwall 11 0 0 4 0\nsteps\nhover 11\nexit\n";
    win::testing::ScopedEnvironment environment;
    // Set before the object is created: a scenario named here is read during creation, as the
    // refusal at the end of the test shows.
    environment.Set("HALVO_FAKEHOST_SCENARIO", win::ToWindowsPath(out.Posix("run.txt")).c_str());
    environment.Set("HALVO_FAKEHOST_OUT", out.PosixPath().c_str());
    // A second host beside the fixture's, which was created without these settings.
    CComPtr<IHalvoApplication> program;
    ASSERT_EQ(program.CoCreateInstance(kApplicationClass), S_OK);
    CComPtr<com::EventSink> sink;
    sink.Attach(com::NewObject<com::EventSink>(kHostEvents));
    int moves = 0, exits = 0;
    sink->On(kHowMove, [&](const com::DispatchArguments&) { ++moves; });
    sink->On(kProgramExit, [&](const com::DispatchArguments&) { ++exits; });
    ASSERT_EQ(sink->Advise(program), S_OK);
    driver.AdvanceTime(500);
    EXPECT_EQ(moves, 0) << "nothing runs before the program connects";
    VARIANT_BOOL connected = VARIANT_FALSE;
    // Connecting is what sets the steps going; the same stretch of time before it brought no
    // event.
    ASSERT_EQ(program->Connect(1, nullptr, &connected), S_OK);
    driver.AdvanceTime(500);
    // The hover gives exactly one move and the exit one ProgramExit, so the steps ran once.
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_NE(ReadText(out.Posix("steps.txt")).find("5: exit -> ProgramExit"), std::string::npos);
    sink->Unadvise();

    // The path now names a file that was not written. Creation itself fails, so a program is not
    // served some other building instead.
    environment.Set("HALVO_FAKEHOST_SCENARIO", win::ToWindowsPath(out.Posix("missing.txt")).c_str());
    CComPtr<IHalvoApplication> refused;
    EXPECT_EQ(refused.CoCreateInstance(kApplicationClass), E_FAIL) << "a named scenario that does not read";
}

// The registry's files, as a dump to compare states.
std::string RegistryFiles(const std::string& folder)
{
    // A directory is listed in no fixed order, so the names are sorted before the contents are
    // joined. The paths are part of the text, and a file added, removed or renamed shows as a
    // difference too.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::string dump;
    for (const std::string& file : files)
        dump += file + "\n" + ReadText(file);
    return dump;
}

TEST(HalvoHostTool, RegistersUnregistersCleanlyAndChecksScenarios)
{
    // This test has no fixture and so needs settings of its own. The tool is a separate process
    // and is pointed to the same folder through HALVO_CONFIG_DIR.
    const win::testing::OwnSettings settings;
    const win::TemporaryFolder& config = settings.Folder();
    win::TemporaryFolder scenarios;
    {
        // Another server is registered already, as on any machine.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32", 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // 10 bytes: the nine letters of the name and the closing zero, which belongs to a registry
        // string.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("other.dll"), 10);
        RegCloseKey(key);
    }
    // Taken with the other server's entry already there, so the comparison after unregistering
    // also shows that a foreign entry is left untouched.
    const std::string before = RegistryFiles(config.PosixPath());
    // Written in front of the command, the variable holds for that one run and leaves the test's
    // own environment alone.
    const std::string tool = std::string("HALVO_CONFIG_DIR=") + config.PosixPath() + " " + HALVO_HOST_PROGRAM;
    EXPECT_EQ(test_support::RunCommand(tool + " --register").status, 0);
    EXPECT_NE(RegistryFiles(config.PosixPath()).find("HalvoFake.Application"), std::string::npos);
    EXPECT_EQ(test_support::RunCommand(tool + " --unregister").status, 0);
    EXPECT_EQ(RegistryFiles(config.PosixPath()), before);

    std::ofstream(scenarios.Posix("twice.txt")) << "storey 1 height 2.5\nwall 11 0 0 4 0\n# the same id\nwall 11 4 0 4 3\n";
    // The tool reports the error on its error stream; the redirection brings it into the captured
    // output.
    const auto refused = test_support::RunCommand(std::string(HALVO_HOST_PROGRAM) + " --check " + scenarios.Posix("twice.txt") + " 2>&1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("line 4: the id 11 is taken"), std::string::npos) << refused.output;
    // No settings folder is passed here, since checking a scenario only reads the file and does
    // not touch the registry.
    const auto checked = test_support::RunCommand(std::string(HALVO_HOST_PROGRAM) + " --check " + HALVO_HOST_SAMPLE);
    EXPECT_EQ(checked.status, 0);
    EXPECT_NE(checked.output.find("round support 32"), std::string::npos) << checked.output;
}

}  // namespace
