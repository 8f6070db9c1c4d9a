#pragma once

namespace arborin {

// Raises a flag for as long as it lives, however its scope is left. In the engine it is the
// only writer of busy and file_mode after start-up, so that no failure escaping a procedure
// leaves them raised.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
};

} // namespace arborin
