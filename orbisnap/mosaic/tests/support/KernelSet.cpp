#include "KernelSet.h"

#include <cstdio>
#include <stdexcept>

#include "image/CtvJPGSaver.h"
#include "win/TemporaryFolder.h"

namespace mosaic_test {

KernelSet::KernelSet()
    : m_folder(std::make_unique<win::TemporaryFolder>()),
      m_scene(std::make_unique<stitch_test::PanoramaScene>(4096, 2048, kWidth, kHeight, kFocal, kCount, 5u))
{
    CtvJPGSaver saver;
    for (const stitch_test::PanoramaScene::Shot& shot : m_scene->Shots()) {
        char name[32];
        std::snprintf(name, sizeof name, "view_%02d.jpg", shot.id);
        const CtvString path(m_folder->Windows(name));
        if (!saver.Save(shot.image.get(), path))
            throw std::runtime_error("cannot write the kernel set");
        m_files.push_back(path);
    }
}

KernelSet::~KernelSet() = default;

const KernelSet& KernelSet::Get()
{
    static const KernelSet set;
    return set;
}

}  // namespace mosaic_test
