// Templates: projects of placeholder images in rows around the viewpoint, and projects made from a
// template with the images of a numbered sequence.
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "CstkSeamerKernel.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/Paths.h"
#include "image/CtvImage.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageSequence.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvKernel.h"
#include "kernel/CtvMessagePromptNotifier.h"
#include "numeric/CtvMatrix33.h"
#include "project/CtvmlCameraFrame.h"
#include "project/CtvmlCameraInfo.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlImageFrame.h"
#include "project/CtvmlImagePlane.h"
#include "project/CtvmlMosaic.h"
#include "project/CtvmlParser.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlRotation.h"
#include "project/CtvmlShot.h"
#include "project/CxmlFormatter.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"

namespace {

constexpr double kSeamerKernelTemplateTwiceDegreesPerRadian = 114.59155902616465;  // a full angle from its half
constexpr double kSeamerKernelTemplateDegreesPerRadian = 57.29577951308232;
constexpr double kSeamerKernelTemplateRadiansPerDegree = 0.017453292519943295;
constexpr int kMessageTemplateError = 6000019;
constexpr int kMessageImagesRunOut = 6000020;
// Counted anew for each shot: five missing numbers before a file that opens are skipped, a sixth
// in a row ends the run.
constexpr int kMostMissingInARow = 5;

// The project's "path": its folder in slash form, then its file name.
std::string ProjectPath(const CtvString& path)
{
    return (MakeSlashDirectory(GetDirectory(path), false) + GetFileName(path)).ToStdString();
}

// Formats the whole document in memory and checks the stream before touching the disk, so a
// formatting failure leaves the file at the path as it was. Also false when the path cannot be
// mapped to POSIX form.
bool WriteDocument(const CtvmlDocument& document, const CtvString& path)
{
    std::string posixPath;
    if (!win::ToPosixPath(path.ToStdString(), posixPath))
        return false;
    std::ostringstream text;
    CxmlFormatter(text, true).WriteDocument(document);
    return text.good() && win::WriteFileAtomically(posixPath, text.view());
}

}  // namespace

// Lays the shots out row by row, all sharing camera info 1, and computes each rotation from the
// row's tilt and the place in the row. Nothing reaches the disk before the last line.
bool CstkSeamerKernel::WriteTemplateProject(const CtvString& path)
{
    const TemplateSettings& t = m_liveTemplate;
    const double w = t.imageWidth;
    const double h = t.imageHeight;
    const double f = t.focalLengthMm;
    // The film back is 36 mm wide for landscape images and 24 mm for portrait or square ones; its
    // height follows the image's proportions. 3000 x 2000 gives 36 x 24, 2000 x 3000 gives 24 x
    // 36.
    const double filmWidth = w > h ? 36.0 : 24.0;
    const double filmHeight = filmWidth / (w / h);
    // The image width cancels out, leaving twice the arc tangent of filmWidth / (2 f). With
    // filmWidth 36 and f 18 the ratio is 1, its arc tangent 45 degrees and fov 90.
    const double fov = std::atan2(w / (w / filmWidth * f * 2), 1.0) * kSeamerKernelTemplateTwiceDegreesPerRadian;

    CtvmlDocument document;
    CtvmlProject* project = document.CreateProject();
    if (!project)
        return false;
    project->SetApp(GetMainKernel().FormatSoftwareVersion().ToStdString());
    project->SetPath(ProjectPath(path));
    CtvmlCameraInfo* info = project->AddCameraInfo();
    info->SetId(1);
    info->SetImageWidth(static_cast<int>(w));
    info->SetImageHeight(static_cast<int>(h));
    info->SetFilmBackState(2);
    info->SetFilmBackWidth(filmWidth);
    info->SetFilmBackHeight(filmHeight);
    info->SetFovState(3);
    info->SetFovX(fov);
    info->SetDistortionState(3);
    info->SetRadialDistortion(t.radialDistortion);
    info->SetPrincipalPointState(1);

    const double sense = t.direction == 1 ? 1.0 : -1.0;
    const double rotations[] = {0.0, -90.0, 90.0, 180.0};
    // An imageRotation outside 0 to 3 counts as 0, which keeps the index inside the table.
    const double roll = rotations[t.imageRotation >= 0 && t.imageRotation <= 3 ? t.imageRotation : 0] * kSeamerKernelTemplateRadiansPerDegree;
    // Runs on across the rows, so shot ids go from 1 to number without gaps; the mosaic's loop at
    // the end relies on that.
    int number = 0;
    for (int row = 0; row < t.rowCount && row < kRows; ++row) {
        const int count = t.imagesPerRow[row];
        const double tilt = t.rowTilt[row] * kSeamerKernelTemplateRadiansPerDegree;
        for (int j = 0; j < count; ++j) {
            ++number;
            char name[32];
            std::snprintf(name, sizeof name, "image_%03d", number);
            CtvmlShot* shot = project->AddShot();
            shot->SetId(number);
            shot->SetCameraInfoId(1);
            shot->SetWidth(static_cast<int>(w));
            shot->SetHeight(static_cast<int>(h));
            CtvmlCameraFrame* frame = shot->AddCameraFrame();
            frame->SetFovX(fov);
            frame->SetRadialDistortion(t.radialDistortion);

            CtvMatrix33 turn;
            CtvMatrix33 lift;
            CtvMatrix33 pan;
            turn.SetFromAnglesXYZ(0, 0, roll);
            lift.SetFromAnglesXYZ(-tilt, 0, 0);
            // Spreads the row evenly over the full circle: with count 8 the images stand 45
            // degrees apart, from 0 to 315, so the last does not repeat the first. A row without
            // images never gets here, so the division has no zero count.
            pan.SetFromAnglesXYZ(0, j * 360.0 / count * sense * kSeamerKernelTemplateRadiansPerDegree, 0);
            CtvMatrix33 m = turn * lift * pan;
            // Negating two of the three rows keeps the determinant at +1, so m is still a rotation
            // that angles can be taken from; negating one or three would make it a mirror image.
            m.m10 = -m.m10;
            m.m11 = -m.m11;
            m.m12 = -m.m12;
            m.m20 = -m.m20;
            m.m21 = -m.m21;
            m.m22 = -m.m22;
            double a = 0;
            double b = 0;
            double c = 0;
            m.GetInverseAnglesZYX(a, b, c);
            CtvmlRotation* rotation = frame->AddRotation();
            rotation->SetX(-a * kSeamerKernelTemplateDegreesPerRadian);
            rotation->SetY(-b * kSeamerKernelTemplateDegreesPerRadian);
            rotation->SetZ(-c * kSeamerKernelTemplateDegreesPerRadian);

            CtvmlImagePlane* plane = shot->AddImagePlane();
            plane->SetImage(MakeRelativePath(CtvString(name), path).ToStdString());
            plane->AddImageFrame();
        }
    }
    CtvmlMosaic* mosaic = project->AddMosaic();
    for (int i = 1; i <= number; ++i)
        mosaic->AddShotNumber(i);
    mosaic->AddCameraFrame()->SetFovX(1.1 * fov);
    return WriteDocument(document, path);
}

// Goes through a temporary project: the open document is saved there, and ApplyTemplate with an
// empty first image writes it to the path with its own images kept. The document's name and
// modified flag, read before SaveAs, are put back whether or not this worked.
bool CstkSeamerKernel::SaveAsTemplate(const CtvString& path)
{
    CtvKernel& document = GetMainKernel();
    const CtvString documentPath = document.GetDatabaseFileName();
    const bool modified = GetDatabase().IsModified();
    const CtvString temporary = CreateTempFileName(GetTempDirectory());
    bool result = false;
    if (!temporary.IsEmpty() && document.SaveAs(temporary))
        result = ApplyTemplate(temporary, path, CtvString());
    std::string posix;
    if (!temporary.IsEmpty() && win::ToPosixPath(temporary.ToStdString(), posix))
        std::remove(posix.c_str());
    document.SetDocumentName(documentPath);
    GetDatabase().SetModified(modified);
    return result;
}

// Edits the parsed template in memory and writes it only after the last shot has been handled, so
// a failure on the way leaves outputPath untouched. With an empty firstImage the shots keep their
// images and all take the size of the first shot; otherwise they take that image's size and files
// of its sequence. Each failure shows a message.
bool CstkSeamerKernel::ApplyTemplate(const CtvString& templateFile, const CtvString& outputPath,
    const CtvString& firstImage)
{
    auto fail = [this](int messageId) {
        PromptInformation(messageId);
        return false;
    };
    std::string posixTemplate;
    CtvmlDocument document;
    CtvmlParser parser;
    if (!win::ToPosixPath(templateFile.ToStdString(), posixTemplate) || !parser.ParseFile(posixTemplate, document) ||
        !document.GetProject())
        return fail(kMessageTemplateError);
    CtvmlProject& project = *document.GetProject();

    // The size every image of the new project has.
    int width = 0;
    int height = 0;
    if (!firstImage.IsEmpty()) {
        std::unique_ptr<CtvImage> image(CtvImageLoaderList().LoadImage(firstImage));
        if (!image)
            return fail(kMessageImagesRunOut);
        width = image->GetWidth();
        height = image->GetHeight();
    } else if (project.GetShotCount() > 0) {
        width = project.GetShot(0)->GetWidth();
        height = project.GetShot(0)->GetHeight();
    } else {
        return fail(kMessageTemplateError);
    }
    for (int i = 0; i < project.GetCameraInfoCount(); ++i) {
        project.GetCameraInfo(i)->SetImageWidth(width);
        project.GetCameraInfo(i)->SetImageHeight(height);
    }

    // The shots take the numbers of the sequence in turn, skipping files that cannot be opened.
    CtvString pattern;
    int number = 0;
    if (!firstImage.IsEmpty()) {
        int last = 0;
        pattern = CtvImageSequence::ConvertWildcards(CtvImageSequence::ParseNumberedName(firstImage, number, last, false));
    }
    for (int i = 0; i < project.GetShotCount(); ++i) {
        CtvmlShot* shot = project.GetShot(i);
        shot->SetWidth(width);
        shot->SetHeight(height);
        if (firstImage.IsEmpty())
            continue;
        CtvString file;
        int missing = 0;
        CtvImageLoaderList loaders;
        while (true) {
            file = CtvImageSequence::FormatFrameName(number, pattern, number, number, 1);
            // Moves on after a hit as well as a miss, so no number is used twice. If 4 to 8 are
            // missing and 9 opens, missing stops at 5 and the next shot starts at 10.
            ++number;
            // Loaded only to learn whether it opens; an empty name counts as missing.
            std::unique_ptr<CtvImage> image(file.IsEmpty() ? nullptr : loaders.LoadImage(file));
            if (image)
                break;
            if (++missing > kMostMissingInARow)
                return fail(kMessageImagesRunOut);
        }
        CtvmlImagePlane* plane = shot->GetImagePlane() ? shot->GetImagePlane() : shot->AddImagePlane();
        plane->SetImage(MakeRelativePath(file, outputPath).ToStdString());
    }
    project.SetApp(GetMainKernel().FormatSoftwareVersion().ToStdString());
    project.SetPath(ProjectPath(outputPath));
    if (!WriteDocument(document, outputPath))
        return fail(kMessageTemplateError);
    return true;
}
