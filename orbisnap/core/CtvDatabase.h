// The data model of one project: its shots, stitches, camera devices, scene entities, locators,
// calibration manipulators and contours, the markers, the selection, the default render settings
// and the frame numbers.
//
// The database owns its elements from their add operation until their remove operation, which
// hands the element back to the caller, or until Empty or the destructor deletes them. It gives
// each element an id (ElementIds.h) when it is added, keeps element names unique when built to,
// and publishes nothing itself: the kernels announce its changes. Even read-only calls move the
// caches of its maps, so a find right after an iterator step, or a repeated find of one id, costs
// no search.
#pragma once

#include <deque>
#include <map>
#include <utility>

#include "CtvCachedMap.h"
#include "CtvDequeIterator.h"
#include "CtvElementNamed.h"
#include "CtvMapIterator.h"
#include "CtvMarkerDatabase.h"
#include "CtvNameServer.h"
#include "CtvSeamerRenderParams.h"
#include "CtvString.h"

class CsgGroup;
class CsgTransformed;
class CtvCameraDevice;
class CtvCheckFileHandler;
class CtvContour;
class CtvCreateShotHandler;
class CtvDisplayMessageHandler;
class CtvEntity;
class CtvLocator;
class CtvMarker;
class CtvMonoCalibrationManip;
class CtvShot;
class CtvShotLoadedHandler;
class CtvStitch;
class CtvmlMesh;
class CtvmlSceneExchange;

class CtvDatabase : public CtvElementNamed {
public:
    // Builds the scene entity of a mesh element of a project file, with the reader's option bits;
    // null when it cannot.
    using MeshCallback = CsgGroup* (*)(CtvmlMesh* mesh, int options);

    // The callback every new database starts with: null until the scene-graph library fills it
    // with the one that builds a mesh node.
    static MeshCallback& DefaultMeshCallback();
    // The same for the exchange through which the project reader and writer reach the scene
    // graph: null until the scene-graph library installs its own. Not owned.
    static CtvmlSceneExchange*& DefaultSceneExchange();

    // With uniqueNames, every element name goes through the name server.
    explicit CtvDatabase(bool uniqueNames);
    // Deletes every element, except entities whose bit 0 is clear: those belong to others.
    ~CtvDatabase() override;
    CtvDatabase(const CtvDatabase&) = delete;
    CtvDatabase& operator=(const CtvDatabase&) = delete;

    // Deletes the elements (keeping entities whose bit 0 is clear, deselected), the selection and
    // the markers, resets the render settings and then the state. The entity sequence goes on;
    // the project name, the mesh callback and the names of the kept entities stay.
    void Empty();
    // Zeroes the sequences of every type but the entities, the selection type, the frames, both
    // flags and the three handlers.
    void ResetState();

    // Per element type: an iterator on the first element; the element of an id (-1: the first)
    // or null; the add operations, which take the element over and give it its id; the removal,
    // which hands the element back, still carrying its id and name; and the rename.
    //
    // An add gives the next sequence of the type, or refuses (-1, nothing added) a null element or
    // a type whose 24-bit sequence is used up, so that no id is ever given twice. An add with an
    // id refuses (false) a null element, an id that is taken or whose type tag is not the type's.
    CtvMapIterator<CtvShot*> GetShotIterator();
    CtvMapIterator<CtvShot*> GetShotIterator() const;
    CtvShot* FindShot(int id) const;
    int AddShot(CtvShot* shot, bool setModified);
    bool AddShotWithId(CtvShot* shot, int id, bool setModified);
    CtvShot* RemoveShot(int id, bool setModified);
    void RenameShot(int id, CtvString name);

    CtvMapIterator<CtvStitch*> GetStitchIterator();
    CtvMapIterator<CtvStitch*> GetStitchIterator() const;
    CtvStitch* FindStitch(int id) const;
    int AddStitch(CtvStitch* stitch, bool setModified);
    bool AddStitchWithId(CtvStitch* stitch, int id, bool setModified);
    CtvStitch* RemoveStitch(int id, bool setModified);
    void RenameStitch(int id, CtvString name);

    CtvMapIterator<CtvCameraDevice*> GetCameraDeviceIterator();
    CtvMapIterator<CtvCameraDevice*> GetCameraDeviceIterator() const;
    CtvCameraDevice* FindCameraDevice(int id) const;
    int AddCameraDevice(CtvCameraDevice* device, bool setModified);
    bool AddCameraDeviceWithId(CtvCameraDevice* device, int id, bool setModified);
    CtvCameraDevice* RemoveCameraDevice(int id, bool setModified);
    void RenameCameraDevice(int id, CtvString name);

    CtvMapIterator<CtvEntity*> GetEntityIterator();
    CtvMapIterator<CtvEntity*> GetEntityIterator() const;
    CtvEntity* FindEntity(int id) const;
    int AddEntity(CtvEntity* entity, bool setModified);
    bool AddEntityWithId(CtvEntity* entity, int id, bool setModified);
    CtvEntity* RemoveEntity(int id, bool setModified);
    void RenameEntity(int id, CtvString name);

    CtvMapIterator<CtvLocator*> GetLocatorIterator();
    CtvMapIterator<CtvLocator*> GetLocatorIterator() const;
    CtvLocator* FindLocator(int id) const;
    int AddLocator(CtvLocator* locator, bool setModified);
    bool AddLocatorWithId(CtvLocator* locator, int id, bool setModified);
    CtvLocator* RemoveLocator(int id, bool setModified);
    void RenameLocator(int id, CtvString name);

    CtvMapIterator<CtvMonoCalibrationManip*> GetMonoCalibrationManipIterator();
    CtvMapIterator<CtvMonoCalibrationManip*> GetMonoCalibrationManipIterator() const;
    CtvMonoCalibrationManip* FindMonoCalibrationManip(int id) const;
    int AddMonoCalibrationManip(CtvMonoCalibrationManip* manip, bool setModified);
    bool AddMonoCalibrationManipWithId(CtvMonoCalibrationManip* manip, int id, bool setModified);
    CtvMonoCalibrationManip* RemoveMonoCalibrationManip(int id, bool setModified);
    void RenameMonoCalibrationManip(int id, CtvString name);

    CtvMapIterator<CtvContour*> GetContourIterator();
    CtvMapIterator<CtvContour*> GetContourIterator() const;
    CtvContour* FindContour(int id) const;
    int AddContour(CtvContour* contour, bool setModified);
    bool AddContourWithId(CtvContour* contour, int id, bool setModified);
    CtvContour* RemoveContour(int id, bool setModified);
    void RenameContour(int id, CtvString name);

    // Selection: one list of ids per element type, newest first, and the type of the current
    // selection (0 for none). Every operation but HasSelection, IsSelectionType and
    // GetSelectionType makes an empty list for a type that has none. Entities' selected flags
    // follow the entity list.
    bool IsSelectionType(int type) const { return type == m_selectionType; }
    int GetSelectionType() const { return m_selectionType; }
    bool HasSelection(int type) const;  // a list that is not empty
    bool IsSelected(int id);  // in the list of its own type
    bool IsSelectedInCurrentType(int id);
    // Over the live list: any change of it invalidates the iterator.
    CtvDequeIterator<int> GetSelection();  // of the selection type
    CtvDequeIterator<int> GetSelection(int type);
    // Adds the id at the front (an id already there keeps its place); true.
    bool Select(int id);
    // Makes the id the only one of its type; the other types' lists stay.
    void SelectOnly(int id);
    bool Unselect(int id);  // false when it was not selected
    void ToggleSelection(int id);
    void ClearSelection(int type);
    void ClearSelection();  // every list, then the lists themselves

    bool SetModified(bool modified) { return m_modified = modified; }
    bool IsModified() const { return m_modified; }
    // The project reader clears it when a load starts and sets it while it resolves the file
    // paths named in the project; the document kernel then copies it into the modified flag.
    void SetSecondFlag(bool flag) { m_secondFlag = flag; }
    bool GetSecondFlag() const { return m_secondFlag; }

    // The project reader's helpers, set by the owner before a load; not owned.
    void SetHostPointer1(CtvCreateShotHandler* handler) { m_createShotHandler = handler; }
    void SetHostPointer2(CtvShotLoadedHandler* handler) { m_shotLoadedHandler = handler; }
    void SetHostPointer3(CtvDisplayMessageHandler* handler) { m_displayMessageHandler = handler; }
    void SetCallback(MeshCallback callback) { m_meshCallback = callback; }  // null allowed
    CsgGroup* CallCallback(CtvmlMesh* mesh, int options) const;  // null without a callback
    bool HasCallback() const { return m_meshCallback != nullptr; }
    void SetSceneExchange(CtvmlSceneExchange* exchange) { m_sceneExchange = exchange; }  // null allowed
    CtvmlSceneExchange* GetSceneExchange() const { return m_sceneExchange; }

    // The last sequence given to the type (its tag, ElementIds.h); 0 for an unknown tag.
    int GetIdCounter(int type) const;

    // The application the project file names as its writer ("Tarvell" after construction).
    void SetSoftwareText(const CtvString& text) { m_makerText = text; }
    CtvString GetSoftwareText() const { return m_makerText; }

    int GetCurrentFrame() const { return m_currentFrame; }
    void SetCurrentFrame(int frame) { m_currentFrame = frame; }
    void GetFrameRange(int& first, int& last) const;
    std::pair<int, int> GetFrameRange() const { return {m_firstFrame, m_lastFrame}; }
    // Two equal frames make that frame the current one and leave the range alone; otherwise the
    // range runs from the smaller to the larger.
    void SetFrameRange(int a, int b);

    CtvMarkerDatabase& GetMarkerDatabase() { return m_markers; }
    const CtvMarkerDatabase& GetMarkerDatabase() const { return m_markers; }
    // Markers and locators share one sequence: a new marker gets the next locator sequence as its
    // number, which it returns; -1 when the marker database refuses it or the sequence is used up.
    int AddMarker(const CtvMarker& marker, int markerClass, int face, int shot);
    // Files a marker under a stored number, which later numbers and locator sequences pass.
    bool AddMarkerWithId(const CtvMarker& marker, int markerClass, int face, int shot, int number);

    CtvSeamerRenderParams& GetRenderParams() { return m_renderParams; }
    CtvNameServer& GetNameServer() { return m_nameServer; }
    bool UsesUniqueNames() const { return m_uniqueNames; }

    // The project file format: reading a project file into the database and writing the database
    // to one. Defined with the project format, not here.
    bool LoadTVML(const CtvString& path, int flags, CsgTransformed* parent);
    bool SaveTVML(const CtvString& path, int textureFormat, int flags, bool keepTextureLinks);
    // Finds a file that a project names (a shot's image, a texture): from the path of the file
    // being read (slash form), the project path stored in it and the stored file name, tries the
    // places the file may have moved to, then asks the handler for a replacement, after which
    // the second flag is set. True when a place or a replacement worked.
    bool ResolveFilePath(CtvCheckFileHandler& handler, const CtvString& readPath, const CtvString& storedPath,
                         const CtvString& storedName);

private:
    using SelectionList = std::deque<int>;

    template <class X>
    int AddElement(CtvCachedMap<X*>& map, int type, X* element, bool setModified);
    template <class X>
    bool AddElementWithId(CtvCachedMap<X*>& map, int type, X* element, int id, bool setModified);
    template <class X>
    X* RemoveElement(CtvCachedMap<X*>& map, int id, bool setModified);
    template <class X>
    void RenameElement(CtvCachedMap<X*>& map, int id, CtvString name);
    // Registers the element's name (or a free variant of it) when names are kept unique.
    void TakeName(CtvElementNamed& element);
    template <class X>
    void DeleteAll(CtvCachedMap<X*>& map);

    SelectionList& ListOf(int type) { return m_selection[type]; }
    void SetEntitiesSelected(bool selected);

    CtvCachedMap<CtvShot*> m_shots;
    CtvCachedMap<CtvStitch*> m_stitches;
    CtvCachedMap<CtvCameraDevice*> m_cameraDevices;
    CtvCachedMap<CtvEntity*> m_entities;
    CtvCachedMap<CtvLocator*> m_locators;  // its sequence also numbers the markers
    CtvCachedMap<CtvMonoCalibrationManip*> m_calibrationManips;
    CtvCachedMap<CtvContour*> m_contours;
    CtvString m_makerText{"Tarvell"};  // the application the project file names as its writer
    int m_currentFrame = 0;
    int m_firstFrame = 0;
    int m_lastFrame = 0;
    std::map<int, SelectionList> m_selection;  // by type tag
    int m_selectionType = 0;
    bool m_modified = false;
    bool m_secondFlag = false;
    CtvMarkerDatabase m_markers;
    CtvSeamerRenderParams m_renderParams;
    CtvCreateShotHandler* m_createShotHandler = nullptr;
    CtvShotLoadedHandler* m_shotLoadedHandler = nullptr;
    CtvDisplayMessageHandler* m_displayMessageHandler = nullptr;
    MeshCallback m_meshCallback;
    CtvmlSceneExchange* m_sceneExchange;
    CtvNameServer m_nameServer;
    bool m_uniqueNames;
};
