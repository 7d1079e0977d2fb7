#include "hvshlext/WdsPropSheet.h"

#include "win/WinWindowValues.h"

namespace {

constexpr int kPath = 202;
constexpr int kDescription = 234;

}  // namespace

std::vector<std::string> WdsPropSheet::DescriptionLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            line += text[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        // The line feed after the carriage return goes with it; a carriage return that ends the
        // text has none after it.
        if (i + 1 < text.size())
            ++i;
    }
    lines.push_back(line);
    return lines;
}

void WdsPropSheet::ShowProject()
{
    SetDlgItemTextA(PageWindow(), kPath, ShownPath().c_str());
    if (m_project.text[0])
        FillList(kDescription, DescriptionLines(m_project.text));
}
