#pragma once

#include "platform/letter_case.h"
#include "platform/paths.h"
#include "support/forwarding_platform.h"

#include <string>
#include <string_view>

namespace arborin::testing {

// Names matched as the double below matches them: ASCII letters without regard to case.
inline NameMatch ascii_case_blind_names() {
    return NameMatch([](std::string_view name) { return lower_case(std::string(name)); });
}

// The native platform as a system whose names ignore case would present it: names that
// differ only in the case of ASCII letters share a key. With unicode_names, archive text is
// UTF-8 and a line that is not is read as Latin-1, standing in for a legacy code page.
class CaseBlindPlatform final : public ForwardingPlatform {
  public:
    explicit CaseBlindPlatform(const Platform& real, bool unicode_names = false)
        : ForwardingPlatform(real), unicode_names_(unicode_names) {}

    PathStyle path_style() const override {
        PathStyle style = ForwardingPlatform::path_style();
        style.names_ignore_case = true;
        style.names_are_unicode = unicode_names_;
        return style;
    }
    std::string name_key(std::string_view name) const override {
        return lower_case(std::string(name));
    }
    std::string legacy_text_to_utf8(std::string_view text) const override {
        std::string utf8;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                utf8.push_back(c);
            } else {
                utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
                utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
            }
        }
        return utf8;
    }

  private:
    bool unicode_names_;
};

} // namespace arborin::testing
