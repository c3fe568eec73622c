// The byte windows the memory display and write commands may reach.
#include "engine/memory_windows.h"

#include <iterator>

// This is the only storage behind either window table, so a byte written through the write window
// is the same byte the display window shows.
uint8_t MemoryScratch[kMemoryScratchSize];

// The device window has no bytes, so an address inside it still yields nullptr.
const MemoryWindow MemoryDisplayWindows[2] = {
    {kMemoryScratchStart, kMemoryScratchSize, MemoryScratch},
    {kMemoryDeviceStart, kMemoryDeviceSize, nullptr},
};

const MemoryWindow MemoryWriteWindows[1] = {
    {kMemoryScratchStart, kMemoryScratchSize, MemoryScratch},
};

namespace {

// The first window containing the address wins. Comparing address - start with length avoids
// overflow in start + length.
uint8_t* Find(const MemoryWindow* windows, int count, uint32_t address) {
  for (int i = 0; i < count; ++i) {
    const MemoryWindow& w = windows[i];
    if (address >= w.start && address - w.start < w.length) {
      return w.bytes ? w.bytes + (address - w.start) : nullptr;
    }
  }
  return nullptr;
}

}  // namespace

const uint8_t* DisplayedMemoryByte(uint32_t address) {
  return Find(MemoryDisplayWindows, static_cast<int>(std::size(MemoryDisplayWindows)), address);
}

uint8_t* WritableMemoryByte(uint32_t address) {
  return Find(MemoryWriteWindows, static_cast<int>(std::size(MemoryWriteWindows)), address);
}
