// "L": one locator of a project, a named point in space that reference systems name by its "i":
// its kind, two flags and, as children, its position and display colour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlColor;
class CtvmlPosition;

class CtvmlLocator : public CxmlElement {
public:
    static constexpr std::string_view kAttributeId = "i";
    static constexpr std::string_view kAttributeName = "n";
    static constexpr std::string_view kAttributeKind = "u";
    static constexpr std::string_view kAttributeA = "a";
    static constexpr std::string_view kAttributeD = "d";

    // Kinds of locator, written "n", "k", "p" and "a".
    static constexpr int kKindN = 1;
    static constexpr int kKindK = 2;
    static constexpr int kKindP = 3;
    static constexpr int kKindA = 4;

    CtvmlLocator();
    ~CtvmlLocator() override;

    bool IsDefault() const override;  // false: a locator is always written
    // Each attribute when it differs from its default.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "n", "k", "p" or "a" for kinds 1 to 4, else empty.
    static std::string_view KindKeyword(int kind);
    // 1 to 4 for exactly those keywords; 3 for any other text.
    static int ParseKind(std::string_view keyword);

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    bool GetA() const { return m_a; }
    void SetA(bool a) { m_a = a; }
    bool GetD() const { return m_d; }
    void SetD(bool d) { m_d = d; }

    // The position and colour are the first ones added; later ones are children only.
    CtvmlPosition* AddPosition();
    CtvmlPosition* GetPosition() { return m_position.Get(); }
    const CtvmlPosition* GetPosition() const { return m_position.Get(); }
    CtvmlColor* AddColor();
    CtvmlColor* GetColor() { return m_color.Get(); }
    const CtvmlColor* GetColor() const { return m_color.Get(); }

private:
    int32_t m_id = 0;
    std::string m_name;
    int32_t m_kind = kKindP;
    bool m_a = false;
    bool m_d = true;
    CtvmlFirstChild<CtvmlPosition> m_position;
    CtvmlFirstChild<CtvmlColor> m_color;
};
