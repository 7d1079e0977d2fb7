// What tests see of the fake Halvo host: the application object answers IHalvoHostTest, through
// which a test loads a scenario, raises any event, injects faults, runs the save and load
// sequences and reads what the host recorded.
//
//     CComPtr<IHalvoApplication> host;
//     host.CoCreateInstance(halvo_host::kApplicationClass);
//     CComQIPtr<IHalvoHostTest> test(host);   (or host->QueryInterface(IHalvoHostTest::kIid, ...))
//     test->LoadScenario(text, error);
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "com/Unknown.h"
#include "com/Variant.h"
#include "win/WinTypes.h"

namespace halvo_host {

// A 3D surface made through the host, as data.
struct SurfaceRecord {
    int serial = 0;  // 1, 2, ... in the order they were made
    std::string name;
    struct Face {
        int corners = 0;  // 3 or 4
        float vertices[4][5] = {};  // x, y, z, u, v
        int style = 0;  // the serial of its surface style, 0 for none
        std::string texture;
    };
    std::vector<Face> faces;
    bool made3D = false;  // Create3DObject was called
    LONG value = 0;
    bool hasMatrix = false;
    float matrix[16] = {};
    int outline = 0;  // the serial of the linked 2D object, 0 for none
    LONG_PTR cursor = 0;
    std::string linkName;
    bool removed = false;
};

struct ToolButtonRecord {
    LONG id = 0;
    LONG style = 0;
    std::string text;
    int width = 0, height = 0;  // of its picture
};

struct ToolGroupRecord {
    LONG id = 0;
    LONG style = 0;
    LONG handle = 0;  // what its buttons are added under, 0 before it has a picture
    std::string text;
    std::vector<ToolButtonRecord> buttons;
    LONG selectedIndex = 0;
    bool pressed = false, visible = true, enabled = true;
};

struct HostRecord {
    std::vector<std::string> calls;  // "Object.Member(arguments)" in order
    std::vector<SurfaceRecord> surfaces;
    std::vector<ToolGroupRecord> toolGroups;
    std::vector<std::string> notes;  // what the host noticed that is no error (chunks never stored)
    std::map<uint32_t, size_t> chunks;  // the building's chunks and their sizes
    std::string statusText;
    std::string progressText;
    LONG progress = -1;  // -1 while no progress is shown
    LONG updateFlags = 3;
    int redraws = 0;
    bool connected = false;
    std::vector<std::pair<LONG, LONG_PTR>> dialogPages;  // token, window
};

enum class HostFault {
    Connect,          // Connect answers false
    StoreyAccess,     // CurrentStorey and a building's storeys fail
    ChunkExtraction,  // ExtractChunk fails
};

struct IHalvoHostTest : IUnknown {
    static constexpr IID kIid{0x7A4100F1, 0x6C1E, 0x4A55, {0x8F, 0x3B, 0x21, 0x9D, 0x40, 0x7E, 0xA6, 0x0C}};

    // Replaces the building, the start state and the steps; false with the parser's error.
    virtual bool LoadScenario(const std::string& text, std::string& error) = 0;
    virtual bool LoadScenarioFile(const std::string& posixPath, std::string& error) = 0;
    // Where steps and the host write their files (POSIX).
    virtual void SetOutputFolder(const std::string& posixFolder) = 0;
    // Raises event `id` with the arguments in the order written; by-reference arguments carry
    // back what the sinks wrote.
    virtual void Raise(DISPID id, std::span<const VARIANT> arguments) = 0;
    // The save sequence into a building file (SaveStart, SaveBuilding per building, then the file)
    // and the load sequence from one (the file read, LoadBuilding per building, LoadComplete).
    // False with `error` when the file cannot be written or read; a file that cannot be read
    // raises no event.
    virtual bool SaveBuilding(const std::string& posixPath, std::string& error) = 0;
    virtual bool LoadBuilding(const std::string& posixPath, std::string& error) = 0;
    virtual void SetFault(HostFault fault, bool on) = 0;
    // A late-bound member of that name (any object, any case) raises an error; "" clears.
    virtual void FailMember(const std::string& name) = 0;
    virtual const HostRecord& Record() = 0;
    // The record as text: calls, surfaces with their triangle counts, texture files and matrices,
    // chunks stored, notes.
    virtual std::string RecordText() = 0;
    // The 3D surfaces not removed, as a PNG picture of `size` x `size` pixels: each face placed in
    // the building by its surface's matrix (applied to (x, y, z, 1) as a column, row by row) and
    // seen obliquely from the front left, textured faces light, the others grey, edges black.
    // False when the file cannot be written.
    virtual bool SaveSurfacePicture(const std::string& posixPath, int size) = 0;
    // The plan view's window (made on first use) and a plan point in its client coordinates.
    virtual HWND PlanView() = 0;
    virtual POINT PlanToClient(double x, double y) = 0;
    // Starts the scenario's steps on the plan view's timer; false without steps.
    virtual bool StartSteps() = 0;
    // Runs the room dialog 4373 or 4111 on a room, modally, as a double click on the room in the
    // plan view does for 4373; the dialog's result, -1 when it cannot open.
    virtual INT_PTR OpenRoomDialog(LONG dialogId, int32_t roomId) = 0;

protected:
    ~IHalvoHostTest() = default;
};

}  // namespace halvo_host
