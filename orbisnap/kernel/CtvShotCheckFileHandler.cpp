#include "CtvShotCheckFileHandler.h"

#include <memory>

#include "CtvShotNotFoundNotifier.h"
#include "core/CtvPath.h"
#include "core/CtvShot.h"
#include "core/Paths.h"
#include "image/CtvImage.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageSequence.h"

namespace {

// The face files of a cube shot, frame by frame: front, left, back, right, up, down.
constexpr char16_t kFaceLetters[] = u"[flbrud]";
// The same faces numbered: front 1, left 4, back 3, right 2, up 5, down 6.
constexpr char16_t kFaceDigits[] = u"[143256]";

bool EndsWithFaceLetter(const CtvString& name)
{
    const CtvString ending = name.Right(2);
    for (const char* suffix : {"_f", "_b", "_l", "_r", "_u", "_d"})
        if (ending.EqualsNoCase(CtvString(suffix)))
            return true;
    return false;
}

bool EndsWithFaceDigit(const CtvString& name)
{
    const CtvString ending = name.Right(2);
    for (const char* suffix : {" 6", " 5", " 4", " 3", " 2", " 1"})
        if (ending == suffix)
            return true;
    return false;
}

// The kind of shot a chosen file stands for, with the path the shot then reads (changed for a
// set of cube faces). The case of a face letter does not matter for the test, but the faces are
// opened by the exact names of the pattern.
int RecogniseKind(int shotKind, CtvString& path)
{
    if (shotKind == CtvShot::kPlane)
        return CtvShot::kPlane;
    CtvString drive, dir, name, ext;
    SplitPath(path, drive, dir, name, ext);
    const CtvString stem = drive + dir + name.Left(name.GetLength() >= 2 ? name.GetLength() - 1 : 0);
    if (name.GetLength() >= 2 && EndsWithFaceLetter(name)) {
        path = stem + CtvString(kFaceLetters) + ext;
        return CtvShot::kCube;
    }
    if (name.GetLength() >= 2 && EndsWithFaceDigit(name)) {
        bool allFaces = true;
        for (char digit = '1'; digit <= '6' && allFaces; ++digit)
            allFaces = CtvPath(stem + CtvString(1u, digit) + ext, false).Exists();
        if (allFaces) {
            path = stem + CtvString(kFaceDigits) + ext;
            return CtvShot::kCube;
        }
    }
    CtvImageLoaderList loaders;
    const std::unique_ptr<CtvImage> image(loaders.LoadImage(path));
    if (image && image->GetWidth() == 2 * image->GetHeight())
        return CtvShot::kSphere;
    return CtvShot::kCylinder;
}

}  // namespace

CtvShotCheckFileHandler::CtvShotCheckFileHandler(CtvElement* element) : m_shot(dynamic_cast<CtvShot*>(element)) {}

bool CtvShotCheckFileHandler::TryFile(const CtvString& path)
{
    if (!m_shot)
        return false;
    m_shot->SetImageSequence(path, m_shot->GetKind(), m_shot->GetFirstFrame(), m_shot->GetLastFrame(),
                             m_shot->GetStep());
    return m_shot->GetImage(-1) != nullptr;
}

bool CtvShotCheckFileHandler::FileNotFound(const CtvString& fileName)
{
    if (!m_shot || fileName.IsEmpty())
        return true;
    // The user is shown the first frame's file; a "%" that is no frame number stays as it is.
    const CtvString shown = CtvImageSequence::FormatFrameName(m_shot->GetFirstFrame(), fileName, m_shot->GetFirstFrame(),
                                                              m_shot->GetLastFrame(), m_shot->GetStep());
    const CtvShotNotFoundNotifier notifier(shown);
    Publish(notifier);
    if (!notifier.IsFound())
        return true;

    CtvString path = notifier.GetText();
    // A file of another kind than the shot's (a single 2:1 image for a cube shot) is no answer.
    if (RecogniseKind(m_shot->GetKind(), path) != m_shot->GetKind())
        return true;
    return !TryFile(path);
}
