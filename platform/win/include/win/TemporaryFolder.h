// A fresh folder under the temporary folder, removed with everything in it when the object goes.
#pragma once

#include <string>

namespace win {

class TemporaryFolder {
public:
    TemporaryFolder();  // throws std::runtime_error when no folder can be made
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& PosixPath() const { return m_path; }  // without a trailing '/'
    std::string WindowsPath() const;  // without a trailing '\'
    // POSIX path of a name inside the folder.
    std::string Posix(const std::string& name) const { return m_path + "/" + name; }
    // Windows path of a name inside the folder.
    std::string Windows(const std::string& name) const { return WindowsPath() + "\\" + name; }

private:
    std::string m_path;
};

}  // namespace win
