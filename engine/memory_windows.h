// The byte windows that the memory display and write commands (023, 024) may reach. A typed
// address is only ever looked up in these windows; it never becomes a pointer by itself.
#pragma once
#include <cstdint>

struct MemoryWindow {
  uint32_t start;   // first address
  uint32_t length;  // bytes
  uint8_t* bytes;   // engine-owned storage, or nullptr where nothing stands behind the window
};

// One engine-owned scratch window, shown and written, and the device window of the main unit,
// which has no memory behind it here and is refused.
constexpr uint32_t kMemoryScratchStart = 0x00400000;
constexpr uint32_t kMemoryScratchSize = 736;
constexpr uint32_t kMemoryDeviceStart = 0x00800000;
constexpr uint32_t kMemoryDeviceSize = 4096;

extern uint8_t MemoryScratch[kMemoryScratchSize];
extern const MemoryWindow MemoryDisplayWindows[2];
extern const MemoryWindow MemoryWriteWindows[1];

// The byte at an address of a display (or write) window with storage, or nullptr.
const uint8_t* DisplayedMemoryByte(uint32_t address);
uint8_t* WritableMemoryByte(uint32_t address);
