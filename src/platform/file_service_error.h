#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace arborin {

// A failure of a file service, with the path it concerns and the system's reason.
class FileServiceError : public std::runtime_error {
  public:
    FileServiceError(std::string path, std::error_code code, std::string_view action);
    FileServiceError(std::string path, std::string reason);

    const std::string& path() const { return path_; }
    std::error_code code() const { return code_; }

  private:
    std::string path_;
    std::error_code code_;
};

} // namespace arborin
