// A caption with an optional bitmap that shows a value and never sends one; subclasses say where
// the text comes from.
#pragma once

#include <memory>

#include "framework/CtvBitmapInfo.h"
#include "widgets/CtwWidget.h"

class CtwStatic : public CtwWidget {
public:
    static constexpr int kTextColour = 14;  // the look and feel's colour of static text

    CtwStatic();
    ~CtwStatic() override;

    // Fills the text from the current data control.
    virtual void TakeText() = 0;

    // The look and feel's layout code of bitmap and text.
    void SetStaticLayout(int layout) { m_staticLayout = layout; }
    int GetStaticLayout() const { return m_staticLayout; }
    void SetBitmap(const CtvBitmapInfo& bitmap) { m_bitmap = std::make_unique<CtvBitmapInfo>(bitmap); }
    CtvBitmapInfo* GetBitmap() const { return m_bitmap.get(); }

    void FitToContent() override;
    void Paint(Ctv2DDraw* draw) override;

    void UpdateValue() override;
    bool StoreValue() override { return false; }
    void ShowUndefined() override { GetText().Empty(); }

private:
    std::unique_ptr<CtvBitmapInfo> m_bitmap;
    int m_staticLayout = 0;
};
