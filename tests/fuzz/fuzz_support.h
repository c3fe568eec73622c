// What the fuzz targets share: a user interface that answers every box at once, a fixed start
// (no pauses, no ARP utility), a scratch folder, and a way to report a broken property.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Installs the quiet user interface, the zero sleeper and a silent ARP seam; once per process.
void StartQuietly();

// A folder of this process's own under $TMPDIR (or /tmp), ending in '/', removed at exit.
const std::string& ScratchFolder();

bool WriteBytes(const std::string& path, const void* data, size_t size);
std::string ReadBytes(const std::string& path);

// A property of the code under test does not hold: says which and aborts, so that the fuzzer
// keeps the input as a crash and the replay fails.
[[noreturn]] void Fail(const char* what);

}  // namespace fuzz
