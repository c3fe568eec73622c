// What the editor keeps of a request's head.
#include "webedit/request_head.h"

bool RequestHeadReader::FirstLine(const std::string& line) {
  head_.requestLine = line;
  return line.find(' ') != std::string::npos;
}

bool RequestHeadReader::HeaderLine(const std::string& line) {
  head_.headers.Take(line);
  return true;
}
