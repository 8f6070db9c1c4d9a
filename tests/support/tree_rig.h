#pragma once

#include "support/engine_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace arborin::testing {

// A started engine on scratch directories and a tree under the scratch root, stored and
// checked through the buttons with the prompts' answers scripted.
class TreeRig : public ::testing::Test {
  protected:
    explicit TreeRig(const EngineRig::Wrap& wrap = {}) : rig(wrap) {}

    EngineRig rig;
    Engine& engine = rig.start();
    MemorySurface& surface = rig.surface;
    std::string tree = rig.scratch / "tree";

    std::string at(std::string_view sub) const { return below(tree, sub); }

    // Opens a directory and stores its tree, answering OK.
    void store_directory(const std::string& dir) {
        engine.Dir1.set_path(dir);
        surface.answers = {Answer::Ok};
        engine.Command1_Click();
    }

    // Opens the tree and checks it: the answers given first, then the other answer to every
    // prompt that follows. The boxes of earlier commands are forgotten.
    void check_tree(const std::vector<Answer>& answers, Answer otherwise) {
        engine.Dir1.set_path(tree);
        surface.answers.assign(answers.begin(), answers.end());
        surface.default_answer = otherwise;
        surface.boxes.clear();
        engine.Command4_Click();
        surface.before_answer = nullptr;
    }
};

} // namespace arborin::testing
