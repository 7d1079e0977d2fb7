/*
 * Opens files through QuickTime's graphics importers and draws them into RGBA images. Probe must
 * run first: it opens an importer for the file name and leaves it in the slot, where Load finds
 * it; the next Probe or the destructor closes it. Load works through Draw, which has the importer
 * draw into a graphics world over the image's own memory and then flips the rows.
 */
#include "QTLoader.h"

#include <cstring>
#include <new>
#include <span>

#include "CtvImageT.h"
#include "quicktime/GraphicsImport.h"
#include "quicktime/Memory.h"
#include "quicktime/MovieToolbox.h"

namespace {

constexpr int32_t kStartFlags = 3;

// Disposes of the world, of the description and of an image that was not handed out, on every path.
struct DrawingState {
    GWorldPtr world = nullptr;
    ImageDescriptionHandle description = nullptr;
    CtvImageT<CtvRGBA>* image = nullptr;

    ~DrawingState()
    {
        // The world goes first, because it draws into memory that the image owns.
        if (world)
            DisposeGWorld(world);
        if (description)
            DisposeHandle(reinterpret_cast<Handle>(description));
        delete image;
    }
};

}  // namespace

QTLoader::QTLoader()
{
    if (InitializeQTML(kStartFlags) != noErr)
        return;
    if (EnterMovies() != noErr) {
        // Undone here, since the destructor stops the toolbox only when quickTimeReady is set.
        TerminateQTML();
        return;
    }
    quickTimeReady = true;
    m_slot = std::make_unique<ImporterSlot>();
}

QTLoader::~QTLoader()
{
    // The importer belongs to the toolbox, so it is closed while the toolbox still runs.
    CloseImporter();
    m_slot.reset();
    if (quickTimeReady) {
        ExitMovies();
        TerminateQTML();
    }
}

void QTLoader::CloseImporter()
{
    if (m_slot && m_slot->isOpen) {
        CloseComponent(m_slot->importer);
        m_slot->importer = nullptr;
        m_slot->isOpen = false;
    }
}

bool QTLoader::Probe(FILE*, const unsigned char*, CtvString fileName)
{
    if (!quickTimeReady || !m_slot)
        return false;
    // Closing the previous importer first means that a failed probe leaves none open, and Load
    // then refuses.
    CloseImporter();
    // The full path goes in the file record's name, with volume and folder 0.
    const std::string name = fileName.GetMultiByte();
    FSSpec file{0, 0, {}};
    // The record's name is a Pascal string: one length byte, then at most 255 bytes of text.
    if (name.empty() || name.size() > 255)
        return false;
    file.name[0] = static_cast<unsigned char>(name.size());
    std::memcpy(file.name + 1, name.data(), name.size());
    ComponentInstance importer = nullptr;
    if (GetGraphicsImporterForFile(&file, &importer) != noErr)
        return false;
    m_slot->importer = importer;
    m_slot->isOpen = true;
    return true;
}

CtvImage* QTLoader::Load(FILE*)
{
    if (!quickTimeReady || !m_slot || !m_slot->isOpen)
        return Refuse("no picture importer was found for the file");
    try {
        return Draw();
    } catch (const std::bad_alloc&) {
        return Refuse(kNotEnoughMemoryForImage);
    }
}

CtvImage* QTLoader::Draw()
{
    DrawingState state;
    if (GraphicsImportGetImageDescription(m_slot->importer, &state.description) != noErr || !state.description)
        return Refuse("the picture importer cannot describe the file");
    const int width = (*state.description)->width;
    const int height = (*state.description)->height;
    if (width > 0 && height > 0 && !WithinPixelLimit(width, height))
        return Refuse(TooManyPixels(width, height));
    state.image = new CtvImageT<CtvRGBA>(width, height, false);
    state.world = state.image->NewGWorld();
    PixMapHandle pixels = state.world ? GetGWorldPixMap(state.world) : nullptr;
    if (!pixels)
        return Refuse("the picture is too large to be drawn (more than 32767 pixels a side)");
    if (GraphicsImportSetGWorld(m_slot->importer, state.world, nullptr) != noErr ||
        GraphicsImportDraw(m_slot->importer) != noErr)
        return Refuse("the picture importer cannot draw the file");

    CtvImageT<CtvRGBA>& image = *state.image;
    LockPixels(pixels);
    // The world fills the image's memory from its first byte, which holds the image's bottom row.
    image.FlipVertical();
    // A pixel map of fewer than four components carries no alpha, so the pixels are made opaque.
    if ((*pixels)->cmpCount < 4)
        for (int r = 0; r < image.GetHeight(); ++r)
            for (CtvRGBA& pixel : std::span(image.Row(r), image.GetWidth()))
                pixel.a = 255;
    UnlockPixels(pixels);
    CtvImage* drawn = state.image;
    // Hands the image to the caller; otherwise the destructor of `state` would delete it on
    // return.
    state.image = nullptr;
    return drawn;
}
