// The port's texture objects: registration by id in the list space, uploads sized to powers of
// two, binding with wrap, filter and environment, release and purge.
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "CoglListSpace.h"
#include "CoglPort.h"
#include "CoglTextureRecord.h"
#include "image/CtvImage.h"
#include "image/CtvImageLoaderList.h"

namespace {

constexpr GLenum kClampToBorder = 0x812D;  // GL_CLAMP_TO_BORDER_ARB
constexpr GLenum kBgr = 0x80E0;  // GL_BGR_EXT
constexpr GLenum kBgra = 0x80E1;  // GL_BGRA_EXT

// Rounds up: 300 gives 512, 512 stays, and values below 1 give 1. The bound at 2^30 keeps the
// shift from overflowing an int.
int PowerOfTwoAtLeast(int value)
{
    int power = 1;
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}

}  // namespace

// Picks one past the largest id in use, but never below the port's range: with 0x10 as the largest
// it gives 0xFF000000, with 0xFF000004 it gives 0xFF000005. Nothing is reserved until AddTexture
// enters the id.
uint32_t CoglPort::AllocateTextureId()
{
    CoglListSpace* space = GetListSpace();
    if (!space || space->textures.empty())
        return kFirstPortTextureId;
    // The map is ordered by id, so its last entry holds the largest.
    const uint32_t largest = space->textures.rbegin()->first;
    if (largest < kFirstPortTextureId)
        return kFirstPortTextureId;
    if (largest < 0xFFFFFFFFu)
        return largest + 1;
    // Every id up to the top is the largest: take the lowest gap of the port's range.
    uint32_t expected = kFirstPortTextureId;
    for (auto it = space->textures.lower_bound(kFirstPortTextureId); it != space->textures.end(); ++it) {
        if (it->first != expected)
            return expected;
        // The whole range is taken. 0 tells AddTexture to give up, and stopping here keeps the
        // increment from wrapping.
        if (expected == 0xFFFFFFFFu)
            return 0;
        ++expected;
    }
    return expected;
}

// Registers a texture and returns its id, or 0 on failure. An image is uploaded at once, while a
// path is just stored and loaded at the first bind, so an unreadable file shows up in BindTexture
// and not here.
uint32_t CoglPort::AddTexture(uint32_t id, CtvImage* image, const CtvString& path, bool purgeable)
{
    CoglListSpace* space = GetListSpace();
    if (!space)
        return 0;
    if (id == 0) {
        id = AllocateTextureId();
        if (id == 0)
            return 0;
    }
    auto found = space->textures.find(id);
    // A known id gains a reference; the image or path passed this time is ignored.
    if (found != space->textures.end()) {
        ++found->second->refCount;
        return id;
    }
    auto record = std::make_unique<CoglTextureRecord>();
    if (!path.IsEmpty()) {
        record->path = path;
    } else if (!image || !UploadTexture(*record, image, 0)) {
        return 0;
    }
    record->purgeable = purgeable;
    record->refCount = 1;
    // The map takes over ownership only now, so the failed upload above frees the record by
    // itself.
    space->textures[id] = record.release();
    return id;
}

uint32_t CoglPort::AddTextureFromImage(CtvImage* image, uint32_t id, bool purgeable)
{
    return AddTexture(id, image, CtvString(), purgeable);
}

uint32_t CoglPort::AddTextureFromFile(const CtvString& path, uint32_t id, bool purgeable)
{
    return AddTexture(id, nullptr, path, purgeable);
}

CoglTextureRecord* CoglPort::FindTexture(uint32_t id)
{
    CoglListSpace* space = GetListSpace();
    if (!space)
        return nullptr;
    auto found = space->textures.find(id);
    return found == space->textures.end() ? nullptr : found->second;
}

bool CoglPort::HasTexture(uint32_t id)
{
    return FindTexture(id) != nullptr;
}

// Without a list space the answer is 0, which makes UploadTexture refuse the image.
int CoglPort::GetMaxTextureSize()
{
    CoglListSpace* space = GetListSpace();
    return space ? space->maxTextureSize : 0;
}

void CoglPort::SetMaxTextureSize(int size)
{
    if (CoglListSpace* space = GetListSpace())
        space->maxTextureSize = size;
}

// Creates the GL texture for a record from an image the caller has checked for null. Channel
// counts other than 1, 3 and 4, and depths other than 8 and 16 bits, are refused. A requestedSize
// of 0 asks for the full size.
bool CoglPort::UploadTexture(CoglTextureRecord& record, CtvImage* image, unsigned int requestedSize)
{
    GLenum format = 0;
    switch (image->GetChannels()) {
    case 1: format = GL_LUMINANCE; break;
    case 3: format = kBgr; break;
    case 4: format = kBgra; break;
    default: return false;
    }
    GLenum type = 0;
    switch (image->GetBitsPerChannel()) {
    case 8: type = GL_UNSIGNED_BYTE; break;
    case 16: type = GL_UNSIGNED_SHORT; break;
    default: return false;
    }
    const int channels = image->GetChannels();
    const int maxSize = GetMaxTextureSize();
    const int w = std::min(image->GetWidth(), maxSize);
    const int h = std::min(image->GetHeight(), maxSize);
    if (w < 1 || h < 1)
        return false;
    GLint glMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMax);
    int W = std::min(PowerOfTwoAtLeast(w), static_cast<int>(glMax));
    int H = std::min(PowerOfTwoAtLeast(h), static_cast<int>(glMax));
    // The larger side before any request reduces it: a 300 x 200 image gives 512 x 256 and so 512,
    // if the limits allow. BindTexture compares later requests with this value.
    record.textureSize = std::max(W, H);
    // Bounded while still unsigned, so that the conversion to int cannot turn negative.
    int requested = static_cast<int>(std::min<unsigned int>(requestedSize, 1u << 30));
    if (requested > 0) {
        if (requested < record.textureSize) {
            W = std::min(W, requested);
            H = std::min(H, requested);
        } else {
            // A request that would not shrink the texture is stored as 0, the same value
            // BindTexture passes for full size. Storing the request itself would make the next
            // bind see a difference and load the file again.
            requested = 0;
        }
    }
    record.requestedSize = requested;
    const int u = std::min(w, W), v = std::min(h, H);

    // The size of the four that fits the image's extent best (ties to the earlier); halving
    // never goes below one pixel.
    const int halfW = std::max(W / 2, 1), halfH = std::max(H / 2, 1);
    const int sizes[4][2] = {{W, H}, {halfW, halfH}, {W, halfH}, {halfW, H}};
    int chosen = 0;
    long bestCost = 0;
    for (int i = 0; i < 4; ++i) {
        const long cost = std::labs(static_cast<long>(sizes[i][1] - v) + (sizes[i][0] - u));
        if (i == 0 || cost < bestCost) {
            chosen = i;
            bestCost = cost;
        }
    }
    W = sizes[chosen][0];
    H = sizes[chosen][1];

    // Done before a GL name is generated, so a failure here leaves no texture object behind.
    std::unique_ptr<CtvImage> resampled(image->Resize(W, H));
    if (!resampled)
        return false;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Kept in the record because DeleteGlTexture has to subtract exactly what was added here.
    record.memory = W * H * channels;
    m_textureMemory += record.memory;
    // Rows bottom-up, padded to 4 bytes: GL's default unpack alignment reads them as they are.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, channels, W, H, 0, format, type, resampled->GetBits());
    glPopClientAttrib();
    glFinish();
    record.glName = name;
    // The image was resampled to fill the whole texture, so coordinates from 0 to 1 cover it
    // without scaling.
    record.scaleS = 1.0;
    record.scaleT = 1.0;
    return true;
}

// Does nothing without a GL texture. Clearing the name marks the record as not loaded, which makes
// BindTextureRecord upload it again, and keeps the memory from being subtracted twice.
void CoglPort::DeleteGlTexture(CoglTextureRecord& record)
{
    if (!record.glName)
        return;
    glDeleteTextures(1, &record.glName);
    m_textureMemory -= record.memory;
    record.glName = 0;
}

bool CoglPort::BindTexture(uint32_t id, GLenum environment, GLenum wrap, GLenum filter)
{
    return BindTexture(id, 0, environment, wrap, filter);
}

bool CoglPort::BindTexture(uint32_t id, unsigned int requestedSize, GLenum environment, GLenum wrap, GLenum filter)
{
    // Applies to the local value, so the record's cached wrap later holds the mode really given to
    // GL.
    if (wrap == GL_CLAMP && m_borderClamp)
        wrap = kClampToBorder;
    CoglTextureRecord* record = FindTexture(id);
    if (!record)
        return false;
    unsigned int size = 0;
    // A reduced size needs a file to load again. A texture made from an image has no path and
    // stays at the size it was uploaded with.
    if (requestedSize > 0 && !record->path.IsEmpty()) {
        // Rounding to a power of two keeps slightly different requests from causing reloads: 200
        // and 250 both become 256.
        size = 1;
        while (size < requestedSize && size < (1u << 30))
            size <<= 1;
        // textureSize is 0 before the first load; the request then goes through, and UploadTexture
        // does this same reduction to 0.
        if (record->textureSize != 0 && size >= static_cast<unsigned int>(record->textureSize))
            size = 0;
    }
    return BindTextureRecord(*record, size, environment, wrap, filter);
}

bool CoglPort::BindTextureRecord(CoglTextureRecord& record, unsigned int size, GLenum environment, GLenum wrap,
                                 GLenum filter)
{
    m_lastBoundTexture = record.glName;
    // The texture exists at another size, so it is dropped here and loaded again below.
    if (record.glName && static_cast<int>(size) != record.requestedSize) {
        DeleteGlTexture(record);
        // A new texture object starts with GL's default parameters. -1 matches no GL mode, so both
        // are set again below.
        record.wrap = -1;
        record.filter = -1;
    }
    if (!record.glName) {
        CtvImageLoaderList loaders;
        std::unique_ptr<CtvImage> image(loaders.LoadImage(record.path));
        if (!image || !UploadTexture(record, image.get(), size))
            return false;
        m_lastBoundTexture = record.glName;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, record.glName);
    // The environment belongs to GL's texture unit and not to the texture object, so it is set at
    // every bind. Wrap and filter stay with the object and are sent on a change.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(environment));
    record.environment = static_cast<int>(environment);
    if (static_cast<int>(wrap) != record.wrap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
        record.wrap = static_cast<int>(wrap);
    }
    if (static_cast<int>(filter) != record.filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
        // With one level uploaded, GL's default mipmapping filter would leave the texture
        // incomplete, so the filter must be GL_NEAREST or GL_LINEAR.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
        record.filter = static_cast<int>(filter);
    }
    SetTextureScale(static_cast<float>(record.scaleS), static_cast<float>(record.scaleT));
    // SetTextureScale returns early when the scale is unchanged and then leaves the matrix mode
    // alone.
    glMatrixMode(GL_MODELVIEW);
    return true;
}

bool CoglPort::ReleaseTexture(uint32_t id)
{
    // glDeleteTextures acts on the current context, and the list space is reached through the
    // port's context.
    MakeCurrent();
    CoglListSpace* space = GetListSpace();
    if (!space)
        return false;
    auto found = space->textures.find(id);
    if (found == space->textures.end())
        return false;
    CoglTextureRecord* record = found->second;
    // Other users still hold the texture; the last release deletes the GL object, the map entry
    // and the record.
    if (--record->refCount > 0)
        return true;
    DeleteGlTexture(*record);
    space->textures.erase(found);
    delete record;
    return true;
}

// Drops purgeable textures whatever their reference count, so their ids are unknown afterwards and
// have to be added again before a bind.
void CoglPort::PurgeTextures()
{
    MakeCurrent();
    CoglListSpace* space = GetListSpace();
    if (!space)
        return;
    for (auto it = space->textures.begin(); it != space->textures.end();) {
        if (!it->second->purgeable) {
            ++it;
            continue;
        }
        DeleteGlTexture(*it->second);
        delete it->second;
        // Erasing invalidates the iterator, so the loop goes on from the one returned.
        it = space->textures.erase(it);
    }
}
