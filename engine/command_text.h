// Running command text as keys: whole command strings on a terminal, and single keys on
// terminal 1 with a copy of the answer line for the key-replay listings.
#pragma once
#include <cstdint>
#include <string>

#include "engine/entry.h"

// The staging copy of one key event (key, 0, 0, 1).
constexpr int kKeyEventSize = 4;
extern uint8_t KeyEventBlock[kKeyEventSize];

// The answer line of terminal 1 after the last FeedKey, blank-filled to 48 characters.
constexpr int kDisplayLineSize = 48;
extern char DisplayLineBuffer[kDisplayLineSize];

// Runs every character of `text` as a key on terminal t (1..128) and gives the terminal's
// answer line, or nullptr when the answer begins with "--P" or the terminal is out of range.
// The line reads as a string of at most 27 characters.
const char* RunCommandOnTerminal(int terminal, const char* text);

// The answer line of terminal t as text (at most 27 characters, up to its first 0); empty for a
// terminal out of range.
std::string AnswerLineOf(int terminal);

// The keys of `text` ("*", the command digits, fields, "#") up to the last one the key machine
// would still take once the command they type has been stored or shown: 0 when the command ends
// at its last key (or stays open). Such keys go on into a further entry (a resumed field,
// another SHOW), so a text with more fields than its command takes would store more than its
// one setting. Only the kinds typed field by field are judged, others give 0; a "*" after the
// first key always counts.
int CommandTextSurplusKeys(const char* text);

// Runs one key on terminal 1: 0 taken, 1 taken and stored (or a request posted), 2 taken
// otherwise, 3 not taken.
int FeedKey(uint8_t key);
