// One information record of the kind a handler's reader fills, read for the picture it holds, and
// the picture chosen from it as the thumbnail and icon handlers show it.
#pragma once

#include "hvshlext/HvShlExtInfo.h"
#include "win/WinTypes.h"

namespace hvshlext {

enum class PictureSource {
    Object,   // .hvo, .lmo, .q3d: the object's thumbnail
    Folder,   // .dir: the folder's picture
    Project,  // .hvp, .wds: picture2 or picture1, as ShowDesignMode orders them
};

class PictureRecord {
public:
    explicit PictureRecord(PictureSource source);
    ~PictureRecord();
    PictureRecord(const PictureRecord&) = delete;
    PictureRecord& operator=(const PictureRecord&) = delete;

    // Reads the file into the record afresh (what an earlier read held is freed first): true when
    // the reader took the file.
    bool Read(const char* path);
    // The picture to show, null when the record holds none. It stays the record's.
    HBITMAP Picture() const;
    // Puts a picture into the empty record, which owns it from then on.
    void Adopt(HBITMAP picture);
    // Frees the pictures and clears the record.
    void Free();

private:
    void Prepare();

    PictureSource m_source;
    HvObjectInfo m_object{};
    HvFolderInfo m_folder{};
    HvProjectInfo m_project{};
};

}  // namespace hvshlext
