#pragma once
// How a popup lines up with its anchor and how its items are numbered.

#include <cstdint>

namespace core {

// 0: the popup's left edge at the anchor's left edge; 1: right edge at right edge.
enum PopupAlignment : int32_t { paLeft = 0, paRight = 1 };

// 0: no numbers; 1: digits, then Russian capitals and small letters; 2: decimal numbers.
enum PopupNumerationType : int32_t { pnNone = 0, pnSymbols = 1, pnNumbers = 2 };

} // namespace core
