// The line framer alone, fed hostile bytes in every split: what it hands on depends on the bytes
// alone, never on how they arrived, and it holds no more than its buffer whatever comes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "netcore/line_framer.h"

namespace {

using Longer = LineFramer::Longer;

// What the framer handed on: each line or piece, and whether it ended its line.
struct Handed {
  std::string text;
  bool ended;
  bool operator==(const Handed&) const = default;
};

// Feeds `bytes` in arrivals of the given lengths (the rest in one), then the peer's close.
std::vector<Handed> Frame(const std::string& bytes, size_t size, Longer longer, const std::vector<size_t>& arrivals) {
  LineFramer framer(size, longer);
  std::vector<Handed> out;
  auto handOn = [&] {
    EXPECT_LE(framer.Line().size(), size - 1);
    out.push_back({framer.Line(), framer.Ended()});
    framer.Next();
  };
  size_t at = 0;
  for (size_t i = 0; at < bytes.size(); ++i) {
    size_t left = i < arrivals.size() ? arrivals[i] : bytes.size() - at;
    if (left > bytes.size() - at) left = bytes.size() - at;
    const char* data = bytes.data() + at;
    at += left;
    while (left > 0) {
      const size_t taken = framer.Take(data, left);
      data += taken;
      left -= taken;
      if (framer.Ended() || framer.Full()) handOn();
      else if (left > 0) {
        ADD_FAILURE() << "took " << taken << " of an arrival and is not done";
        return out;
      }
    }
  }
  for (framer.End(); framer.Ended() || framer.Full(); framer.End()) {
    const bool last = framer.Ended();
    handOn();
    if (last) break;
  }
  return out;
}

// The same by the rule: the lines between CR LF pairs, the rest a line of its own at the close;
// each line whole up to the buffer's text, a longer one cut there or handed on in full pieces.
std::vector<Handed> ByTheRule(const std::string& bytes, size_t size, Longer longer) {
  const size_t text = size - 1;
  std::vector<Handed> out;
  for (size_t begin = 0;;) {
    const size_t crlf = bytes.find("\r\n", begin);
    const std::string line = bytes.substr(begin, crlf == std::string::npos ? std::string::npos : crlf - begin);
    if (longer == Longer::kCut || line.size() <= text) {
      out.push_back({line.substr(0, text), true});
    } else {
      for (size_t at = 0; at < line.size(); at += text)
        out.push_back({line.substr(at, text), at + text >= line.size()});
    }
    if (crlf == std::string::npos) return out;
    begin = crlf + 2;
  }
}

TEST(LineFramer, WhatItHandsOnDependsOnTheBytesNotOnTheirArrivals) {
  // Bytes of few kinds, so that CRs and LFs fall at and around every edge of a small buffer;
  // then a long stretch of CRs alone and a long line, against a buffer of the link's size.
  std::mt19937 random(20261218);
  auto bytesOf = [&random](size_t n, const std::string& alphabet) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes += alphabet[random() % alphabet.size()];
    return bytes;
  };
  struct Case {
    std::string bytes;
    size_t size;
  };
  std::vector<Case> cases;
  for (size_t size : {2u, 3u, 4u, 8u}) {
    for (int i = 0; i < 40; ++i) cases.push_back({bytesOf(64, "a\r\n\r"), size});
  }
  cases.push_back({std::string(5000, '\r'), 1024});
  cases.push_back({bytesOf(20000, std::string(2000, 'a') + "\r\n\r"), 1024});
  for (const Case& c : cases) {
    for (const Longer longer : {Longer::kCut, Longer::kPieces}) {
      SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 64)) + " in a buffer of " + std::to_string(c.size) +
                   (longer == Longer::kCut ? ", cut" : ", in pieces"));
      const std::vector<Handed> expected = ByTheRule(c.bytes, c.size, longer);
      // Whole, a byte at a time, and in arrivals of random lengths.
      std::vector<size_t> random_arrivals;
      for (size_t n = 0; n < c.bytes.size(); n += random_arrivals.back()) random_arrivals.push_back(1 + random() % 7);
      for (const std::vector<size_t>& arrivals :
           {std::vector<size_t>{}, std::vector<size_t>(c.bytes.size(), 1), random_arrivals}) {
        ASSERT_EQ(Frame(c.bytes, c.size, longer, arrivals), expected) << arrivals.size() << " arrivals";
      }
    }
  }
}

}  // namespace
