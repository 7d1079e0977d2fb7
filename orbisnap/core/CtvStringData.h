// A text item of a data control, such as one entry of a list.
#pragma once

#include <string>

#include "CtvData.h"
#include "CtvString.h"

class CtvStringData : public CtvData {
public:
    CtvStringData() = default;
    explicit CtvStringData(const CtvString& text) : m_text(text) {}
    explicit CtvStringData(const std::string& text) : m_text(text) {}
    explicit CtvStringData(const char* text) : m_text(text) {}  // null counts as empty
    explicit CtvStringData(int value) { m_text.SetInt(value); }  // its decimal text

    std::unique_ptr<CtvData> Clone() const override { return std::make_unique<CtvStringData>(*this); }

    const CtvString& GetString() const { return m_text; }
    void SetString(const CtvString& text) { m_text = text; }

private:
    CtvString m_text;
};
