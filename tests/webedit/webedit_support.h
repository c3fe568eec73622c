// Shared pieces of the editing-server tests: a data port over the real phone-book store with
// commands and keys scripted, a reset image, and a loopback HTTP client that keeps the
// user-interface thread pumping while it waits.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/app_lock.h"
#include "platform/net.h"
#include "platform/scripted_ui.h"
#include "platform/system.h"
#include "tests/phonebook/phonebook_fixture.h"
#include "tests/file_bytes.h"
#include "tests/wait_until.h"
#include "webedit/core_editor_data.h"
#include "webedit/form_decoder.h"
#include "webedit/settings_layout.h"
#include "webedit/settings_pages.h"

// Commands and keys are answered from tables the test fills.
class TestEditorData : public CoreEditorData {
 public:
  std::map<std::string, CommandFieldLimits> commands;               // by command number
  std::map<std::string, std::string> shown;                         // query text -> shown value
  std::vector<std::string> ran;                                     // command texts run
  std::vector<std::string> refusedCommands;                         // texts answered "--P"
  std::map<std::string, int> answers;                               // texts answered otherwise than a store
  std::map<std::string, std::pair<std::string, std::string>> keys;  // control name -> code, label
  std::vector<std::string> storedKeys;
  std::vector<std::string> refusedKeys;
  std::vector<std::string> syncs;  // "direction,page,kind"

  int RunFormCommand(std::string& text) override {
    ran.push_back(text);
    for (const auto& r : refusedCommands)
      if (r == text) return kFormRunRefused;
    auto answer = answers.find(text);
    return answer == answers.end() ? 0 : answer->second;
  }
  int QueryFieldArray(const std::string& text, std::string& out) override {
    auto it = shown.find(text);
    if (it == shown.end()) return -1;
    out = it->second;
    return 1;
  }
  bool CommandFields(const std::string& number, CommandFieldLimits& limits) override {
    auto it = commands.find(number);
    if (it == commands.end()) return false;
    limits = it->second;
    return true;
  }
  int PutButtonFromForm(const std::string& key) override {
    for (const auto& r : refusedKeys)
      if (key.compare(0, r.size(), r) == 0) return 0;
    storedKeys.push_back(key);
    return 1;
  }
  int GetButtonForForm(const std::string& key, std::string& code, std::string& label) override {
    auto it = keys.find(key);
    if (it == keys.end()) return 0;
    code = it->second.first;
    label = it->second.second;
    return 1;
  }
  void SyncPhoneBookCopies(int direction, int page, int kind) override {
    syncs.push_back(std::to_string(direction) + "," + std::to_string(page) + "," + std::to_string(kind));
    CoreEditorData::SyncPhoneBookCopies(direction, page, kind);
  }
};

inline CommandFieldLimits Limits(int address, int data, std::vector<std::pair<int, int>> digits) {
  CommandFieldLimits l;
  l.addressFields = address;
  l.dataFields = data;
  for (size_t i = 0; i < digits.size(); ++i) {
    l.minDigits[i] = static_cast<uint8_t>(digits[i].first);
    l.maxDigits[i] = static_cast<uint8_t>(digits[i].second);
  }
  return l;
}

// Every test starts from a reset phone book with the scripted port installed.
class WebEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform::net::Startup(), 0);  // the socket library, readied as the program does
    ResetPhoneBookImage();
    SetEditorData(&data);
  }
  void TearDown() override { SetEditorData(nullptr); }

  PhoneBookText Common(int entry, bool copy = false) {
    PhoneBookText t;
    data.GetCommonRecord(entry, t, copy);
    return t;
  }
  static std::string Field(const PhoneBookText& t, int offset) {
    return std::string(t.bytes + offset, strnlen(t.bytes + offset, 24));
  }

  TestEditorData data;
};

// The folder the page templates are generated into.
inline std::string HtmlFolder() { return std::string(SD_BINARY_DIR) + "/app/HTMLFiles/"; }
// Scratch folders of the tests live in the build tree, so runs of other build trees at the
// same time never share (or delete) them.
inline std::string ScratchFolder() { return std::string(SD_BINARY_DIR) + "/webedit_scratch/"; }

// The application lock, held on a thread of its own until it is let go: a worker given a whole
// request waits for it, so the test knows the request has begun and is not yet answered.
class HeldAppLock {
 public:
  HeldAppLock() {
    std::promise<void> locked;
    std::future<void> taken = locked.get_future();
    holder_ = std::thread([this, &locked] {
      platform::AppLockGuard hold;
      locked.set_value();
      letGo_.wait();
    });
    taken.wait();
  }
  ~HeldAppLock() { Release(); }
  HeldAppLock(const HeldAppLock&) = delete;
  HeldAppLock& operator=(const HeldAppLock&) = delete;
  void Release() {
    if (!holder_.joinable()) return;
    release_.set_value();
    holder_.join();
  }

 private:
  std::promise<void> release_;
  std::future<void> letGo_ = release_.get_future();
  std::thread holder_;
};

// Sends raw bytes to 127.0.0.1:port and returns everything that comes back until the server
// closes. While it waits, the calling (user-interface) thread keeps pumping.
std::string Exchange(unsigned port, const std::string& request, bool closeWriteSide = false);

// A plain request with our Host header.
std::string Get(unsigned port, const std::string& path);
std::string Post(unsigned port, const std::string& path, const std::string& body);
std::string BodyOf(const std::string& response);

// The keys that type a settings row's command and address: the address part of its query (an
// address shorter than its field, and the empty end of a range, closed by "#").
std::string KeypadAddress(const SettingsRow& row);

// Gives every settings-page row a value other than its reset one where the command takes it:
// each row is posted with its selects at their last choice, its flags at 1 and its digit boxes
// at the widest value of the first kind the command stores (all 9, all 1, 0..01, 1). Needs
// the engine's port and a reset image.
void FillSettingsImage();

// Bytes the program has allocated and not freed (0 on Windows, where the tests that ask are skipped).
size_t AllocatedBytes();

// GETs of /hello.txt while `dialers` connections each send `bytes` and dial again as soon as the
// server closes them, until each has dialled `dials` times: how many were answered, and how many
// of those while the same connections all stayed open.
struct DialingGets {
  int answered = 0;
  int besideTheSameOpen = 0;
};
DialingGets GetsBesideDialers(unsigned port, int dialers, const std::string& bytes, int dials);
