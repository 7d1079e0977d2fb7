// The host's preview of an object: a child window that draws one object of the suite's renderer,
// loaded from its file or handed over by the catalogue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "HvRender/ObjectFile.h"
#include "win/WinTypes.h"

namespace hvexpldb_host {

// A child of `parent` covering `rect` that draws the object of `path` (an object file; another
// file or one that does not read shows an empty preview). Null when the window cannot be made.
HWND CreateFilePreview(HWND parent, const RECT& rect, const std::string& path);
// The same for an object made of `content` (an object file's geometry and materials).
HWND CreateContentPreview(HWND parent, const RECT& rect, const hvrender::ObjectFileContent& content);
// The same for an object the caller keeps; `extent` (min, max, centre, radius) frames it, or,
// when the caller gives its view record (nine floats: the scene box's minimum and maximum, then
// the direction the camera looks in), the camera looks at that box along that direction.
HWND CreateObjectPreview(HWND parent, const RECT& rect, const lmobjtyp* object, const lmobjextenttyp* extent,
                         const float* view = nullptr);
// Shows another object in the preview and redraws it.
void ReplacePreviewObject(HWND preview, const lmobjtyp* object, const lmobjextenttyp* extent);
// The scene the preview draws its object in (valid while the preview lives), or null.
lmworldhandle* PreviewScene(HWND preview);
// The preview's picture at `width` x `height` pixels (0x00RRGGBB, rows from the top).
bool RenderPreview(HWND preview, int32_t width, int32_t height, std::vector<uint32_t>& pixels);
// Writes the preview's picture as a bitmap file through the renderer's texture writer.
bool SavePreviewPicture(HWND preview, const std::string& windowsPath);

}  // namespace hvexpldb_host
