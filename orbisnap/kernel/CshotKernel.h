// The kernel that edits the shots of the project, their camera devices, cameras, overlays, image
// transformations and the polygons of their masks.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "CtvContourEditor.h"
#include "core/CtvString.h"
#include "core/CtvVect2.h"
#include "numeric/CtvCameraParameters.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/CtvVect3.h"

class CtvCameraDevice;
class CtvDataControl;
class CtvShot;

// It owns no shot: everything lives in the project database. Requests build undoable actions and
// hand them to the document kernel's action manager; the actions call back the apply operations,
// which change the database, tell the user interface (flags 31) and publish the shot notifiers.
// A few settings are applied at once, without undo (see the data ids).
//
// Data ids 4000001 to 4000085: groups 4000001-4000006 edit the rotation (4000002), optical centre
// (4000003), principal point (4000004) and overlay (4000006) of the selected shots in buffers of
// the kernel, written back by ApplyGroup; values 4000009-4000072 show and set the selected shot
// or camera device; commands 4000075-4000085 delete shots, reload their images, set the image
// transformation and remove selected mask polygons.
class CshotKernel : public CtvContourEditorOf<CtvPolygon2D> {
public:
    CshotKernel();
    ~CshotKernel() override;

    void DeclareIds() override;
    void SetValue(CtvDataControl* control) override;
    void GetValue(CtvDataControl* control) override;
    void Execute(CtvDataControl* control) override;
    void UpdateCommand(CtvDataControl* control) override;
    void ApplyGroup(int groupId) override;
    void BeginGroup(int groupId) override;

    // The editor's operations, announced with CshotPolygon2DNotifier. DeleteNodes puts the reduced
    // polygon in place of the stored one (in the database and in the mask at frame 0) while
    // exactly one shot is selected, and answers it; otherwise it changes nothing and answers null.
    void SetContours(const Contours& contours) override;
    void MoveNodes(int contour, const Positions& positions) override;
    void InsertNode(int contour, const CtvContourNodesIterator<CtvVect2<double>>& at,
                    const CtvVect2<double>& position) override;
    CtvPolygon2D* DeleteNodes(int contour, const Nodes& nodes) override;

    // Mask polygons of a shot, undoable.
    virtual void CreateShotContour(int shot, int frame, CtvPolygon2D* polygon);  // takes it over
    virtual void RemoveShotContours(int shot, int frame, const std::set<int>& contours);
    using CtvContourEditorOf<CtvPolygon2D>::MoveContourNodes;
    CtvMoveContourNodesAction<CtvPolygon2D>* MoveContourNodes(double dx, double dy);

    // Requests: one undoable action each.
    int AddShot(CtvShot* shot);  // takes the shot over; its new id
    void DeleteShot(int shot);
    int AddCameraDevice(CtvCameraDevice* device);  // takes the device over; its new id
    void DeleteCameraDevice(int device);  // shots that use it keep its id
    void ChangeCamera(int shot, int frame, const CtvCameraParameters& parameters);
    void ChangeOverlay(int shot, int mode, const CtvString& file);
    void ChangeFilmBackInfo(int device, int mode, double width, double height);
    void ChangeFocalInfo(int device, int mode, double fieldOfView);  // horizontal, degrees
    void ChangeDistoInfo(int device, int mode, double radial);
    void ChangePPointInfo(int device, int mode, double x, double y);
    void ChangeScanInfo(int device, int width, int height);
    void ChangeShotTransformation(int shot, int code);
    // One undo entry each: every selected shot.
    void ChangeTransformation(int code);
    void SwitchOverlayTypes();  // overlay modes 2 and 3 swapped

    // An interactive change of cameras: one pending action from Begin to End. With record false
    // the committed change leaves no undo entry.
    void BeginCameraChange(const std::set<int>& shots, bool record);
    void UpdateCameraChange(const std::map<int, CtvCameraParameters>& parameters);
    void EndCameraChange(bool commit);

    // Apply operations, called by the actions.
    int AttachShot(CtvShot* shot, int id);  // under a new id when -1; the id
    CtvShot* ReleaseShot(int id);  // null when absent; the caller owns it
    int AttachCameraDevice(CtvCameraDevice* device, int id);
    CtvCameraDevice* ReleaseCameraDevice(int id);
    void SetShotCamera(int shot, int frame, const CtvCameraParameters& parameters);
    void SetShotOverlay(int shot, int mode, const CtvString& file);
    void SetFilmBackInfo(int device, int mode, double width, double height);
    void SetFocalInfo(int device, int mode, double fieldOfView);
    void SetDistoInfo(int device, int mode, double radial);
    void SetPPointInfo(int device, int mode, double x, double y);
    void SetScanInfo(int device, int width, int height);
    void SetShotTransformation(int shot, int code);
    // Stores the polygon (under a new id when -1, selected alone) and lists it in the shot's
    // contour mask at the frame; -1 when the shot is absent or has no contour mask, the polygon
    // then staying in the database.
    int AddContourToShot(int shot, int frame, CtvPolygon2D* polygon, int contour);
    // The polygon taken out of the database and of the shot's mask at the frame; the caller owns
    // it. Null, with nothing changed, unless the shot has a contour mask that lists that polygon
    // at the frame.
    CtvPolygon2D* RemoveContourFromShot(int shot, int frame, int contour);

    // Asks for a missing image file: true when the shot has its image (or names none); otherwise
    // the file name becomes the replacement the user gave, or empty, and the answer is false.
    bool CheckShotImage(const CtvShot& shot, CtvString& fileName);
    // Reads the shot's image again, from a replacement when its file is missing. False when the
    // shot still has no image.
    bool RefreshShotImage(CtvShot& shot);
    // Deletes the shots whose images stay missing; the undo history goes with them.
    void RemoveMissingShots();

    // Value 4000058: the shot's focal length in millimetres; false when the shot has no image or
    // no camera device.
    bool GetFocalMillimetres(CtvShot& shot, double& millimetres);
    // Values 4000064-4000066: the three angles of the shot's first-frame rotation, in radians.
    static void GetRotationAngles(const CtvMatrix33& rotation, double angles[3]);

private:
    CtvShot* SelectedShot();  // the shot when exactly one is selected
    CtvCameraDevice* SelectedDevice();  // likewise
    std::set<int> SelectedShotIds();  // ascending
    std::vector<int> ShotsInSelectionOrder();  // newest selected first
    void NotifyValues(std::initializer_list<int> ids);
    CtvCameraDevice* DeviceToChange(int device);  // the device, the project marked modified; or null
    void Refuse(const CtvDataControl& control, int labelId, double low, double high, bool range);

    void GetShotValue(CtvDataControl& control, CtvShot& shot);
    void GetDeviceValue(CtvDataControl& control, CtvCameraDevice& device);
    void GetCameraValue(CtvDataControl& control, CtvShot& shot, const CtvCameraParameters& parameters);
    void SetShotValue(CtvDataControl& control, CtvShot& shot);
    void SetDeviceValue(CtvDataControl& control, CtvCameraDevice& device);
    void SetCameraValue(CtvDataControl& control, CtvShot& shot, CtvCameraParameters parameters);
    void ApplyCamera(int id, CtvShot& shot, const CtvCameraParameters& parameters);
    void AssignCameraDevice(CtvShot& shot, int device);
    void ListMarkerLocators(CtvDataControl& control, const CtvShot& shot);
    void DeleteSelectedShots();
    void RemoveSelectedContours();
    void UpdateTransformationCommand(CtvDataControl& control, int code);

    CtvMatrix33 m_rotation;  // group 4000002
    CtvVect3<double> m_centre;  // group 4000003
    CtvVect2<double> m_principalPoint;  // group 4000004
    int m_overlayMode = 0;  // group 4000006
    CtvString m_overlayFile;
    bool m_metric = true;  // focal lengths in millimetres, else inches
    int m_currentMarker = -1;  // the marker number values 4000067 and 4000068 show
};
