// The socket layer's test seams for a scope: its set replaces the whole one before it, which
// comes back when the scope ends, so that scopes nest and none clears another's seams.
#pragma once
#include <utility>

#include "platform/net.h"

class ScopedTestSeams {
 public:
  explicit ScopedTestSeams(platform::net::TestSeams seams) : before_(platform::net::SetTestSeams(std::move(seams))) {}
  ~ScopedTestSeams() { platform::net::SetTestSeams(std::move(before_)); }
  ScopedTestSeams(const ScopedTestSeams&) = delete;
  ScopedTestSeams& operator=(const ScopedTestSeams&) = delete;

 private:
  platform::net::TestSeams before_;
};
