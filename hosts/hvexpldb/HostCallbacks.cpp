/*
 * Supplies the callbacks that the catalogue library calls in its host, and records what it passed
 * to them. A callback first appends an entry to the one shared record through the Call helper,
 * then works on the preview window or returns a scripted answer. The preview callbacks share the
 * record's preview handle, so showing a new preview removes the one before. Host code reads the
 * entries through Record and HostRecord::Calls, and ResetRecord starts afresh.
 */
#include "hvexpldb_host/HostCallbacks.h"

#include <cstring>

#include "DatabaseObjectShape.h"
#include "ObjectPreview.h"
#include "win/WinBitmap.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"

namespace hvexpldb_host {

namespace {

constexpr size_t kViewerNameSize = 256;  // the name buffer of describeViewerFile

// The callbacks are plain functions without an argument that names a host, so they share this one
// record. It is built on first use and lives until the program ends.
HostRecord& TheRecord()
{
    static HostRecord record;
    return record;
}

// Builds the record of one call: each argument is copied and written into the listing text.
class Call {
public:
    // The entry is appended here and the chained members fill it in place through the reference. A
    // Call is used as a temporary that ends with its statement, so the reference is not held when
    // a later callback appends its own entry.
    explicit Call(const char* slot) : m_call(TheRecord().calls.emplace_back()) { m_call.slot = slot; }
    // A null text still adds an empty string to texts, so positions there follow the order of the
    // Text calls. The listing is what tells the two apart: path=null against path="".
    Call& Text(const char* name, const char* text)
    {
        m_call.texts.push_back(text ? text : "");
        return Add(name, text ? "\"" + std::string(text) + "\"" : "null");
    }
    Call& Number(const char* name, int64_t value)
    {
        m_call.numbers.push_back(value);
        return Add(name, std::to_string(value));
    }
    // Unlike Text, a null point adds nothing to points, so an entry there cannot be counted on for
    // each call. A point at 12 and 30 is listed as point=12,30.
    Call& Point(const char* name, const POINT* point)
    {
        if (!point)
            return Add(name, "null");
        m_call.points.push_back(*point);
        return Add(name, std::to_string(point->x) + "," + std::to_string(point->y));
    }
    Call& Rect(const char* name, const RECT* rect)
    {
        if (!rect)
            return Add(name, "null");
        m_call.rects.push_back(*rect);
        return Add(name, std::to_string(rect->left) + "," + std::to_string(rect->top) + "," +
                             std::to_string(rect->right) + "," + std::to_string(rect->bottom));
    }
    // Lists the four fields with slashes: 2/15/0/0 is object 15 of database 2 with objectType 0. A
    // null item leaves items without an entry, as with points.
    Call& Item(const char* name, const DBItemId* item)
    {
        if (!item)
            return Add(name, "null");
        m_call.items.push_back(*item);
        return Add(name, std::to_string(item->databaseId) + "/" + std::to_string(item->objectId) + "/" +
                             std::to_string(item->objectType) + "/" + std::to_string(item->extra));
    }
    // Keeps whether the pointer was set, and nothing of the address or of what lies behind it.
    Call& Pointer(const char* name, const void* pointer) { return Add(name, pointer ? "set" : "null"); }

private:
    Call& Add(const char* name, const std::string& value)
    {
        // The blank goes before an argument unless it is the first, which gives listings such as
        // x=5 y=7.
        if (!m_call.arguments.empty())
            m_call.arguments += " ";
        m_call.arguments += std::string(name) + "=" + value;
        return *this;
    }
    HostCall& m_call;
};

// A preview can already be gone, destroyed along with its parent, so the handle is checked before
// it is used. It is cleared in either case, and later callbacks then see that there is no preview.
void RemovePreview()
{
    HostRecord& record = TheRecord();
    if (record.preview && IsWindow(record.preview))
        DestroyWindow(record.preview);
    record.preview = nullptr;
}

// Falls back to the window that CreateHostWindow stored when the library gives none or one that no
// longer exists. The result is null as long as no host window was stored, so the callers test it.
HWND ParentOf(HWND window) { return window && IsWindow(window) ? window : TheRecord().previewParent; }

// The answer is read from the record at the moment of the call, so the host can change it between
// two drags.
int32_t OnListDragStart(const char* path)
{
    Call("listDragStart").Text("path", path);
    return TheRecord().answers.dragAccepted;
}

void OnListDragMove(const POINT* point) { Call("listDragMove").Point("point", point); }

void OnListDragRightButton(const POINT* point, int32_t down)
{
    Call("listDragRightButton").Point("point", point).Number("down", down);
}

void OnListDragDrop(const POINT* point, int32_t left) { Call("listDragDrop").Point("point", point).Number("left", left); }

void OnWindowClosed(int32_t closed) { Call("windowClosed").Number("closed", closed); }

void OnWindowMoved(int32_t x, int32_t y) { Call("windowMoved").Number("x", x).Number("y", y); }

void OnWindowSized(int32_t sizeType, int32_t width, int32_t height)
{
    Call("windowSized").Number("type", sizeType).Number("width", width).Number("height", height);
}

HWND OnShowFilePreview(const char* path, HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t mode, void* view)
{
    const RECT rect{left, top, right, bottom};
    Call("showFilePreview").Text("path", path).Rect("rect", &rect).Number("mode", mode).Pointer("view", view);
    // The old preview goes before the new one is made, so the record never has to hold two. With a
    // null path or no parent it still goes, and the callback returns null.
    RemovePreview();
    if (path && ParentOf(window))
        TheRecord().preview = CreateFilePreview(ParentOf(window), rect, path);
    return TheRecord().preview;
}

void OnRemovePreview()
{
    Call("removePreview");
    RemovePreview();
}

int32_t OnMaterialDragStart(const void* material)
{
    Call("materialDragStart").Pointer("material", material);
    return TheRecord().answers.dragAccepted;
}

void OnMoveSizeLoop(int32_t entering) { Call("moveSizeLoop").Number("entering", entering); }

void OnShowObjectPreview(void* object, const float* values, HWND window, const RECT* rect, int32_t mode, void* view)
{
    Call("showObjectPreview").Pointer("object", object).Pointer("values", values).Rect("rect", rect)
        .Number("mode", mode).Pointer("view", view);
    RemovePreview();
    // The casts check nothing: the memory behind object, values and view must have the layouts
    // named here. OnShowFilePreview, by contrast, merely records its view.
    if (object && rect && ParentOf(window))
        TheRecord().preview = CreateObjectPreview(ParentOf(window), *rect, static_cast<const lmobjtyp*>(object),
                                                  reinterpret_cast<const lmobjextenttyp*>(values),
                                                  static_cast<const float*>(view));
}

void OnReplacePreviewObject(void* object, const float* values)
{
    Call("replacePreviewObject").Pointer("object", object).Pointer("values", values);
    // Works on the preview that is up; the window handle in the record stays the same, unlike in
    // OnShowObjectPreview.
    ReplacePreviewObject(TheRecord().preview, static_cast<const lmobjtyp*>(object),
                         reinterpret_cast<const lmobjextenttyp*>(values));
}

void OnRedrawPreview()
{
    Call("redrawPreview");
    if (TheRecord().preview && IsWindow(TheRecord().preview)) {
        // Invalidating alone would leave the painting to a later turn of the message loop.
        // UpdateWindow sends the paint message at once, so the window is repainted before the
        // library gets control back.
        InvalidateRect(TheRecord().preview, nullptr, TRUE);
        UpdateWindow(TheRecord().preview);
    }
}

void* OnPreviewScene()
{
    Call("previewScene");
    return PreviewScene(TheRecord().preview);
}

int32_t OnSavePreviewPicture(const char* path, void* view)
{
    Call("savePreviewPicture").Text("path", path).Pointer("view", view);
    // savedPicture changes on success alone, so after a failed save it still names the last
    // picture written.
    if (!path || !SavePreviewPicture(TheRecord().preview, path))
        return 0;
    TheRecord().savedPicture = path;
    return 1;
}

int32_t OnSheetCancelling()
{
    Call("sheetCancelling");
    return TheRecord().answers.sheetMayClose;
}

void OnStatusText(const char* text) { Call("statusText").Text("text", text); }

void OnProgressStart(const char* text) { Call("progressStart").Text("text", text); }

void OnProgressText(const char* text) { Call("progressText").Text("text", text); }

void OnProgressPosition(int32_t percent) { Call("progressPosition").Number("percent", percent); }

void OnProgressEnd() { Call("progressEnd"); }

int32_t OnAcceptViewerFile(const char* path)
{
    Call("acceptViewerFile").Text("path", path);
    return TheRecord().answers.viewerFileListed;
}

int32_t OnDescribeViewerFile(const char* path, char* name, HBITMAP* picture, void* further)
{
    Call("describeViewerFile").Text("path", path).Pointer("name", name).Pointer("picture", picture)
        .Pointer("further", further);
    const std::string& scripted = TheRecord().answers.viewerName;
    // Returning 0 here leaves both outputs unwritten. The further pointer is recorded but not
    // used.
    if (scripted.empty() || !name || !picture)
        return 0;
    // One byte is kept for the terminator: a scripted name of 300 characters is cut to 255, and
    // the null goes into name[255].
    const size_t length = std::min(scripted.size(), kViewerNameSize - 1);
    std::memcpy(name, scripted.data(), length);
    name[length] = '\0';
    // A small picture that the caller owns.
    HDC screen = GetDC(nullptr);
    *picture = CreateCompatibleBitmap(screen, 32, 32);
    // The bitmap does not need the device context once it is made, so the context is given back
    // here.
    ReleaseDC(nullptr, screen);
    return 1;
}

LRESULT OnDragWheel(UINT keys, int32_t delta, const POINT* point)
{
    Call("dragWheel").Number("keys", keys).Number("delta", delta).Point("point", point);
    return TheRecord().answers.wheelResult;
}

void OnSelectionChanged(int32_t treeNotRoot, int32_t treeNotRootAgain, int32_t listSelected, const char* path,
                        const DBItemId* item)
{
    Call("selectionChanged").Number("treeNotRoot", treeNotRoot).Number("again", treeNotRootAgain)
        .Number("listSelected", listSelected).Text("path", path).Item("item", item);
}

void OnContextHelp(int32_t where) { Call("contextHelp").Number("where", where); }

int32_t OnCategoryShown(int32_t category)
{
    Call("categoryShown").Number("category", category);
    return TheRecord().answers.categoryResult;
}

void OnCategoryButtonRightClick(int32_t category) { Call("categoryButtonRightClick").Number("category", category); }

void OnAnimationRenamed(const char* oldPath, const char* newName)
{
    Call("animationRenamed").Text("old", oldPath).Text("name", newName);
}

void OnDragStarted(const DBItemId* item) { Call("record.dragStarted").Item("item", item); }

HWND OnShowDatabasePreview(const DBItemId* item, HWND window, const RECT* rect, int32_t reserved)
{
    Call("record.showPreview").Item("item", item).Rect("rect", rect).Number("reserved", reserved);
    RemovePreview();
    // The item is read from its database through the library; one without a shape shows an
    // empty scene.
    hvrender::ObjectFileContent shape;
    // The tests run from left to right, so a null item or library ends the expression before
    // either is dereferenced. The shape is used below just when this is true.
    const bool drawn = item && TheRecord().library && DatabaseObjectShape(*TheRecord().library, *item, shape);
    if (rect && ParentOf(window))
        TheRecord().preview = drawn ? CreateContentPreview(ParentOf(window), *rect, shape)
                                    : CreateFilePreview(ParentOf(window), *rect, "");
    return TheRecord().preview;
}

}  // namespace

// The pointers lead into the record's own entries, in the order of the calls, and must not be used
// after ResetRecord has replaced them.
std::vector<const HostCall*> HostRecord::Calls(const std::string& slot) const
{
    std::vector<const HostCall*> found;
    for (const HostCall& call : calls)
        if (call.slot == slot)
            found.push_back(&call);
    return found;
}

HostRecord& Record() { return TheRecord(); }

// The preview is destroyed first, because its handle is lost once the record is replaced. The
// scripted answers, the library and previewParent go back to their defaults too, so a host that
// needs them sets them again.
void ResetRecord()
{
    RemovePreview();
    TheRecord() = HostRecord{};
}

CatalogHostCallbacks RecordingCallbacks()
{
    // The functions are matched to the fields by position, so this order must follow the struct's.
    // Swapping two of the same signature, such as OnProgressStart and OnProgressText, would still
    // compile and record calls under the wrong slot.
    return CatalogHostCallbacks{OnListDragStart,     OnListDragMove,       OnListDragRightButton,  OnListDragDrop,
                                OnWindowClosed,      OnWindowMoved,        OnWindowSized,          OnShowFilePreview,
                                OnRemovePreview,     OnMaterialDragStart,  OnMoveSizeLoop,         OnShowObjectPreview,
                                OnReplacePreviewObject, OnRedrawPreview,   OnPreviewScene,         OnSavePreviewPicture,
                                OnSheetCancelling,   OnStatusText,         OnProgressStart,        OnProgressText,
                                OnProgressPosition,  OnProgressEnd,        OnAcceptViewerFile,     OnDescribeViewerFile,
                                OnDragWheel,         OnSelectionChanged,   OnContextHelp,          OnCategoryShown,
                                OnCategoryButtonRightClick, OnAnimationRenamed};
}

CatalogHostRecord RecordingHostRecord(int32_t variantContext)
{
    return CatalogHostRecord{OnDragStarted, OnShowDatabasePreview, variantContext};
}

}  // namespace hvexpldb_host
