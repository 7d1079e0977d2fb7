// "PREL": a plane relation of the scene: a name, a number "rs", an axis, a kind "is", a value "v",
// a list of numbers "ll" and a flag "ef". The program reads it and writes it back unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CxmlElement.h"

class CtvmlPlaneRelation : public CxmlElement {
public:
    static constexpr std::string_view kAttributeName = "n";
    static constexpr std::string_view kAttributeRs = "rs";
    static constexpr std::string_view kAttributeAxis = "a";
    static constexpr std::string_view kAttributeIs = "is";
    static constexpr std::string_view kAttributeV = "v";
    static constexpr std::string_view kAttributeList = "ll";
    static constexpr std::string_view kAttributeEf = "ef";

    // Values of "is", written "u", "e" and "k"; camera constraints share them.
    static constexpr int kIsU = 1;
    static constexpr int kIsE = 2;
    static constexpr int kIsK = 3;

    CtvmlPlaneRelation();
    ~CtvmlPlaneRelation() override;

    bool IsDefault() const override;  // false: a plane relation is always written
    // "a" always (empty for no axis); the others when they differ from their defaults, "ll" in
    // run form.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "u", "e" or "k" for 1 to 3, else empty.
    static std::string_view IsKeyword(int is);
    // 1 to 3 for exactly those keywords; 1 for any other text.
    static int ParseIs(std::string_view keyword);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetRs() const { return m_rs; }
    void SetRs(int rs) { m_rs = rs; }
    // 1 x, 2 y, 3 z, 0 none, as for a reference axis.
    int GetAxis() const { return m_axis; }
    void SetAxis(int axis) { m_axis = axis; }
    int GetIs() const { return m_is; }
    void SetIs(int is) { m_is = is; }
    double GetV() const { return m_v; }
    void SetV(double v) { m_v = v; }
    bool GetEf() const { return m_ef; }
    void SetEf(bool ef) { m_ef = ef; }

    void AddListEntry(int entry) { m_list.push_back(entry); }
    int GetListCount() const { return static_cast<int>(m_list.size()); }
    // Throws std::out_of_range for an index not below the count.
    int GetListEntry(int index) const;

private:
    std::string m_name;
    int32_t m_rs = 0;
    int32_t m_axis = 0;
    int32_t m_is = kIsU;
    double m_v = 0;
    std::vector<int32_t> m_list;
    bool m_ef = true;
};
