// The change markers that SET handlers raise: one settings flag, then five page flags, one per
// 50 entries or terminals. 0 = unchanged, 255 = changed.
#pragma once
#include <cstdint>

constexpr int kChangeMarkBytes = 6;
extern uint8_t ChangeMarkBlock[kChangeMarkBytes];

// The first byte of the block, and the five that follow it; no flow calls the second.
inline uint8_t& SettingsChangedFlag() { return ChangeMarkBlock[0]; }
inline uint8_t* PageChangedFlags() { return ChangeMarkBlock + 1; }

// Marks the page of entry or terminal n (1..250; n is taken as a byte, so 0 marks page 1).
// A page out of range is refused.
void MarkPageChanged(int n);

// Marks every page from that of `first` to that of `last`. Part of the change markers'
// interface; no flow calls it.
void MarkPagesChanged(int first, int last);
