/*
 * Keeps the latest binding of each rebound key and stamps a copy of it on every press as it is
 * heard, so Take can answer later whatever was bound since.
 */
#include "KeyHistory.h"

namespace win::x11 {

void KeyHistory::Bound(unsigned first, unsigned count, unsigned perKey, const std::vector<unsigned long>& symbols)
{
    for (unsigned i = 0; i < count; ++i) {
        const size_t begin = static_cast<size_t>(i) * perKey;
        // Keys without a full set of symbols keep their earlier binding: with perKey 2 and 5
        // symbols, the third key needs 6 and ends the loop.
        if (begin + perKey > symbols.size())
            break;
        std::vector<unsigned long> key(symbols.begin() + static_cast<std::ptrdiff_t>(begin),
                                       symbols.begin() + static_cast<std::ptrdiff_t>(begin + perKey));
        // Trailing empty entries say nothing; a key with none left types nothing.
        while (!key.empty() && key.back() == 0)
            key.pop_back();
        m_bound[first + i] = std::move(key);
    }
}

// Presses already heard stay queued with the symbols they were given.
void KeyHistory::Reset() { m_bound.clear(); }

void KeyHistory::Pressed(uint32_t time, unsigned keycode)
{
    Press press;
    if (auto it = m_bound.find(keycode); it != m_bound.end()) {
        press.rebound = true;
        press.symbols = it->second;
    }
    m_presses.push_back({time, keycode, std::move(press)});
    if (m_presses.size() > kKeptPresses)
        m_presses.pop_front();
}

std::optional<KeyHistory::Press> KeyHistory::Take(unsigned keycode, uint32_t time)
{
    for (auto it = m_presses.begin(); it != m_presses.end(); ++it)
        if (it->time == time && it->keycode == keycode) {
            Press press = std::move(it->press);
            // The press is moved out first, since erasing destroys its entry along with the older
            // ones.
            m_presses.erase(m_presses.begin(), it + 1);
            return press;
        }
    return std::nullopt;
}

}  // namespace win::x11
