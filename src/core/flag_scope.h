#pragma once

namespace arborin {

// Raises a flag for as long as it lives and gives it back its former value however its scope
// is left, so that no failure escaping a procedure leaves a flag raised and a scope inside
// another leaves the outer one's flag as it was. In the engine it is the only writer of busy
// and file_mode after start-up; the command runner marks a running command with it.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : flag_(flag), former_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = former_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
    const bool former_;
};

} // namespace arborin
