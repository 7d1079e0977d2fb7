/*
 * Builds a chain of halved grey images in the constructor and hands out pointers to them. Each
 * level is reduced from the one before, so level 0 must be in place first. The destructor treats
 * level 0 apart because it may still be the caller's image.
 */
#include "CtvPyramid.h"

#include "image/CtvImageT.h"

CtvPyramid::CtvPyramid(CtvImage* source, int levelCount, bool takeOwnership)
{
    if (levelCount < 1 || !source) {
        if (takeOwnership)
            delete source;  // nowhere to keep it
        // Without a source the count is kept but every level is null, so GetLevel can answer null
        // inside the range too.
        if (levelCount >= 1)
            m_levels.assign(static_cast<size_t>(levelCount), nullptr);
        return;
    }
    m_levels.assign(static_cast<size_t>(levelCount), nullptr);
    m_ownsLevel0 = takeOwnership;
    if (source->GetPixelType() == CtvImage::kGray8) {
        m_levels[0] = static_cast<Level*>(source);
    } else {
        m_levels[0] = new Level(*source);
        if (takeOwnership)
            delete source;
        // The conversion is the pyramid's own image, even when the caller keeps the source.
        m_ownsLevel0 = true;
    }
    for (size_t i = 1; i < m_levels.size(); ++i)
        m_levels[i] = Reduce(*m_levels[i - 1]);
}

CtvPyramid::~CtvPyramid()
{
    if (m_ownsLevel0 && !m_levels.empty())
        delete m_levels[0];
    for (size_t i = 1; i < m_levels.size(); ++i)
        delete m_levels[i];
}

CtvPyramid::Level* CtvPyramid::GetLevel(int i)
{
    return i >= 0 && i < GetLevelCount() ? m_levels[static_cast<size_t>(i)] : nullptr;
}

const CtvPyramid::Level* CtvPyramid::GetLevel(int i) const
{
    return i >= 0 && i < GetLevelCount() ? m_levels[static_cast<size_t>(i)] : nullptr;
}

CtvPyramid::Level* CtvPyramid::Reduce(const Level& level)
{
    const int width = level.GetWidth() / 2;
    const int height = level.GetHeight() / 2;
    auto* reduced = new Level(width, height, true);
    for (int y = 0; y < height; ++y) {
        const CtvGrayT<unsigned char>* top = level.Row(2 * y);
        const CtvGrayT<unsigned char>* bottom = level.Row(2 * y + 1);
        CtvGrayT<unsigned char>* out = reduced->Row(y);
        for (int x = 0; x < width; ++x) {
            // trunc(sum x 0.25 + 0.49), in integers.
            const int sum = top[2 * x].value + top[2 * x + 1].value + bottom[2 * x].value + bottom[2 * x + 1].value;
            // A sum of 7 gives 8 / 4 = 2 and a sum of 6 gives 7 / 4 = 1; the largest, 1020, gives
            // 255, so the byte can't overflow.
            out[x].value = static_cast<unsigned char>((sum + 1) / 4);
        }
    }
    return reduced;
}
