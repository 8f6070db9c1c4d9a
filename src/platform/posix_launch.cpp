/*
 * Turns the command line into the PlatformLocations that start-up uses. No arguments leaves every
 * location unset. The only other accepted form is the pair --data-dir and a non-empty directory:
 * made_directory makes that directory absolute, normalised and existing, and home_folder decides
 * whether the home value may become the list directory.
 */
#include "platform/posix_launch.h"

#include "platform/file_service_error.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace arborin::posix {

namespace {

namespace fs = std::filesystem;

// The single message for any malformed command line, thrown as std::runtime_error.
constexpr std::string_view kUsage = "Start Arborin as: arborin [--data-dir DIRECTORY]";

// Absolute, without "." and ".." steps or a trailing separator, and a directory afterwards.
std::string made_directory(const std::string& named) {
    std::error_code error;
    fs::path path = fs::absolute(named, error);
    if (!error) {
        // lexically_normal drops "." and ".." steps without touching the disk, so "data/../d/"
        // under /home/u becomes "/home/u/d/"; the trailing slash is stripped below.
        path = path.lexically_normal();
        fs::create_directories(path, error);
    }
    // Checks that the result really is a directory, so an existing file of that name is reported
    // as not_a_directory rather than used.
    if (!error && !fs::is_directory(path, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        throw FileServiceError(named, error, "cannot create the data directory");
    }
    std::string directory = path.string();
    // Removes every trailing separator but keeps a lone "/".
    while (directory.size() > 1 && directory.back() == '/') {
        directory.pop_back();
    }
    return directory;
}

std::optional<std::string> home_folder(const char* home) {
    std::error_code error;
    // Only an absolute path naming an existing directory is accepted; a filesystem error while
    // checking counts as no home folder.
    if (home == nullptr || *home != '/' || !fs::is_directory(home, error)) {
        return std::nullopt;
    }
    return std::string(home);
}

} // namespace

PlatformLocations launch_locations(const std::vector<std::string>& args, const char* home) {
    // With no arguments every location stays unset, so the platform uses its own defaults.
    if (args.empty()) {
        return {};
    }
    if (args.size() != 2 || args[0] != "--data-dir" || args[1].empty()) {
        throw std::runtime_error(std::string(kUsage));
    }
    PlatformLocations locations;
    locations.working_directory = made_directory(args[1]);
    locations.list_directory = home_folder(home);
    return locations;
}

} // namespace arborin::posix
