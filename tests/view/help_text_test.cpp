/*
 * Checks the shape and the wording of kHelpText, the manual's plain text. The text is split into
 * CR LF lines. The title must be underlined with '=', and exactly seven headings must be
 * underlined with '-'. Every other non-empty line must stand alone as a one-line paragraph.
 * Further checks require the tool's name, the commands, the wording for this system's directories
 * and rights, and the project's version string.
 */
#include "view/help_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace arborin::view {
namespace {

// Splits only on CR LF. A lone LF or CR stays inside its line.
std::vector<std::string> crlf_split(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", start)) {
        lines.emplace_back(text.substr(start, at - start));
        start = at + 2;
    }
    // Adds the text after the last separator. It is empty when the text ends with CR LF, and an
    // empty text gives one empty line.
    lines.emplace_back(text.substr(start));
    return lines;
}

TEST(HelpText, PlainTextManualWithUnderlinedTitleAndSevenSections) {
    const std::string_view text = kHelpText;
    // Every line break is CR LF.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << i;
        }
        if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << i;
        }
    }
    const auto lines = crlf_split(text);
    // Needs at least the title, its underline and one more line.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::string(lines[0].size(), '='));

    std::vector<std::string> headings;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // A line made only of dashes underlines the line above it, which becomes a heading. It
        // must match that line's length, and above the heading must be an empty line.
        if (!lines[i].empty() && lines[i] == std::string(lines[i].size(), '-')) {
            EXPECT_EQ(lines[i].size(), lines[i - 1].size()) << lines[i - 1];
            EXPECT_TRUE(i < 3 || lines[i - 2].empty()) << "no empty line above " << lines[i - 1];
            headings.push_back(lines[i - 1]);
        }
    }
    EXPECT_EQ(headings.size(), 7u);

    // Paragraphs are one line each, separated by empty lines.
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        // A heading is followed by its dashes and a dash line by a blank line, so both are exempt
        // from the paragraph rule.
        const bool is_heading = lines[i + 1].size() == lines[i].size() && !lines[i].empty() &&
                                lines[i + 1] == std::string(lines[i].size(), '-');
        const bool is_rule = !lines[i].empty() && lines[i] == std::string(lines[i].size(), '-');
        if (!lines[i].empty() && !is_heading && !is_rule) {
            EXPECT_TRUE(lines[i + 1].empty()) << "paragraph split after: " << lines[i];
        }
    }
}

TEST(HelpText, NamesTheToolAndTheCommandsItExplains) {
    const std::string text(kHelpText);
    for (const char* phrase : {"Arborin", "\"Store Tree\"", "\"ScanTree\"", "\"Store system\"",
                               "\"Scan system\"", "Cancel", "backup"}) {
        EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
    }
    // With a start position of 0, rfind can only match at the start, so this is a starts-with
    // test.
    EXPECT_EQ(text.rfind("Arborin user manual", 0), 0u);
}

// The system commands are explained with this system's directory and rights, and no advice
// that belongs to the other system.
TEST(HelpText, ExplainsTheSystemCommandsForThisSystemOnly) {
    const std::string text(kHelpText);
#ifdef _WIN32
    const std::vector<std::string> said{"Windows directory", "administrator"};
    const std::vector<std::string> not_said{"/etc", "root"};
#else
    const std::vector<std::string> said{"/etc", "root"};
    const std::vector<std::string> not_said{"Windows directory", "drivers", "administrator"};
#endif
    for (const auto& phrase : said) {
        EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
    }
    for (const auto& phrase : not_said) {
        EXPECT_EQ(text.find(phrase), std::string::npos) << phrase;
    }
}

TEST(HelpText, NamesTheVersionTheProjectDeclares) {
    // Index 3 is the fourth line, after the title, its underline and one more line.
    // ARBORIN_VERSION must be a string literal, because it is pasted onto "Version ".
    EXPECT_EQ(crlf_split(kHelpText).at(3), "Version " ARBORIN_VERSION);
}

} // namespace
} // namespace arborin::view
