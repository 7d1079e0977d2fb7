// Element ids of the project database: the element type's tag in the top 8 bits and the type's
// sequence number in the low 24 bits. The project reader and writer and the kernels compose and
// split ids with these helpers too.
#pragma once

inline constexpr int kElementTypeShift = 24;
inline constexpr int kElementSequenceMask = 0xFFFFFF;  // the largest sequence number

// Type tags, in the order the database keeps its maps.
enum CtvElementType : int {
    kShotElement = 1,
    kStitchElement = 2,
    kCameraDeviceElement = 3,
    kEntityElement = 4,
    kLocatorElement = 5,
    kMonoCalibrationManipElement = 6,
    kContourElement = 7,
};

inline constexpr int MakeElementId(int type, int sequence)
{
    return (sequence & kElementSequenceMask) | (type << kElementTypeShift);
}

// An arithmetic shift: -1 (the "first element" id) has type -1.
inline constexpr int GetElementType(int id)
{
    return id >> kElementTypeShift;
}

static_assert(MakeElementId(kShotElement, 1) == 0x01000001 && GetElementType(0x07000001) == kContourElement &&
              GetElementType(-1) == -1);
