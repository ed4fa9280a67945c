#pragma once

#include <optional>

namespace cardix {

// The lock keys' lights as the X server shows them.
struct LockKeys {
    bool capsLock = false;
    bool numLock = false;
};

// Read from the X keyboard state; nothing where there is no X11 display (another platform, the
// offscreen one of the tests), so the panels then stay empty.
std::optional<LockKeys> ReadLockKeys();

}  // namespace cardix
