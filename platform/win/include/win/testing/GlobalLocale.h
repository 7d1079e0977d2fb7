// Sets the C library's and the C++ global locale for one test and puts the old ones back afterwards,
// for tests that numbers are read and written the same whatever the user's locale.
#pragma once

#include <clocale>
#include <locale>
#include <string>

namespace win::testing {

class GlobalLocale {
public:
    explicit GlobalLocale(const char* name) : m_oldC(std::setlocale(LC_ALL, nullptr))
    {
        m_active = std::setlocale(LC_ALL, name) != nullptr;
        if (m_active)
            m_oldGlobal = std::locale::global(std::locale(name));
    }
    ~GlobalLocale()
    {
        std::setlocale(LC_ALL, m_oldC.c_str());
        if (m_active)
            std::locale::global(m_oldGlobal);
    }
    GlobalLocale(const GlobalLocale&) = delete;
    GlobalLocale& operator=(const GlobalLocale&) = delete;

    bool Active() const { return m_active; }

private:
    std::string m_oldC;
    std::locale m_oldGlobal;
    bool m_active = false;
};

}  // namespace win::testing
