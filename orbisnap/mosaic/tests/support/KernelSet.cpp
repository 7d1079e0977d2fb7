/*
 * Provides the test views as JPEG files and writes them only when at least one is missing. The
 * constructor lists all paths first; if the set is incomplete it builds the scene and writes every
 * view again, not just the missing ones. When the files exist, the costly scene is built only if a
 * caller asks for it.
 */
#include "KernelSet.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "image/CtvJPGSaver.h"
#include "win/WinPath.h"

namespace mosaic_test {

namespace {

std::string FileName(int id)
{
    char name[32];
    std::snprintf(name, sizeof name, "view_%02d.jpg", id);
    return name;
}

}  // namespace

KernelSet::KernelSet()
{
    const std::filesystem::path folder(KERNEL_SET_FOLDER);
    bool complete = true;
    // Goes on after a missing file, because the list needs all the paths either way.
    for (int id = 1; id <= kCount; ++id) {
        const std::string path = (folder / FileName(id)).string();
        complete = complete && std::filesystem::exists(path);
        m_files.emplace_back(win::ToWindowsPath(path));
    }
    if (complete)
        return;
    std::filesystem::create_directories(folder);
    CtvJPGSaver saver;
    for (const stitch_test::PanoramaScene::Shot& shot : Scene().Shots()) {
        // Written under a name of this process, then renamed: a process running beside this one
        // sees a file whole or not at all.
        const std::string path = (folder / FileName(shot.id)).string();
        // The partial file lies in the same folder, so the rename stays within one file system and
        // replaces the target in one step.
        const std::string partial = path + "." + std::to_string(getpid());
        if (!saver.Save(shot.image.get(), CtvString(win::ToWindowsPath(partial))) ||
            std::rename(partial.c_str(), path.c_str()) != 0)
            throw std::runtime_error("cannot write the kernel set");
    }
}

const stitch_test::PanoramaScene& KernelSet::Scene() const
{
    if (!m_scene)
        m_scene = std::make_unique<stitch_test::PanoramaScene>(4096, 2048, kWidth, kHeight, kFocal, kCount, 5u);
    return *m_scene;
}

std::vector<stitch_test::ReferenceView> KernelSet::Views()
{
    return stitch_test::PanoramaScene::Views(kWidth, kHeight, kFocal, kCount);
}

const KernelSet& KernelSet::Get()
{
    static const KernelSet set;
    return set;
}

}  // namespace mosaic_test
