// Finds the image file of a shot that a project names but that is not where the project says.
#pragma once

#include "core/CtvCheckFileHandler.h"
#include "core/CtvPublisher.h"

class CtvElement;
class CtvShot;
class CtvString;

// Lives for the resolution of one shot's file while a project is read. Candidate places are tried
// with TryFile; when none works, FileNotFound asks the subscribers of CtvShotNotFoundNotifier for
// the file and recognises from the chosen file's name whether it stands for a set of six cube
// faces ("room_f.jpg" .. "room_d.jpg", or "hall 1.tif" .. "hall 6.tif").
class CtvShotCheckFileHandler : public CtvCheckFileHandler, public CtvPublisher {
public:
    // The element must be a shot; any other element makes every check fail.
    explicit CtvShotCheckFileHandler(CtvElement* element);

    // The shot reads its image from the path (its kind and frame range kept); true when it then
    // has an image.
    bool TryFile(const CtvString& path) override;
    // True while the file stays missing, false once the shot has an image again.
    bool FileNotFound(const CtvString& fileName) override;

private:
    CtvShot* m_shot;  // not owned; null when the element was no shot
};
