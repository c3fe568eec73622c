// Handler tests type whole commands on terminal 1 of a reset image and compare the answer line.
// A handler that no command row selects is reached through a made-up row put into a copy of the
// command table.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/command.h"
#include "engine/command_text.h"
#include "engine/reset.h"

namespace handler_lines {

struct Line {
  const char* keys;    // the command as typed, "*" first
  const char* answer;  // the answer line, trailing blanks removed
};

// Runs the keys on terminal 1 and gives the answer line without trailing blanks.
inline std::string Answer(const char* keys) {
  RunCommandOnTerminal(1, keys);
  std::string line = AnswerLineOf(1);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

inline void ExpectLines(std::initializer_list<Line> lines) {
  for (const Line& l : lines) EXPECT_EQ(Answer(l.keys), l.answer) << "keys " << l.keys;
}

inline CommandRow g_rows[kCommandRowCount];

// Replaces the row of a command number in a copy of the table, with the real handlers.
inline void PutRow(const char* number, const CommandRow& row) {
  if (ActiveCommandTable != g_rows) {
    std::memcpy(g_rows, CommandTable, sizeof g_rows);
    InstallCommandTables(g_rows, SetHandlerTable.data(), ShowHandlerTable.data());
  }
  g_rows[LookupCommandRowByCode(number)] = row;
}

class HandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetImage(); }
  void TearDown() override { RestoreCommandTables(); }
};

}  // namespace handler_lines
