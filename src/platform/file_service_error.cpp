/*
 * Builds a file service failure's message and keeps its path and code.
 */
#include "platform/file_service_error.h"

namespace arborin {

FileServiceError::FileServiceError(std::string path, std::error_code code, std::string_view action)
    : std::runtime_error(std::string(action) + " " + path + ": " + code.message()),
      path_(std::move(path)), code_(code) {}

// Here code() stays empty, and the reason alone is the message.
FileServiceError::FileServiceError(std::string path, std::string reason)
    : std::runtime_error(reason), path_(std::move(path)) {}

} // namespace arborin
