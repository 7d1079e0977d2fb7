// The application object of the fake Halvo host: the automation object clients create, its
// events, and the test side (IHalvoHostTest).
#pragma once

#include <set>

#include "HostCore.h"

namespace halvo_host {

// Puts two faces on one COM object: IHalvoApplication, which automation clients call and which
// answers with HRESULTs, and IHalvoHostTest, through which a test loads scenarios, raises events,
// switches faults on and reads back the record. It is a connection point container too, so clients
// subscribe to events on the same object they call. The class table in HalvoHostModule.cpp names
// it with com::CreateInstance, which is how a client's request through DllGetClassObject leads
// here.
class HalvoApplication final
    : public com::ComObject<HostDispatch<HalvoApplication, IHalvoApplication>, com::ConnectionPointContainerImpl,
                            IHalvoHostTest, HostObjectImpl> {
public:
    HalvoApplication();
    ~HalvoApplication() override;
    HRESULT FinalConstruct() override;
    static const com::DispatchTable& DispatchMembers();

    HRESULT Connect(LONG_PTR window, BSTR text, VARIANT_BOOL* connected) override;
    HRESULT Disconnect() override;
    HRESULT MainWindow(LONG_PTR* window) override;
    HRESULT get_SuiteDirectory(BSTR* directory) override;
    HRESULT get_CurrentProject(IHalvoProject** project) override;
    HRESULT get_CurrentBuilding(IHalvoBuilding** building) override;
    HRESULT get_Buildings(IHalvoCollection** buildings) override;
    HRESULT get_CurrentStorey(IHalvoStorey** storey) override;
    HRESULT get_View2D(IHalvoView2D** view) override;
    HRESULT get_Drawing2D(IHalvoObjectList** list) override;
    HRESULT NewSurfaceStyle(IHalvoSurfaceStyle** style) override;
    HRESULT NewPolyline(LONG code, IHalvoPolyline** polyline) override;
    HRESULT NewLine(LONG code, IHalvoLine** line) override;
    HRESULT NewSurface3D(LONG kind, double smoothingAngle, IHalvoSurface3D** surface) override;
    HRESULT ExtractChunk(LONG id, BSTR file, VARIANT_BOOL* found) override;
    HRESULT StoreChunk(LONG id, BSTR file) override;
    HRESULT put_StatusText(BSTR text) override;
    HRESULT ProgressStart(BSTR text) override;
    HRESULT ProgressPosition(LONG percent) override;
    HRESULT ProgressEnd() override;
    HRESULT Redraw() override;
    HRESULT RefreshElement(IDispatch* element, LONG code) override;
    HRESULT ResetInputState(LONG state) override;
    HRESULT get_UpdateFlags(LONG* flags) override;
    HRESULT put_UpdateFlags(LONG flags) override;
    // Two kinds of number run through the tool calls: this one hands out a group, SetGroupPicture
    // takes that group and hands out a handle, and AddToolButton wants the handle. SetGroupState
    // and RemoveToolGroup go by the group again.
    HRESULT NewToolGroup(LONG style, LONG* group) override;
    HRESULT SetGroupPicture(LONG group, IUnknown* picture, BSTR text, LONG* handle) override;
    HRESULT AddToolButton(LONG handle, IUnknown* picture, LONG style, BSTR text, LONG* button) override;
    HRESULT SetGroupState(LONG group, LONG selectedIndex, VARIANT_BOOL pressed, VARIANT_BOOL visible,
                          VARIANT_BOOL enabled) override;
    HRESULT RemoveToolGroup(LONG group) override;
    HRESULT AddDialogPage(LONG token, LONG_PTR window) override;
    HRESULT ImportDrawing(BSTR* directory, double* unit, double* originX, double* originY, LONG* polylines,
                          IHalvoObjectList** objects) override;

    // The test side reports failure by bool and a text, not by HRESULT, and takes POSIX paths; the
    // save and load events carry the same path in Windows form.
    bool LoadScenario(const std::string& text, std::string& error) override;
    bool LoadScenarioFile(const std::string& posixPath, std::string& error) override;
    void SetOutputFolder(const std::string& posixFolder) override;
    void Raise(DISPID id, std::span<const VARIANT> arguments) override;
    bool SaveBuilding(const std::string& posixPath, std::string& error) override;
    bool LoadBuilding(const std::string& posixPath, std::string& error) override;
    void SetFault(HostFault fault, bool on) override;
    void FailMember(const std::string& name) override;
    const HostRecord& Record() override;
    std::string RecordText() override;
    bool SaveSurfacePicture(const std::string& posixPath, int size) override;
    HWND PlanView() override;
    POINT PlanToClient(double x, double y) override;
    bool StartSteps() override;
    INT_PTR OpenRoomDialog(LONG dialogId, int32_t roomId) override;

private:
    // byHandle tells which of the two numbers id is, since both are plain LONGs and the compiler
    // cannot catch a mix-up.
    ToolGroupRecord* Group(LONG id, bool byHandle);

    // Gets a reference to this object while it is still being built: the members declared below
    // have no value yet at that moment.
    com::ConnectionPoint m_events{*this, kHostEvents};
    CComPtr<IHalvoView2D> m_view;
    bool m_startStepsOnConnect = false;
};

}  // namespace halvo_host
