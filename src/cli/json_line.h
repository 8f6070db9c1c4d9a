#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace arborin::cli {

// One JSON object on one line, built member by member. Text members that are not valid UTF-8
// (names on a system whose names are bytes) are carried without loss under the key with
// "_bytes" appended, every byte outside printable ASCII and every "%" written as %XX.
class JsonLine {
  public:
    JsonLine& text(std::string_view key, std::string_view value);
    JsonLine& number(std::string_view key, std::size_t value);
    // The object with its closing brace and a line end.
    std::string end() const { return line_ + "}\n"; }

  private:
    void key(std::string_view name);

    std::string line_ = "{";
};

// The byte-for-byte form of a name that is not valid UTF-8.
std::string percent_encoded(std::string_view bytes);

} // namespace arborin::cli
