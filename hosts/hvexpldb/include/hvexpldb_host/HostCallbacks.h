// The host's side of the catalogue's callbacks: every slot of CatalogHostCallbacks and the host
// record's two functions record their call with copies of the arguments and answer as scripted.
// The previews the catalogue asks for are child windows that draw with the suite's renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hvexpldb/HvExplDB.h"
#include "hvexpldb_host/HvExplDBExports.h"

namespace hvexpldb_host {

// One call of the catalogue into the host, with copies of what its arguments pointed at.
struct HostCall {
    std::string slot;       // the slot's name ("listDragMove"), or "record.dragStarted"
    std::string arguments;  // the arguments as text, for a listing ("null" for a null pointer)
    std::vector<std::string> texts;
    std::vector<int64_t> numbers;
    std::vector<POINT> points;
    std::vector<RECT> rects;
    std::vector<DBItemId> items;
};

// The answers of the slots that answer something.
struct HostAnswers {
    int32_t dragAccepted = 1;      // listDragStart, materialDragStart
    int32_t sheetMayClose = 1;     // sheetCancelling: 0 keeps the sheet open
    int32_t viewerFileListed = 1;  // acceptViewerFile
    std::string viewerName;        // describeViewerFile fills this name and a picture; empty: answers 0
    LRESULT wheelResult = 0;       // dragWheel
    int32_t categoryResult = 0;    // categoryShown
};

// What the catalogue called, in order, and how the host answers. One per process, as the slots
// are plain functions.
struct HostRecord {
    std::vector<HostCall> calls;
    HostAnswers answers;
    HWND previewParent = nullptr;  // previews asked for without a window go here
    HWND preview = nullptr;        // the preview shown now, or null
    std::string savedPicture;      // the last file savePreviewPicture wrote
    const HvExplDBExports* library = nullptr;  // what database items' previews are read through

    // The calls of one slot.
    std::vector<const HostCall*> Calls(const std::string& slot) const;
};

HostRecord& Record();
// Forgets the calls and the answers and removes any preview.
void ResetRecord();

// The table with every slot set to the host's recording function, and the host record.
CatalogHostCallbacks RecordingCallbacks();
CatalogHostRecord RecordingHostRecord(int32_t variantContext);

}  // namespace hvexpldb_host
