// The automation object of the fake Halvo host and its object model: the class, the early-bound
// interfaces (each also reachable late-bound by the member names given beside it; names ignore
// case), and the events.
//
// Collections count from 1. Lengths are metres in the plan (x to the right, y up), heights metres
// above the storey's floor, angles radians. Objects of the building are the same object each time
// they are asked for, so that a client may compare them.
#pragma once

#include "com/Dispatch.h"
#include "com/Guid.h"
#include "win/WinTypes.h"

namespace halvo_host {

// "HalvoFake.Application.1" (and the version-independent "HalvoFake.Application").
constexpr CLSID kApplicationClass{0x5D3C8E41, 0x2B7A, 0x4F19, {0x9E, 0x06, 0x3A, 0xC1, 0x74, 0x5B, 0xD2, 0x81}};
constexpr const char* kApplicationProgId = "HalvoFake.Application.1";
// The events' dispinterface.
constexpr IID kHostEvents{0x5D3C8E42, 0x2B7A, 0x4F19, {0x9E, 0x06, 0x3A, 0xC1, 0x74, 0x5B, 0xD2, 0x81}};

// The events, by DISPID, with their parameters in order ("&" marks a by-reference output the
// sink may write).
enum HostEvent : DISPID {
    kButtonChange = 1,       // (LONG btnId, LONG evnt, LONG selectedIndex, BOOL pressed, BOOL visible, BOOL enabled)
    kHowMove = 2,            // (LONG btnId, DOUBLE x, DOUBLE y, LONG viewHandle)
    kHowInput = 3,           // (LONG btnId, DOUBLE x, DOUBLE y, DOUBLE dirX, DOUBLE dirY, LONG state, BOOL CutView)
    kChangeNotify = 4,       // (IDispatch obj, LONG events)
    kLoadDialog = 5,         // (LONG dialogID, LONG HalvoDlgToken, IDispatch dialogObject)
    kDialogActivation = 6,   // (LONG dlgId, LONG HalvoDlgToken, LONG subObjectCount, BOOL activated)
    kEndDialog = 7,          // (LONG dialogID, BOOL OK)
    kGraphics2DDoubleClick = 8,  // (IDispatch obj)
    kObject3DDoubleClicked = 9,  // (IDispatch obj3D, IDispatch obj2D, BOOL redrawObject, BOOL redrawAll)
    // (IDispatch obj2D, IDispatch obj3D, LONG matIndex, IDispatch objTexture, BSTR droppedTextureName,
    //  BOOL& redraw, BOOL& redrawWholeScene, BOOL& autoExchangeTexture)
    kTextureDropped = 10,
    kNewCurrentProject = 11,  // ()
    kProjectClosed = 12,      // ()
    kProgramExit = 13,        // ()
    kExecuteMenuItem = 14,    // (LONG menuId)
    kLoadBuilding = 15,       // (BSTR fileName, IDispatch building (Nothing for the file's own data), LONG SaveNo)
    kLoadComplete = 16,       // (BOOL successfull)
    kSaveStart = 17,          // (BSTR fileName, LONG NumBuildings, BOOL isAutoSave, LONG& numChunksToSave)
    kSaveBuilding = 18,       // (LONG BuildingNo, IDispatch building (Nothing for the file's own data), BSTR fileName)
};

// ButtonChange's evnt for a click on a button.
constexpr LONG kButtonClicked = 2;
// The 2D view's handle in HowMove.
constexpr LONG kPlanViewHandle = 1;

#define HALVO_INTERFACE(name, d1)                                                                        \
    static constexpr IID kIid{d1, 0x6C1E, 0x4A55, {0x8F, 0x3B, 0x21, 0x9D, 0x40, 0x7E, 0xA6, 0x0C}}; \
    using Base = IDispatch

// A list of objects: "Count", "Item"(index).
struct IHalvoCollection : IDispatch {
    HALVO_INTERFACE(IHalvoCollection, 0x7A410001);
    virtual HRESULT get_Count(LONG* count) = 0;
    // E_INVALIDARG outside 1..Count.
    virtual HRESULT Item(LONG index, IDispatch** item) = 0;

protected:
    ~IHalvoCollection() = default;
};

// A list the client fills: the building's 2D drawing objects and the 2D view's temporary objects.
// "Count", "Item", "Add"(object), "Remove"(object), "Clear".
struct IHalvoObjectList : IDispatch {
    HALVO_INTERFACE(IHalvoObjectList, 0x7A410002);
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT Item(LONG index, IDispatch** item) = 0;
    virtual HRESULT Add(IDispatch* object) = 0;     // E_INVALIDARG for null or one already there
    virtual HRESULT Remove(IDispatch* object) = 0;  // S_FALSE when it is not there
    virtual HRESULT Clear() = 0;

protected:
    ~IHalvoObjectList() = default;
};

// "Scale".
struct IHalvoProject : IDispatch {
    HALVO_INTERFACE(IHalvoProject, 0x7A410003);
    virtual HRESULT get_Scale(float* scale) = 0;

protected:
    ~IHalvoProject() = default;
};

// "ID", "Name", "Storeys".
struct IHalvoBuilding : IDispatch {
    HALVO_INTERFACE(IHalvoBuilding, 0x7A410004);
    virtual HRESULT get_ID(LONG* id) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT get_Storeys(IHalvoCollection** storeys) = 0;

protected:
    ~IHalvoBuilding() = default;
};

// "ID", "Height", "Rooms", "WallGroups" (each a collection of walls), "FloorHoles" (polylines),
// "RoomAt"(x, y) (Nothing outside every room), "ElementGroupAt"(x, y) (the elements near the
// point, Nothing when there are none).
struct IHalvoStorey : IDispatch {
    HALVO_INTERFACE(IHalvoStorey, 0x7A410005);
    virtual HRESULT get_ID(LONG* id) = 0;
    virtual HRESULT get_Height(float* height) = 0;
    virtual HRESULT get_Rooms(IHalvoCollection** rooms) = 0;
    virtual HRESULT get_WallGroups(IHalvoCollection** groups) = 0;
    virtual HRESULT get_FloorHoles(IHalvoCollection** holes) = 0;
    virtual HRESULT RoomAt(double x, double y, IDispatch** room) = 0;
    virtual HRESULT ElementGroupAt(double x, double y, IHalvoCollection** group) = 0;

protected:
    ~IHalvoStorey() = default;
};

// "ID", "Storey", "Outlines".
struct IHalvoRoom : IDispatch {
    HALVO_INTERFACE(IHalvoRoom, 0x7A410006);
    virtual HRESULT get_ID(LONG* id) = 0;
    virtual HRESULT get_Storey(IHalvoStorey** storey) = 0;
    virtual HRESULT get_Outlines(IHalvoCollection** outlines) = 0;

protected:
    ~IHalvoRoom() = default;
};

// One outline of a room: "OwnOutline" (the marker of the room's own outline), "Walls" in order.
struct IHalvoOutline : IDispatch {
    HALVO_INTERFACE(IHalvoOutline, 0x7A410007);
    virtual HRESULT get_OwnOutline(VARIANT_BOOL* own) = 0;
    virtual HRESULT get_Walls(IHalvoCollection** walls) = 0;

protected:
    ~IHalvoOutline() = default;
};

// "ID", "GetBaseLine"(&x1, &y1, &x2, &y2, &flag), "BottomHeight", "TopHeight", "Thickness",
// "ProfileCount", "ProfilePoint"(index, &fraction, &height), "Windows", "Doors", "Recesses",
// "GetPos"(&x1, &y1, &x2, &y2) (the two end points).
struct IHalvoWall : IDispatch {
    HALVO_INTERFACE(IHalvoWall, 0x7A410008);
    virtual HRESULT get_ID(LONG* id) = 0;
    virtual HRESULT GetBaseLine(float* x1, float* y1, float* x2, float* y2, LONG* flag) = 0;
    virtual HRESULT get_BottomHeight(float* height) = 0;
    virtual HRESULT get_TopHeight(float* height) = 0;
    virtual HRESULT get_Thickness(float* thickness) = 0;
    virtual HRESULT get_ProfileCount(LONG* count) = 0;
    virtual HRESULT ProfilePoint(LONG index, float* fraction, float* height) = 0;
    virtual HRESULT get_Windows(IHalvoCollection** openings) = 0;
    virtual HRESULT get_Doors(IHalvoCollection** openings) = 0;
    virtual HRESULT get_Recesses(IHalvoCollection** openings) = 0;
    virtual HRESULT GetPos(double* x1, double* y1, double* x2, double* y2) = 0;

protected:
    ~IHalvoWall() = default;
};

// A window, door or recess of a wall: "ID", "GetPos"(&x, &y) (its middle on the base line),
// "GetPolygons"(&side1, &side2, &width, &height) (two polylines, one per side of the wall, of
// points (offset along the wall from GetPos, height); the first side's offsets run the other way),
// "LeftSegment" (the wall it is measured from).
struct IHalvoOpening : IDispatch {
    HALVO_INTERFACE(IHalvoOpening, 0x7A410009);
    virtual HRESULT get_ID(LONG* id) = 0;
    virtual HRESULT GetPos(double* x, double* y) = 0;
    virtual HRESULT GetPolygons(IDispatch** side1, IDispatch** side2, double* width, double* height) = 0;
    virtual HRESULT get_LeftSegment(IDispatch** wall) = 0;

protected:
    ~IHalvoOpening() = default;
};

// Supports (rectangular or round) and boxed elements: "ID", "Height", "Storey", "Width",
// "FullStorey", "Thickness", "Type" (0 round, 1 rectangular), "GetPos"(&x, &y) (the centre),
// "Angle", "GetBaseLine"(&x1, &y1, &x2, &y2, &flag) (through the centre along the width).
struct IHalvoColumn : IDispatch {
    using Base = IDispatch;
    virtual HRESULT get_ID(LONG* id) = 0;
    virtual HRESULT get_Height(float* height) = 0;
    virtual HRESULT get_Storey(IHalvoStorey** storey) = 0;
    virtual HRESULT get_Width(float* width) = 0;
    virtual HRESULT get_FullStorey(VARIANT_BOOL* full) = 0;
    virtual HRESULT get_Thickness(float* thickness) = 0;
    virtual HRESULT get_Type(LONG* type) = 0;
    virtual HRESULT GetPos(double* x, double* y) = 0;
    virtual HRESULT get_Angle(double* angle) = 0;
    virtual HRESULT GetBaseLine(float* x1, float* y1, float* x2, float* y2, LONG* flag) = 0;

protected:
    ~IHalvoColumn() = default;
};

struct IHalvoSupport : IHalvoColumn {
    static constexpr IID kIid{0x7A41000A, 0x6C1E, 0x4A55, {0x8F, 0x3B, 0x21, 0x9D, 0x40, 0x7E, 0xA6, 0x0C}};
    using Base = IDispatch;

protected:
    ~IHalvoSupport() = default;
};

struct IHalvoBoxedElement : IHalvoColumn {
    static constexpr IID kIid{0x7A41000B, 0x6C1E, 0x4A55, {0x8F, 0x3B, 0x21, 0x9D, 0x40, 0x7E, 0xA6, 0x0C}};
    using Base = IDispatch;

protected:
    ~IHalvoBoxedElement() = default;
};

// "ID", "LengthA", "LengthB", "Width", "GetPos"(&x1, &y1, ... &x4, &y4) (the four corners),
// "GetBaseLine" (its first side).
struct IHalvoQuadElement : IDispatch {
    HALVO_INTERFACE(IHalvoQuadElement, 0x7A41000C);
    virtual HRESULT get_ID(LONG* id) = 0;
    virtual HRESULT get_LengthA(float* length) = 0;
    virtual HRESULT get_LengthB(float* length) = 0;
    virtual HRESULT get_Width(float* width) = 0;
    virtual HRESULT GetPos(double* x1, double* y1, double* x2, double* y2, double* x3, double* y3, double* x4,
                           double* y4) = 0;
    virtual HRESULT GetBaseLine(float* x1, float* y1, float* x2, float* y2, LONG* flag) = 0;

protected:
    ~IHalvoQuadElement() = default;
};

// What lines and polylines share: "UserData" (pointer-sized), "Display", "DeferredUpdate",
// "Colour", "LineWidth", "LineStyle", "Layer", "Keep".
struct IHalvoDrawingObject : IDispatch {
    HALVO_INTERFACE(IHalvoDrawingObject, 0x7A41000D);
    virtual HRESULT get_UserData(LONG_PTR* data) = 0;
    virtual HRESULT put_UserData(LONG_PTR data) = 0;
    virtual HRESULT get_Display(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_Display(VARIANT_BOOL on) = 0;
    virtual HRESULT get_DeferredUpdate(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_DeferredUpdate(VARIANT_BOOL on) = 0;
    virtual HRESULT get_Colour(LONG* colour) = 0;
    virtual HRESULT put_Colour(LONG colour) = 0;
    virtual HRESULT get_LineWidth(float* width) = 0;
    virtual HRESULT put_LineWidth(float width) = 0;
    virtual HRESULT get_LineStyle(float* style) = 0;
    virtual HRESULT put_LineStyle(float style) = 0;
    virtual HRESULT get_Layer(LONG* layer) = 0;
    virtual HRESULT put_Layer(LONG layer) = 0;
    virtual HRESULT get_Keep(VARIANT_BOOL* keep) = 0;
    virtual HRESULT put_Keep(VARIANT_BOOL keep) = 0;

protected:
    ~IHalvoDrawingObject() = default;
};

// A polyline: "PointCount", "AddPoint"(x, y), "Point"(index, &x, &y), "Closed", "Filled", and
// the drawing object's members.
struct IHalvoPolyline : IHalvoDrawingObject {
    static constexpr IID kIid{0x7A41000E, 0x6C1E, 0x4A55, {0x8F, 0x3B, 0x21, 0x9D, 0x40, 0x7E, 0xA6, 0x0C}};
    using Base = IHalvoDrawingObject;
    virtual HRESULT get_PointCount(LONG* count) = 0;
    virtual HRESULT AddPoint(double x, double y) = 0;
    virtual HRESULT Point(LONG index, double* x, double* y) = 0;
    virtual HRESULT get_Closed(LONG* closed) = 0;
    virtual HRESULT put_Closed(LONG closed) = 0;
    virtual HRESULT get_Filled(LONG* filled) = 0;
    virtual HRESULT put_Filled(LONG filled) = 0;

protected:
    ~IHalvoPolyline() = default;
};

// A line: "SetPoints"(x1, y1, x2, y2), "GetPoints"(&x1, &y1, &x2, &y2), and the drawing
// object's members.
struct IHalvoLine : IHalvoDrawingObject {
    static constexpr IID kIid{0x7A41000F, 0x6C1E, 0x4A55, {0x8F, 0x3B, 0x21, 0x9D, 0x40, 0x7E, 0xA6, 0x0C}};
    using Base = IHalvoDrawingObject;
    virtual HRESULT SetPoints(double x1, double y1, double x2, double y2) = 0;
    virtual HRESULT GetPoints(double* x1, double* y1, double* x2, double* y2) = 0;

protected:
    ~IHalvoLine() = default;
};

// "Ambient", "Diffuse", "Specular" (reflectance factors), "Colour", "SpecularColour",
// "Transparency", "Smooth".
struct IHalvoSurfaceStyle : IDispatch {
    HALVO_INTERFACE(IHalvoSurfaceStyle, 0x7A410010);
    virtual HRESULT get_Ambient(float* value) = 0;
    virtual HRESULT put_Ambient(float value) = 0;
    virtual HRESULT get_Diffuse(float* value) = 0;
    virtual HRESULT put_Diffuse(float value) = 0;
    virtual HRESULT get_Specular(float* value) = 0;
    virtual HRESULT put_Specular(float value) = 0;
    virtual HRESULT get_Colour(LONG* colour) = 0;
    virtual HRESULT put_Colour(LONG colour) = 0;
    virtual HRESULT get_SpecularColour(LONG* colour) = 0;
    virtual HRESULT put_SpecularColour(LONG colour) = 0;
    virtual HRESULT get_Transparency(float* value) = 0;
    virtual HRESULT put_Transparency(float value) = 0;
    virtual HRESULT get_Smooth(LONG* value) = 0;
    virtual HRESULT put_Smooth(LONG value) = 0;

protected:
    ~IHalvoSurfaceStyle() = default;
};

struct IHalvoObject3D;

// A 3D surface being built: "SetVertex"(index 0-3, x, y, z, u, v), "AddTriangle"(style, texture
// file) of vertices 0-2, "AddQuad"(style, texture file) of vertices 0-3 (an empty texture file:
// none), "Name", "Create3DObject".
struct IHalvoSurface3D : IDispatch {
    HALVO_INTERFACE(IHalvoSurface3D, 0x7A410011);
    virtual HRESULT SetVertex(LONG index, double x, double y, double z, double u, double v) = 0;
    virtual HRESULT AddTriangle(IDispatch* style, BSTR textureFile) = 0;
    virtual HRESULT AddQuad(IDispatch* style, BSTR textureFile) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT Create3DObject(IDispatch** object) = 0;

protected:
    ~IHalvoSurface3D() = default;
};

// A 3D object of the building: "Value", "SetMatrix"(array of 16 numbers, row by row),
// "LinkOutline"(2D object, cursor handle, name), "Remove"(how; -1 takes it out of the building).
struct IHalvoObject3D : IDispatch {
    HALVO_INTERFACE(IHalvoObject3D, 0x7A410012);
    virtual HRESULT get_Value(LONG* value) = 0;
    virtual HRESULT put_Value(LONG value) = 0;
    virtual HRESULT SetMatrix(VARIANT matrix) = 0;
    virtual HRESULT LinkOutline(IDispatch* outline, LONG_PTR cursor, BSTR name) = 0;
    virtual HRESULT Remove(LONG how) = 0;

protected:
    ~IHalvoObject3D() = default;
};

// The plan view: "TempObjects", "EndInput", "CancelInput".
struct IHalvoView2D : IDispatch {
    HALVO_INTERFACE(IHalvoView2D, 0x7A410013);
    virtual HRESULT get_TempObjects(IHalvoObjectList** list) = 0;
    virtual HRESULT EndInput() = 0;
    virtual HRESULT CancelInput() = 0;

protected:
    ~IHalvoView2D() = default;
};

// The application object. Late-bound names: "Connect", "Disconnect", "MainWindow",
// "SuiteDirectory", "CurrentProject", "CurrentBuilding", "Buildings", "CurrentStorey", "View2D",
// "Drawing2D", "NewSurfaceStyle", "NewPolyline", "NewLine", "NewSurface3D", "ExtractChunk",
// "StoreChunk", "StatusText", "ProgressStart", "ProgressPosition", "ProgressEnd", "Redraw",
// "RefreshElement", "ResetInputState", "UpdateFlags", "NewToolGroup", "SetGroupPicture",
// "AddToolButton", "SetGroupState", "RemoveToolGroup", "AddDialogPage", "ImportDrawing".
struct IHalvoApplication : IDispatch {
    HALVO_INTERFACE(IHalvoApplication, 0x7A410014);
    // The client's window and a text (unused); *connected false when the host refuses.
    virtual HRESULT Connect(LONG_PTR window, BSTR text, VARIANT_BOOL* connected) = 0;
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT MainWindow(LONG_PTR* window) = 0;
    virtual HRESULT get_SuiteDirectory(BSTR* directory) = 0;
    virtual HRESULT get_CurrentProject(IHalvoProject** project) = 0;
    virtual HRESULT get_CurrentBuilding(IHalvoBuilding** building) = 0;
    virtual HRESULT get_Buildings(IHalvoCollection** buildings) = 0;
    virtual HRESULT get_CurrentStorey(IHalvoStorey** storey) = 0;  // null (S_OK) when none
    virtual HRESULT get_View2D(IHalvoView2D** view) = 0;
    virtual HRESULT get_Drawing2D(IHalvoObjectList** list) = 0;
    virtual HRESULT NewSurfaceStyle(IHalvoSurfaceStyle** style) = 0;
    virtual HRESULT NewPolyline(LONG code, IHalvoPolyline** polyline) = 0;
    virtual HRESULT NewLine(LONG code, IHalvoLine** line) = 0;
    virtual HRESULT NewSurface3D(LONG kind, double smoothingAngle, IHalvoSurface3D** surface) = 0;
    // The chunk's bytes as the file (POSIX or Windows path); *found false (and no file) when the
    // building has no such chunk.
    virtual HRESULT ExtractChunk(LONG id, BSTR file, VARIANT_BOOL* found) = 0;
    // The file's bytes as the chunk, replacing one with that id.
    virtual HRESULT StoreChunk(LONG id, BSTR file) = 0;
    virtual HRESULT put_StatusText(BSTR text) = 0;
    virtual HRESULT ProgressStart(BSTR text) = 0;
    virtual HRESULT ProgressPosition(LONG percent) = 0;
    virtual HRESULT ProgressEnd() = 0;
    virtual HRESULT Redraw() = 0;
    virtual HRESULT RefreshElement(IDispatch* element, LONG code) = 0;
    virtual HRESULT ResetInputState(LONG state) = 0;
    virtual HRESULT get_UpdateFlags(LONG* flags) = 0;
    virtual HRESULT put_UpdateFlags(LONG flags) = 0;
    virtual HRESULT NewToolGroup(LONG style, LONG* group) = 0;
    // The group's picture (made by HalvoPictureFromBitmap; any other is E_INVALIDARG) and its
    // tool tip "tip|title"; *handle is what buttons are added under.
    virtual HRESULT SetGroupPicture(LONG group, IUnknown* picture, BSTR text, LONG* handle) = 0;
    virtual HRESULT AddToolButton(LONG handle, IUnknown* picture, LONG style, BSTR text, LONG* button) = 0;
    virtual HRESULT SetGroupState(LONG group, LONG selectedIndex, VARIANT_BOOL pressed, VARIANT_BOOL visible,
                                  VARIANT_BOOL enabled) = 0;
    virtual HRESULT RemoveToolGroup(LONG group) = 0;
    virtual HRESULT AddDialogPage(LONG token, LONG_PTR window) = 0;
    // The drawing import: the person chooses an ASCII DXF file in the file dialog, which opens in
    // the start directory; its path comes back in `directory`, and every polyline of the drawing
    // becomes one polyline of *objects, in the drawing's order. *objects is null when the person
    // cancels; a file that does not read fails. The remaining outputs: the drawing's unit in
    // metres (its numbers are taken as metres: 1), the lower left corner of its extent and the
    // number of polylines read.
    virtual HRESULT ImportDrawing(BSTR* directory, double* unit, double* originX, double* originY, LONG* polylines,
                                  IHalvoObjectList** objects) = 0;

protected:
    ~IHalvoApplication() = default;
};

#undef HALVO_INTERFACE

}  // namespace halvo_host
