// The template filler: any template text is filled from a reset image to its end, with
// nothing thrown.
#include <cstdint>
#include <string>

#include "engine/reset.h"
#include "tests/fuzz/fuzz_support.h"
#include "webedit/template_filler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartQuietly();
  static bool reset = false;
  // The filler only reads the image (its SHOW queries run on terminal 1, whose record the next
  // query starts afresh), so one reset serves every input.
  if (!reset) {
    ResetImage();
    reset = true;
  }
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string page;
  if (FillFormPage(text, page) != 0) fuzz::Fail("the filler stopped before the template's end");
  return 0;
}
