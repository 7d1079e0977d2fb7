// A choice shown as a button with one bitmap and a caption.
#pragma once

#include <memory>

#include "framework/CtvBitmapInfo.h"
#include "widgets/CtwCommandBaseButton.h"

class CtwCommandButton : public CtwCommandBaseButton {
public:
    // The text is the caller's and must outlive the record.
    CtwCommandButton(int command, const CtvBitmapInfo& bitmap, const char* text, int messageId)
        : CtwCommandBaseButton(command, messageId), m_bitmap(std::make_unique<CtvBitmapInfo>(bitmap)), m_text(text)
    {
    }

    const CtvBitmapInfo& GetBitmap() const { return *m_bitmap; }
    const char* GetText() const { return m_text; }

private:
    std::unique_ptr<CtvBitmapInfo> m_bitmap;
    const char* m_text = nullptr;  // not owned
};
