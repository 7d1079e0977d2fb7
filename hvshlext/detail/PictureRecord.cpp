/*
 * Holds the picture of one object, folder or project file and hides which of three info records it
 * sits in. The source given at construction selects the record in every method. Each read first
 * frees the old contents and prepares the record again, so one instance can serve many files in
 * turn.
 */
#include "detail/PictureRecord.h"

#include "hvshlext/HvShlExtReaders.h"
#include "hvshlext/HvShlExtSettings.h"

namespace hvshlext {

PictureRecord::PictureRecord(PictureSource source) : m_source(source) { Prepare(); }

PictureRecord::~PictureRecord() { Free(); }

// Overwrites the record without freeing it, so it may run only on a new or just freed one. The
// size must be set because the project reader refuses a record without it; the flags limit reading
// to pictures.
void PictureRecord::Prepare()
{
    switch (m_source) {
    case PictureSource::Object:
        m_object = HvObjectInfo{};
        m_object.size = sizeof m_object;
        m_object.flags = kHvObjectThumbnail;
        break;
    case PictureSource::Folder:
        m_folder = HvFolderInfo{};
        m_folder.size = sizeof m_folder;
        m_folder.flags = kHvFolderPicture;
        break;
    case PictureSource::Project:
        m_project = HvProjectInfo{};
        m_project.size = sizeof m_project;
        m_project.flags = kHvProjectPicture1 | kHvProjectPicture2;
        break;
    }
}

void PictureRecord::Free()
{
    switch (m_source) {
    case PictureSource::Object:
        HvShlExtFreeObjectInfo(&m_object);
        break;
    case PictureSource::Folder:
        HvShlExtFreeFolderInfo(&m_folder);
        break;
    case PictureSource::Project:
        HvShlExtFreeProjectInfo(&m_project);
        break;
    }
    Prepare();
}

// Handles obtained from Picture before this call must no longer be used.
bool PictureRecord::Read(const char* path)
{
    Free();
    switch (m_source) {
    case PictureSource::Object:
        return HvShlExtReadObjectInfo(path, &m_object) != 0;
    case PictureSource::Folder:
        return HvShlExtReadDir(path, &m_folder) != 0;
    case PictureSource::Project:
        return HvShlExtReadProjectInfo(path, &m_project) != 0;
    }
    return false;
}

// The handle still belongs to the record. For projects the setting decides which picture is
// preferred, and the other one stands in when that is null: with design mode on and no picture2,
// picture1 is returned.
HBITMAP PictureRecord::Picture() const
{
    switch (m_source) {
    case PictureSource::Object:
        return m_object.thumbnail;
    case PictureSource::Folder:
        return m_folder.picture;
    case PictureSource::Project: {
        const bool furnishingFirst = HvShlExtGetShowDesignMode() != 0;
        const HBITMAP first = furnishingFirst ? m_project.picture2 : m_project.picture1;
        const HBITMAP second = furnishingFirst ? m_project.picture1 : m_project.picture2;
        return first ? first : second;
    }
    }
    return nullptr;
}

// Does not free a picture already there, so call it only when Picture returns null. For projects
// both slots are then empty, and picture1 is found in either mode.
void PictureRecord::Adopt(HBITMAP picture)
{
    switch (m_source) {
    case PictureSource::Object:
        m_object.thumbnail = picture;
        break;
    case PictureSource::Folder:
        m_folder.picture = picture;
        break;
    case PictureSource::Project:
        m_project.picture1 = picture;
        break;
    }
}

}  // namespace hvshlext
