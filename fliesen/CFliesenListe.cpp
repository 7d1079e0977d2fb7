#include "fliesen/CFliesenListe.h"

namespace fliesen {

std::string CFliesenListe::TexturName(size_t index) const
{
    return index < m_tiles.size() ? m_tiles[index]->TexturFile() : std::string();
}

}  // namespace fliesen
