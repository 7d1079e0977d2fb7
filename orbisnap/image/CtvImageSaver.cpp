#include "CtvImageSaver.h"

#include <string>

#include "CtvString.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"

bool CtvImageSaver::WriteImageFile(const CtvString& fileName, const std::function<bool(FILE*)>& write)
{
    std::string posixPath;
    if (fileName.IsEmpty() || !win::ToPosixPath(fileName.ToStdString(), posixPath))
        return false;
    return win::WriteFileAtomically(posixPath, write);
}
