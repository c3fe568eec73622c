// keypad: drives the setting-command engine from standard input. Each line is `reset`, which
// resets the image, or `[N:]KEYS`, which runs KEYS as keys on terminal N (1 when not given)
// and prints the terminal's entry line after the last key, trailing blanks removed, as the
// engine's own CP932 bytes. The image starts reset.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>

#include "engine/command_text.h"
#include "engine/reset.h"

namespace {

// Splits "N:KEYS" into the terminal and the keys; a line without a leading number and ":" is
// all keys for terminal 1. Gives -1 for a number too long to be a terminal.
int SplitTerminal(const std::string& line, std::string* keys) {
  size_t colon = line.find(':');
  bool numbered = colon != std::string::npos && colon > 0;
  for (size_t i = 0; numbered && i < colon; ++i) numbered = std::isdigit(static_cast<unsigned char>(line[i]));
  if (!numbered) {
    *keys = line;
    return 1;
  }
  *keys = line.substr(colon + 1);
  return colon > 4 ? -1 : std::stoi(line.substr(0, colon));
}

}  // namespace

int main() {
#ifdef _WIN32
  // Each answer ends in a line feed alone, and its CP932 bytes go out as they are.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  ResetImage();
  std::string line;
  int status = 0;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "reset") {
      ResetImage();
      continue;
    }
    std::string keys;
    int terminal = SplitTerminal(line, &keys);
    if (terminal < 1 || terminal > kEntryTerminalCount) {
      std::fprintf(stderr, "keypad: no terminal %s (terminals are 1 to %d)\n", line.substr(0, line.find(':')).c_str(),
                   kEntryTerminalCount);
      std::cout << '\n';
      status = 1;
      continue;
    }
    RunCommandOnTerminal(terminal, keys.c_str());
    std::string answer = AnswerLineOf(terminal);
    while (!answer.empty() && answer.back() == ' ') answer.pop_back();
    std::cout << answer << '\n';
  }
  return status;
}
