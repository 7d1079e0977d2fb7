// "MAP": the image texture of a material: the image file as the project save wrote it and, for a
// texture taken from the project's own photographs, the numbers of the shots it comes from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CxmlElement.h"

class CtvmlTextureMap : public CxmlElement {
public:
    static constexpr std::string_view kAttributeImage = "img";
    static constexpr std::string_view kAttributeShots = "sl";

    CtvmlTextureMap();
    ~CtvmlTextureMap() override;

    bool IsDefault() const override;  // false: always written
    // "img" always, also empty; "sl" when it holds a number, ascending runs as "first-last".
    void WriteAttributes(CxmlFormatter& formatter) const override;

    const std::string& GetImage() const { return m_image; }
    void SetImage(const std::string& image) { m_image = image; }

    // The low 24 bits of the shots' ids, in the order added.
    void AddShotIndex(int32_t shot) { m_shots.push_back(shot); }
    int GetShotIndexCount() const { return static_cast<int>(m_shots.size()); }
    // Throws std::out_of_range for an index not below the count.
    int32_t GetShotIndex(int index) const;

private:
    std::string m_image;
    std::vector<int32_t> m_shots;
};
