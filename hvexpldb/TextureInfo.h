// The article information of a texture file, from the "tex.ini" file of its folder: a section
// named after the texture (its file name without extension) with the keys maker, article number,
// price and information. The key names are texts of the module's string table, so a translated
// module reads translated keys.
#pragma once

#include <string>

struct TextureInfo {
    static constexpr int kTexts = 4;  // maker, article number, price, information

    std::string path;
    std::string name;         // the file name without extension
    std::string texts[kTexts];  // "Inconnu" where not found
    int count = 0;            // how many were found

    // Fills the texts for the texture at `texturePath`; without a "tex.ini" they stay empty.
    void ReadTextureIni(const std::string& texturePath);
};
