#pragma once

#include <string>

namespace Core::Utilities {

class FileUtilities {
public:
    FileUtilities() = delete;

    // The MD5 of the file as 32 lower-case hex digits, read in blocks of 10240 bytes up to the
    // size the file had when the call began; empty when the file cannot be opened.
    static std::string FileContentsMd5(std::string path);
};

} // namespace Core::Utilities
