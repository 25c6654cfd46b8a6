#pragma once
// The one scoped guard for hooks in tests. Every hook of every layer (the function pointers
// and hook structures through which a lower layer reaches an upper one, and the seams tests
// replace) registers with adt::HookRegistry; a HookGuard takes the values of all of them when
// it is made and writes them back when it ends, so whatever a test installs is gone before
// the next test runs, in any order. Hooks first touched inside the guard's lifetime go back
// to their defaults.
//
//   class MyTest : public ::testing::Test {
//       velt::test::HookGuard hookGuard;  // first member: restores after the others are gone
//   };
//   TEST(Plain, Case) { velt::test::HookGuard hookGuard; gui::hooks().batchMode = ...; }
//
// It restores hooks only: event handlers, timers, open windows and connections a test
// creates are the test's to remove.
#include "adt/adt_hooks.h"

namespace velt::test {

class HookGuard {
public:
    HookGuard() = default;
    ~HookGuard() { _saved.Restore(); }
    HookGuard(const HookGuard&) = delete;
    HookGuard& operator=(const HookGuard&) = delete;

    // Puts the hooks back now (the destructor does it again).
    void restore() const { _saved.Restore(); }

private:
    adt::HookRegistry::Snapshot _saved;
};

} // namespace velt::test
