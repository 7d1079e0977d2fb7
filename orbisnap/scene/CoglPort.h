// The port through which everything draws with OpenGL: the GL state it caches so that drawing
// code may set it before every object and GL is called only on a change, the extension test,
// bitmap fonts with cached strings, and texture objects. The window-system side (contexts and
// device contexts) is CtvglPort's.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "core/CtvString.h"

class CoglContext;
class CoglListSpace;
class CoglStringCached;
struct CoglTextureRecord;
class CtvImage;

class CoglPort {
public:
    static constexpr int kCapabilityCount = 17;
    // Texture ids the port chooses lie in kFirstPortTextureId .. 0xFFFFFFFF; callers may use others.
    static constexpr uint32_t kFirstPortTextureId = 0xFF000000u;

    CoglPort();
    CoglPort(const CoglPort&) = delete;
    CoglPort& operator=(const CoglPort&) = delete;
    // Deletes the cached strings, not the context: owners release the port first.
    virtual ~CoglPort();

    virtual bool MakeCurrent() = 0;
    virtual bool IsCurrent() = 0;
    virtual bool IsReady() = 0;
    virtual const CoglContext* GetContext() const = 0;
    virtual CoglContext* GetContext() = 0;
    // 255 display lists from first list id on, glyphs 0 to 254 of a window-system font.
    virtual bool CreateFontLists(const CtvString& faceName, int pointSize, int firstList);
    virtual bool CheckTextureBorderClamp();

    // Only a bound port has a list space.
    const CoglListSpace* GetListSpace() const;
    CoglListSpace* GetListSpace();

    // GL capabilities; the first call of either applies the capability table.
    void Enable(GLenum capability);
    void Disable(GLenum capability);
    void ApplyCapabilityTable();

    // Cached matrices; each leaves GL_MODELVIEW current when it changes anything.
    void SetTextureScale(float s, float t);
    void ResetTextureMatrix();
    void SetFrustum(double left, double right, double bottom, double top, double zNear, double zFar);
    // A column-major matrix, as GL stores it. Only the diagonal and the translation are compared
    // with the last one loaded.
    void LoadModelView(const double matrix[16]);
    void LoadIdentityModelView();

    // Whether the GL_EXTENSIONS list of the current context holds the name as a whole word.
    static bool IsExtensionSupported(const char* name);
    bool HasBorderClamp() const { return m_borderClamp; }

    // Bitmap fonts, kept in the list space by face and size.
    static CtvString MakeFontKey(const CtvString& faceName, int pointSize);
    int CreateFont(const CtvString& faceName, int pointSize);
    int FindFont(const CtvString& faceName, int pointSize);
    bool IsFont(int firstList);
    bool ReleaseFont(int firstList);
    int GetFontSize(int firstList);
    int GetCurrentFont() const { return m_currentFont; }
    void SetCurrentFont(int firstList) { m_currentFont = firstList; }
    int GetCurrentFontSize();
    // At the current raster position, with the current font.
    void DrawText(const CtvString& text);
    // The index of the new cached string in the port's list.
    int AddCachedString(const CtvString& text);
    const std::vector<CoglStringCached*>& GetCachedStrings() const { return m_cachedStrings; }

    // Textures, kept in the list space by id. An id of 0 lets the port choose one.
    uint32_t AddTextureFromImage(CtvImage* image, uint32_t id, bool purgeable);
    uint32_t AddTextureFromFile(const CtvString& path, uint32_t id, bool purgeable);
    CoglTextureRecord* FindTexture(uint32_t id);
    bool HasTexture(uint32_t id);
    bool BindTexture(uint32_t id, unsigned int requestedSize, GLenum environment, GLenum wrap, GLenum filter);
    bool BindTexture(uint32_t id, GLenum environment, GLenum wrap, GLenum filter);
    bool ReleaseTexture(uint32_t id);
    void PurgeTextures();
    int GetMaxTextureSize();
    void SetMaxTextureSize(int size);
    int GetTextureMemory() const { return m_textureMemory; }
    unsigned int GetLastBoundTexture() const { return m_lastBoundTexture; }

protected:
    uint32_t AllocateTextureId();
    uint32_t AddTexture(uint32_t id, CtvImage* image, const CtvString& path, bool purgeable);
    bool UploadTexture(CoglTextureRecord& record, CtvImage* image, unsigned int requestedSize);
    bool BindTextureRecord(CoglTextureRecord& record, unsigned int size, GLenum environment, GLenum wrap, GLenum filter);

private:
    void DeleteGlTexture(CoglTextureRecord& record);

    int m_currentFont = 0;
    int m_textureMemory = 0;
    unsigned int m_lastBoundTexture = 0;
    std::vector<CoglStringCached*> m_cachedStrings;
    bool m_borderClamp = false;
    bool m_capabilitiesApplied = false;
    bool m_capabilities[kCapabilityCount] = {};
    float m_textureScaleS = 1.0f;
    float m_textureScaleT = 1.0f;
    double m_frustum[6] = {};
    bool m_modelViewIsIdentity = false;
    double m_modelView[6] = {};  // elements 0, 5, 10, 12, 13 and 14
};
