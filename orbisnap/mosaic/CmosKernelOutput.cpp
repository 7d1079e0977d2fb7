// The files of a publication: their names, the check before a render, the image save with the
// saver of the chosen format, and the names of the six faces of a cube.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "CmosKernel.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/Paths.h"
#include "detail/OutputStaging.h"
#include "image/CtvImage.h"
#include "image/CtvJPGSaver.h"
#include "image/CtvPICTSaver.h"
#include "image/CtvPNGSaver.h"
#include "image/CtvPNMSaver.h"
#include "image/CtvSGISaver.h"
#include "image/CtvTDISaver.h"
#include "image/CtvTGASaver.h"
#include "image/CtvTIFFSaver.h"
#include "image/CtvTiffTagList.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvMessagePromptNotifier.h"
#include "kernel/CtvPromptOverwriteFileNotifier.h"
#include "publish/CtvPreferencesKernel.h"
#include "win/WinPath.h"

namespace {

constexpr int kMessageNotWritable = 5000059;
constexpr int kSoftwareTag = 305;

// Faces 2 front, 3 right, 4 back, 5 left, 6 top, 7 bottom.
constexpr const char* kFaceLetters = "frblud";

const char* ImageExtension(int imageFormat)
{
    static const char* const kExtensions[] = {".iff", ".jpg", ".pic", ".png", ".ppm", ".sgi", ".tga", ".tif"};
    return imageFormat >= 1 && imageFormat <= 8 ? kExtensions[imageFormat - 1] : "";
}

CtvString FaceSuffix(int face, int naming)
{
    if (face < 2 || face > 7)
        return CtvString();
    if (naming == 0)
        return CtvString((std::string("_") + kFaceLetters[face - 2]).c_str());
    if (naming == 1)
        return CtvString(std::to_string(face - 1).c_str());
    return CtvString();
}

std::unique_ptr<CtvImageSaver> MakeSaver(int imageFormat)
{
    switch (imageFormat) {
    case 1:
        return std::make_unique<CtvTDISaver>();
    case 2:
        return std::make_unique<CtvJPGSaver>();
    case 3:
        return std::make_unique<CtvPICTSaver>();
    case 4:
        return std::make_unique<CtvPNGSaver>();
    case 5:
        return std::make_unique<CtvPNMSaver>();
    case 6:
        return std::make_unique<CtvSGISaver>();
    case 7:
        return std::make_unique<CtvTGASaver>();
    case 8:
        return std::make_unique<CtvTIFFSaver>();
    default:
        return nullptr;
    }
}

bool IsRegularFile(const std::string& posixPath)
{
    struct stat status {};
    return stat(posixPath.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool CanOpen(const CtvString& path)
{
    std::string posixPath;
    return win::ToPosixPath(path.ToStdString(), posixPath) && IsRegularFile(posixPath);
}

}  // namespace

CtvString CmosKernel::MakeOutputName(const CtvSeamerRenderParams& settings, int kind, int face)
{
    if (settings.outputFileName.IsEmpty())
        return CtvString();
    CtvString path = settings.outputFolder;
    if (!path.IsEmpty() && !(path.Right(1) == "\\"))
        path += u'\\';
    path += settings.outputFileName;
    if (kind == 1 && settings.renderType == 3)
        path += FaceSuffix(face, settings.cxChoice);
    if (settings.fxFlag && (kind == 0 || kind == 1)) {
        const int format = settings.publishFormat;
        if (format == 1 || format == 2)
            path += CtvString(".mov");
        else if (format == 3)
            path += CtvString(".w3d");
        else if (format == 4)
            path += CtvString(kind == 0 ? ".wrl" : ImageExtension(settings.imageFormat));
        else if (format >= 5 && format <= 9)
            path += CtvString(ImageExtension(settings.imageFormat));
    }
    if (kind == 2)
        path += CtvString(".cam");
    return path;
}

// Probes the target without harming it: an existing file is opened for appending and closed
// untouched, and only a file the probe itself created is removed again.
bool CmosKernel::CheckWritable(const CtvString& path, bool& overwriteAll)
{
    std::string posixPath;
    const bool mapped = win::ToPosixPath(path.ToStdString(), posixPath);
    const bool existed = mapped && IsRegularFile(posixPath);
    if (existed && !overwriteAll) {
        CtvPromptOverwriteFileNotifier prompt(path);
        Publish(prompt);
        if (!prompt.GetAnswer())
            return false;
        overwriteAll = true;
    }
    if (mapped) {
        if (FILE* file = std::fopen(posixPath.c_str(), "ab")) {
            std::fclose(file);
            if (!existed)
                std::remove(posixPath.c_str());
            return true;
        }
    }
    CtvMessagePromptNotifier message;
    message.SetText(FormatCatalogueMessage(kMessageNotWritable, {path}));
    message.SetIcon(CtvMessagePromptNotifier::kIconExclamation);
    message.SetButtons(CtvMessagePromptNotifier::kButtonsOk);
    message.SetAnswer(CtvMessagePromptNotifier::kAnswerOk);
    Publish(message);
    return false;
}

CtvString CmosKernel::StagedName(const CtvString& finalPath)
{
    return m_staging ? m_staging->Stage(finalPath) : finalPath;
}

bool CmosKernel::SaveImage()
{
    return m_renderSettings.output && SaveImage(*m_renderSettings.output);
}

bool CmosKernel::SaveImage(const CtvImage& image)
{
    CtvSeamerRenderParams& settings = m_renderSettings;
    const CtvString fileName = MakeOutputName(settings, 1, settings.cubeFace);
    if (settings.publishFormat == 1)
        return WriteCylindricalMovie(image, StagedName(fileName), true);
    std::unique_ptr<CtvImageSaver> saver = MakeSaver(settings.imageFormat);
    if (!saver)
        return false;
    if (auto* preferences = dynamic_cast<CtvPreferencesKernel*>(GetAttachedPreferencesKernel()))
        preferences->ConfigureSaver(saver.get());
    const CtvString target = StagedName(fileName);
    const bool saved = saver->Save(&image, target);
    if (saved)
        CopySourceTiffTags(target);
    return saved;
}

// A flat document written as TIFF keeps the tags of its source image (the software that made it,
// the preview set). The copy that carries them replaces the saved file only once it is complete;
// otherwise the saver's file stays and the copy goes.
void CmosKernel::CopySourceTiffTags(const CtvString& output)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch || m_renderSettings.imageFormat != 8 || stitch->focalState != 2 || stitch->shots.empty())
        return;
    const CtvShot* first = stitch->shots.begin()->second;
    if (!first)
        return;
    CtvTiffTagList source;
    if (!source.ReadTags(first->GetImageFile()) || !source.HasTag(kSoftwareTag))
        return;
    CtvString drive, directory, title, extension;
    SplitPath(output, drive, directory, title, extension);
    const CtvString temporary = drive + directory + title + CtvString("temp") + extension;
    CtvTiffTagList tags;
    tags.ReadTags(output);
    tags.MergeTags(first->GetImageFile());
    std::string outputPosix;
    std::string temporaryPosix;
    if (!win::ToPosixPath(output.ToStdString(), outputPosix) || !win::ToPosixPath(temporary.ToStdString(), temporaryPosix))
        return;
    // A copy that fails leaves no file of its own; whatever holds the temporary name then is not
    // ours to remove.
    if (tags.WriteLowResCopy(output, temporary) && std::rename(temporaryPosix.c_str(), outputPosix.c_str()) != 0)
        std::remove(temporaryPosix.c_str());
}

CtvString CmosKernel::MakeCubeFaceName(const CtvString& path, int face, int style)
{
    CtvString drive, directory, title, extension;
    SplitPath(path, drive, directory, title, extension);
    if (title.IsEmpty() || face < 2 || face > 7)
        return path;
    const char replacement = style == 1 ? static_cast<char>('1' + face - 2) : kFaceLetters[face - 2];
    CtvString changed = title.Left(title.GetLength() - 1);
    changed += static_cast<char16_t>(replacement);
    return drive + directory + changed + extension;
}

int CmosKernel::FindCubeFaces(const CtvString& path)
{
    const CtvString title = GetFileTitle(path);
    if (title.IsEmpty())
        return 0;
    const int digit = std::atoi(title.Right(1).ToStdString().c_str());
    int style = 0;
    if (digit >= 1 && digit <= 6)
        style = 1;
    else if (title.GetLength() >= 2 && title.Mid(title.GetLength() - 2, 1) == "_")
        style = 2;
    else
        return 0;
    for (int face = 2; face <= 7; ++face)
        if (!CanOpen(MakeCubeFaceName(path, face, style)))
            return 0;
    return style;
}
