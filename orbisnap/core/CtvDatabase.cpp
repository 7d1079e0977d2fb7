/*
 * Holds the project's elements in one id-keyed table per type, together with the selection, the
 * markers and the frame range. The public methods for each type pass their table and type tag to
 * shared templates, which give out ids, keep names unique when asked, and set the modified flag.
 * An id joins the type tag and a 24-bit sequence number, so the selection code can tell from the
 * id alone which list it belongs in. Selected entities also carry a flag of their own, which has
 * to be kept in step with their list.
 */
#include "CtvDatabase.h"

#include <algorithm>
#include <vector>

#include "CtvCameraDevice.h"
#include "CtvContour.h"
#include "CtvEntity.h"
#include "CtvLocator.h"
#include "CtvMarker.h"
#include "CtvMonoCalibrationManip.h"
#include "CtvShot.h"
#include "CtvStitch.h"
#include "ElementIds.h"

// Returns a reference so that a caller can assign the default. The constructor copies it, so a
// later change reaches databases created afterwards and not those that already exist.
CtvDatabase::MeshCallback& CtvDatabase::DefaultMeshCallback()
{
    static MeshCallback callback = nullptr;
    return callback;
}

// Works as DefaultMeshCallback does: null until assigned, and copied by the constructor.
CtvmlSceneExchange*& CtvDatabase::DefaultSceneExchange()
{
    static CtvmlSceneExchange* exchange = nullptr;
    return exchange;
}

CtvDatabase::CtvDatabase(bool uniqueNames)
    : m_meshCallback(DefaultMeshCallback()), m_sceneExchange(DefaultSceneExchange()), m_uniqueNames(uniqueNames)
{
    ResetState();
    // ResetState leaves the entity counter alone, so it is set here. Entities can outlive Empty,
    // and a counter put back to 0 could then give out the id of one that is still in the table.
    m_entities.SetCounter(0);
}

CtvDatabase::~CtvDatabase()
{
    // The whole name server goes with the database: no need to release names one by one.
    m_uniqueNames = false;
    Empty();
    // What Empty kept belongs to others.
    m_entities.Clear();
}

template <class X>
void CtvDatabase::DeleteAll(CtvCachedMap<X*>& map)
{
    // The map holds dangling pointers from the first delete until Clear, so nothing may look up an
    // element of this type in between.
    for (CtvMapIterator<X*> it(&map); !it.IsAtEnd(); it.Next()) {
        // The name is read from the element, so it has to be released before the delete.
        if (m_uniqueNames)
            m_nameServer.RemoveName(it.Get()->GetName());
        delete it.Get();
    }
    map.Clear();
}

// Deletes the project's elements and returns the database to its starting state, apart from the
// entities that are kept and the entity counter. The handlers are dropped too, so whoever needs
// them must set them again afterwards.
void CtvDatabase::Empty()
{
    DeleteAll(m_shots);
    DeleteAll(m_stitches);
    DeleteAll(m_cameraDevices);
    DeleteAll(m_locators);
    DeleteAll(m_calibrationManips);
    DeleteAll(m_contours);

    // Entities whose bit 0 is clear (scene roots and the like) are not the project's to delete.
    std::vector<int> deleted;
    for (CtvMapIterator<CtvEntity*> it(&m_entities); !it.IsAtEnd(); it.Next()) {
        CtvEntity* entity = it.Get();
        if (!entity->TestBit(CtvEntity::kDeletedOnEmpty))
            continue;
        if (m_uniqueNames)
            m_nameServer.RemoveName(entity->GetName());
        // The ids are collected and erased after the walk, so the map does not change under the
        // iterator.
        deleted.push_back(it.GetId());
        delete entity;
    }
    for (int id : deleted)
        m_entities.Erase(id);

    for (auto& [type, list] : m_selection)
        list.clear();
    m_selection.clear();
    // Clears the flag on the entities that were kept. It has to follow the erasing above, because
    // it calls into each entity still in the table and would otherwise touch deleted ones.
    SetEntitiesSelected(false);
    m_markers.Clear();
    m_renderParams.Reset();
    ResetState();
}

// Sequences restart at 1 for the types listed here, so an id remembered from before Empty may
// later name a different element. The mesh callback and the scene exchange are kept.
void CtvDatabase::ResetState()
{
    m_shots.SetCounter(0);
    m_stitches.SetCounter(0);
    m_cameraDevices.SetCounter(0);
    m_locators.SetCounter(0);
    m_calibrationManips.SetCounter(0);
    m_contours.SetCounter(0);
    m_selectionType = 0;
    m_currentFrame = 0;
    m_firstFrame = 0;
    m_lastFrame = 0;
    m_modified = false;
    m_secondFlag = false;
    m_createShotHandler = nullptr;
    m_shotLoadedHandler = nullptr;
    m_displayMessageHandler = nullptr;
}

void CtvDatabase::TakeName(CtvElementNamed& element)
{
    // The name server may answer with a different name from the one asked for, so the element is
    // given the answer. Without unique names, elements may share a name.
    if (m_uniqueNames)
        element.SetName(m_nameServer.AddName(element.GetName()));
}

// Gives the element the next sequence of its type: with the counter at 4, it gets sequence 5 and
// the counter stays at 5. Removing an element does not lower the counter, so its id is not given
// out again before Empty. On -1 the element was not stored and remains the caller's.
template <class X>
int CtvDatabase::AddElement(CtvCachedMap<X*>& map, int type, X* element, bool setModified)
{
    // The 24-bit sequence would wrap and give old ids again.
    if (!element || map.GetCounter() >= kElementSequenceMask)
        return -1;
    map.SetCounter(map.GetCounter() + 1);
    const int id = MakeElementId(type, map.GetCounter());
    element->SetId(id);
    TakeName(*element);
    map.Set(id, element);
    if (setModified)
        SetModified(true);
    return id;
}

// Adds an element that already has an id, and refuses a null element, an id of another type or one
// already in use. After a refusal the element is unchanged and still the caller's.
template <class X>
bool CtvDatabase::AddElementWithId(CtvCachedMap<X*>& map, int type, X* element, int id, bool setModified)
{
    // An id from a file that names another type would file the element under the wrong type.
    if (!element || GetElementType(id) != type || map.Lookup(id))
        return false;
    // Keeps the counter at the highest sequence seen, so that AddElement cannot repeat a loaded
    // id. With the counter at 3, loading sequence 10 raises it to 10 and the next new element gets
    // 11; loading sequence 7 after that leaves the counter as it is.
    if (map.GetCounter() < (id & kElementSequenceMask))
        map.SetCounter(id & kElementSequenceMask);
    element->SetId(id);
    TakeName(*element);
    map.Set(id, element);
    if (setModified)
        SetModified(true);
    return true;
}

template <class X>
X* CtvDatabase::RemoveElement(CtvCachedMap<X*>& map, int id, bool setModified)
{
    // Must come before the erase: for an entity, Unselect finds it in the table to clear its
    // selected flag.
    Unselect(id);
    CtvMapIterator<X*> it(&map);
    if (!it.Seek(id))
        return nullptr;
    X* element = it.Get();
    map.Erase(id);
    if (m_uniqueNames)
        m_nameServer.RemoveName(element->GetName());
    if (setModified)
        SetModified(true);
    // The element is taken out of the table but not deleted; it now belongs to the caller.
    return element;
}

template <class X>
void CtvDatabase::RenameElement(CtvCachedMap<X*>& map, int id, CtvString name)
{
    CtvMapIterator<X*> it(&map);
    if (!it.Seek(id))
        return;
    X* element = it.Get();
    if (m_uniqueNames) {
        // The old name is released before the new one is requested, so an element renamed to its
        // present name does not clash with itself.
        m_nameServer.RemoveName(element->GetName());
        name = m_nameServer.AddName(name);
    }
    element->SetName(name);
}

namespace {

// Finding an element leaves the map's cache alone: the automatic stitch's threads find shots side
// by side, and a shared cache moved by one thread between another's search and its read handed
// that one the wrong shot.
template <class X>
X* Find(const CtvCachedMap<X*>& map, int id)
{
    X* const* found = map.Find(id);
    return found ? *found : nullptr;
}

template <class X>
CtvMapIterator<X*> IteratorOver(const CtvCachedMap<X*>& map)
{
    // Walking moves the map's cache, which is mutable state even in a const database.
    return CtvMapIterator<X*>(const_cast<CtvCachedMap<X*>*>(&map));
}

}  // namespace

// The seven element types differ only in their map and tag.

CtvMapIterator<CtvShot*> CtvDatabase::GetShotIterator()
{
    return CtvMapIterator<CtvShot*>(&m_shots);
}

// A walk over a const database still moves the map's cache, so two threads must not walk the same
// map at once, even through this overload.
CtvMapIterator<CtvShot*> CtvDatabase::GetShotIterator() const
{
    return IteratorOver(m_shots);
}

CtvShot* CtvDatabase::FindShot(int id) const
{
    return Find(m_shots, id);
}

int CtvDatabase::AddShot(CtvShot* element, bool setModified)
{
    // The tag must match the map. It becomes part of the id, and the selection code later relies
    // on it to choose the list.
    return AddElement(m_shots, kShotElement, element, setModified);
}

bool CtvDatabase::AddShotWithId(CtvShot* element, int id, bool setModified)
{
    return AddElementWithId(m_shots, kShotElement, element, id, setModified);
}

CtvShot* CtvDatabase::RemoveShot(int id, bool setModified)
{
    return RemoveElement(m_shots, id, setModified);
}

void CtvDatabase::RenameShot(int id, CtvString name)
{
    RenameElement(m_shots, id, std::move(name));
}

CtvMapIterator<CtvStitch*> CtvDatabase::GetStitchIterator()
{
    return CtvMapIterator<CtvStitch*>(&m_stitches);
}

CtvMapIterator<CtvStitch*> CtvDatabase::GetStitchIterator() const
{
    return IteratorOver(m_stitches);
}

CtvStitch* CtvDatabase::FindStitch(int id) const
{
    return Find(m_stitches, id);
}

int CtvDatabase::AddStitch(CtvStitch* element, bool setModified)
{
    return AddElement(m_stitches, kStitchElement, element, setModified);
}

bool CtvDatabase::AddStitchWithId(CtvStitch* element, int id, bool setModified)
{
    return AddElementWithId(m_stitches, kStitchElement, element, id, setModified);
}

CtvStitch* CtvDatabase::RemoveStitch(int id, bool setModified)
{
    return RemoveElement(m_stitches, id, setModified);
}

void CtvDatabase::RenameStitch(int id, CtvString name)
{
    RenameElement(m_stitches, id, std::move(name));
}

CtvMapIterator<CtvCameraDevice*> CtvDatabase::GetCameraDeviceIterator()
{
    return CtvMapIterator<CtvCameraDevice*>(&m_cameraDevices);
}

CtvMapIterator<CtvCameraDevice*> CtvDatabase::GetCameraDeviceIterator() const
{
    return IteratorOver(m_cameraDevices);
}

CtvCameraDevice* CtvDatabase::FindCameraDevice(int id) const
{
    return Find(m_cameraDevices, id);
}

int CtvDatabase::AddCameraDevice(CtvCameraDevice* element, bool setModified)
{
    return AddElement(m_cameraDevices, kCameraDeviceElement, element, setModified);
}

bool CtvDatabase::AddCameraDeviceWithId(CtvCameraDevice* element, int id, bool setModified)
{
    return AddElementWithId(m_cameraDevices, kCameraDeviceElement, element, id, setModified);
}

CtvCameraDevice* CtvDatabase::RemoveCameraDevice(int id, bool setModified)
{
    return RemoveElement(m_cameraDevices, id, setModified);
}

void CtvDatabase::RenameCameraDevice(int id, CtvString name)
{
    RenameElement(m_cameraDevices, id, std::move(name));
}

CtvMapIterator<CtvEntity*> CtvDatabase::GetEntityIterator()
{
    return CtvMapIterator<CtvEntity*>(&m_entities);
}

CtvMapIterator<CtvEntity*> CtvDatabase::GetEntityIterator() const
{
    return IteratorOver(m_entities);
}

CtvEntity* CtvDatabase::FindEntity(int id) const
{
    return Find(m_entities, id);
}

// Whether Empty deletes the entity depends on its kDeletedOnEmpty bit; without it, the entity
// stays in the table and the database does not delete it.
int CtvDatabase::AddEntity(CtvEntity* element, bool setModified)
{
    return AddElement(m_entities, kEntityElement, element, setModified);
}

bool CtvDatabase::AddEntityWithId(CtvEntity* element, int id, bool setModified)
{
    return AddElementWithId(m_entities, kEntityElement, element, id, setModified);
}

CtvEntity* CtvDatabase::RemoveEntity(int id, bool setModified)
{
    return RemoveElement(m_entities, id, setModified);
}

void CtvDatabase::RenameEntity(int id, CtvString name)
{
    RenameElement(m_entities, id, std::move(name));
}

CtvMapIterator<CtvLocator*> CtvDatabase::GetLocatorIterator()
{
    return CtvMapIterator<CtvLocator*>(&m_locators);
}

CtvMapIterator<CtvLocator*> CtvDatabase::GetLocatorIterator() const
{
    return IteratorOver(m_locators);
}

CtvLocator* CtvDatabase::FindLocator(int id) const
{
    return Find(m_locators, id);
}

// Locators share their counter with markers, so their ids can have gaps: after locator 4, a marker
// takes 5 and the next locator gets 6.
int CtvDatabase::AddLocator(CtvLocator* element, bool setModified)
{
    return AddElement(m_locators, kLocatorElement, element, setModified);
}

bool CtvDatabase::AddLocatorWithId(CtvLocator* element, int id, bool setModified)
{
    return AddElementWithId(m_locators, kLocatorElement, element, id, setModified);
}

CtvLocator* CtvDatabase::RemoveLocator(int id, bool setModified)
{
    return RemoveElement(m_locators, id, setModified);
}

void CtvDatabase::RenameLocator(int id, CtvString name)
{
    RenameElement(m_locators, id, std::move(name));
}

CtvMapIterator<CtvMonoCalibrationManip*> CtvDatabase::GetMonoCalibrationManipIterator()
{
    return CtvMapIterator<CtvMonoCalibrationManip*>(&m_calibrationManips);
}

CtvMapIterator<CtvMonoCalibrationManip*> CtvDatabase::GetMonoCalibrationManipIterator() const
{
    return IteratorOver(m_calibrationManips);
}

CtvMonoCalibrationManip* CtvDatabase::FindMonoCalibrationManip(int id) const
{
    return Find(m_calibrationManips, id);
}

int CtvDatabase::AddMonoCalibrationManip(CtvMonoCalibrationManip* element, bool setModified)
{
    return AddElement(m_calibrationManips, kMonoCalibrationManipElement, element, setModified);
}

bool CtvDatabase::AddMonoCalibrationManipWithId(CtvMonoCalibrationManip* element, int id, bool setModified)
{
    return AddElementWithId(m_calibrationManips, kMonoCalibrationManipElement, element, id, setModified);
}

CtvMonoCalibrationManip* CtvDatabase::RemoveMonoCalibrationManip(int id, bool setModified)
{
    return RemoveElement(m_calibrationManips, id, setModified);
}

void CtvDatabase::RenameMonoCalibrationManip(int id, CtvString name)
{
    RenameElement(m_calibrationManips, id, std::move(name));
}

CtvMapIterator<CtvContour*> CtvDatabase::GetContourIterator()
{
    return CtvMapIterator<CtvContour*>(&m_contours);
}

CtvMapIterator<CtvContour*> CtvDatabase::GetContourIterator() const
{
    return IteratorOver(m_contours);
}

CtvContour* CtvDatabase::FindContour(int id) const
{
    return Find(m_contours, id);
}

int CtvDatabase::AddContour(CtvContour* element, bool setModified)
{
    return AddElement(m_contours, kContourElement, element, setModified);
}

bool CtvDatabase::AddContourWithId(CtvContour* element, int id, bool setModified)
{
    return AddElementWithId(m_contours, kContourElement, element, id, setModified);
}

CtvContour* CtvDatabase::RemoveContour(int id, bool setModified)
{
    return RemoveElement(m_contours, id, setModified);
}

void CtvDatabase::RenameContour(int id, CtvString name)
{
    RenameElement(m_contours, id, std::move(name));
}

// Answers the last sequence used, not the next one. For locators, that sequence may have gone to a
// marker.
int CtvDatabase::GetIdCounter(int type) const
{
    switch (type) {
    case kShotElement: return m_shots.GetCounter();
    case kStitchElement: return m_stitches.GetCounter();
    case kCameraDeviceElement: return m_cameraDevices.GetCounter();
    case kEntityElement: return m_entities.GetCounter();
    case kLocatorElement: return m_locators.GetCounter();
    case kMonoCalibrationManipElement: return m_calibrationManips.GetCounter();
    case kContourElement: return m_contours.GetCounter();
    default: return 0;
    }
}

CsgGroup* CtvDatabase::CallCallback(CtvmlMesh* mesh, int options) const
{
    return m_meshCallback ? m_meshCallback(mesh, options) : nullptr;
}

void CtvDatabase::GetFrameRange(int& first, int& last) const
{
    first = m_firstFrame;
    last = m_lastFrame;
}

// Two equal frames move the current frame and leave the range alone: (7, 7) sets the current frame
// to 7. Different frames set the range in either order, so (20, 5) gives 5 to 20, and the current
// frame stays put even if it now lies outside.
void CtvDatabase::SetFrameRange(int a, int b)
{
    if (a == b) {
        m_currentFrame = a;
    } else {
        m_firstFrame = std::min(a, b);
        m_lastFrame = std::max(a, b);
    }
}

int CtvDatabase::AddMarker(const CtvMarker& marker, int markerClass, int face, int shot)
{
    // The number is a locator sequence too, so it stays within the 24 bits of an id.
    if (m_locators.GetCounter() >= kElementSequenceMask)
        return -1;
    // The result is the bare sequence without a type tag. If Append fails, the number is still
    // used up and the next marker or locator gets the one after it.
    const int number = m_locators.GetCounter() + 1;
    m_locators.SetCounter(number);
    return m_markers.Append(marker, markerClass, face, shot, number) ? number : -1;
}

bool CtvDatabase::AddMarkerWithId(const CtvMarker& marker, int markerClass, int face, int shot, int number)
{
    // Raises the shared counter to the marker's number, as AddElementWithId does for elements, so
    // that new locators and markers are numbered after it.
    m_locators.SetCounter(std::max(m_locators.GetCounter(), number & kElementSequenceMask));
    return m_markers.Append(marker, markerClass, face, shot, number);
}

// Selection.

bool CtvDatabase::HasSelection(int type) const
{
    const auto found = m_selection.find(type);
    // Unselect can leave an empty list behind in the map, so finding a list does not yet mean that
    // something is selected.
    return found != m_selection.end() && !found->second.empty();
}

bool CtvDatabase::IsSelected(int id)
{
    SelectionList& list = ListOf(GetElementType(id));
    return CtvDequeIterator<int>(&list).Seek(id);
}

bool CtvDatabase::IsSelectedInCurrentType(int id)
{
    // An id of a type other than the current one is not found here, even if it is selected in its
    // own list.
    SelectionList& list = ListOf(m_selectionType);
    return CtvDequeIterator<int>(&list).Seek(id);
}

CtvDequeIterator<int> CtvDatabase::GetSelection()
{
    // The iterator runs over the list itself, not a copy. A loop that selects or unselects should
    // gather the ids first.
    return CtvDequeIterator<int>(&ListOf(m_selectionType));
}

CtvDequeIterator<int> CtvDatabase::GetSelection(int type)
{
    return CtvDequeIterator<int>(&ListOf(type));
}

bool CtvDatabase::Select(int id)
{
    const int type = GetElementType(id);
    // The id's type becomes the current one even when the id was already selected; in that case
    // nothing else changes.
    m_selectionType = type;
    if (IsSelected(id))
        return true;
    // The newest selection goes to the front: selecting A and then B gives B, A.
    ListOf(type).push_front(id);
    if (type == kEntityElement)
        if (CtvEntity* entity = FindEntity(id))
            entity->SetSelected(true);
    SetModified(true);
    return true;
}

// Replaces the selection of the id's own type and leaves the lists of other types as they are. If
// the id is already the sole one in its list, the modified flag is not touched.
void CtvDatabase::SelectOnly(int id)
{
    const int type = GetElementType(id);
    m_selectionType = type;
    SelectionList& list = ListOf(type);
    if (list.size() == 1 && list.front() == id)
        return;
    list.clear();
    list.push_front(id);
    // Visits the whole entity table, so the same pass sets the flag on the chosen entity and
    // clears it on those selected before.
    if (type == kEntityElement)
        for (CtvMapIterator<CtvEntity*> it(&m_entities); !it.IsAtEnd(); it.Next())
            it.Get()->SetSelected(it.GetId() == id);
    SetModified(true);
}

// Answers false, without marking the project modified, if the id was not selected. The current
// type stays the same even when its list becomes empty.
bool CtvDatabase::Unselect(int id)
{
    const int type = GetElementType(id);
    SelectionList& list = ListOf(type);
    const auto found = std::find(list.begin(), list.end(), id);
    if (found == list.end())
        return false;
    list.erase(found);
    if (type == kEntityElement)
        if (CtvEntity* entity = FindEntity(id))
            entity->SetSelected(false);
    SetModified(true);
    return true;
}

void CtvDatabase::ToggleSelection(int id)
{
    if (IsSelected(id))
        Unselect(id);
    else
        Select(id);
    SetModified(true);
}

void CtvDatabase::ClearSelection(int type)
{
    SelectionList& list = ListOf(type);
    if (!list.empty()) {
        list.clear();
        SetModified(true);
    }
    // The flags are cleared even if the list was already empty, which brings the two back in step.
    if (type == kEntityElement)
        SetEntitiesSelected(false);
    if (type == m_selectionType)
        m_selectionType = 0;
}

void CtvDatabase::ClearSelection()
{
    for (auto& [type, list] : m_selection) {
        if (!list.empty()) {
            list.clear();
            SetModified(true);
        }
    }
    // The map is cleared after the loop, since removing lists inside it would invalidate the
    // iteration.
    m_selection.clear();
    SetEntitiesSelected(false);
    m_selectionType = 0;
}

// Changes the entities' flags alone, so the caller must bring the entity list to match.
void CtvDatabase::SetEntitiesSelected(bool selected)
{
    for (CtvMapIterator<CtvEntity*> it(&m_entities); !it.IsAtEnd(); it.Next())
        it.Get()->SetSelected(selected);
}
