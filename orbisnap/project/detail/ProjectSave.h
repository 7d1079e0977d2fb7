// The parts of the project writer (CtvDatabase::SaveTVML) that map one database element to its
// element of the document. Used inside this folder only.
#pragma once

class CtvDatabase;
class CtvShot;
class CtvStitch;
class CtvString;
class CtvmlProject;
class CtvmlShot;

namespace project_save {

// The save's flag bits.
inline constexpr int kSaveLocators = 0x01;
inline constexpr int kSaveShotsAndStitches = 0x02;  // camera devices, shots and stitches
inline constexpr int kSaveImageFrames = 0x04;  // per shot: mask contours and markers
inline constexpr int kSaveSceneNodes = 0x08;  // rulers, scene cameras and scene-object trees
inline constexpr int kSaveMaterials = 0x10;

// Appends the SHOT of the shot to the root; null when it cannot be written: its camera has no
// parameters for frame 0, or (with kSaveImageFrames) its mask is not made of contours. `path` is
// the file being written, against which the image's name is made relative.
CtvmlShot* SaveShot(CtvDatabase& database, const CtvShot& shot, CtvmlProject& root, int flags, const CtvString& path);

// Appends the MOSAIC of the stitch to the root, after its SHOT elements: the stitch with the
// database's render settings and every hot spot of the database.
void SaveMosaic(CtvDatabase& database, const CtvStitch& stitch, CtvmlProject& root, const CtvString& path);

}  // namespace project_save
