// Command text services around a whole command string: the fix-ups that posted browser forms
// need before they run, the run-and-read operation, and the extraction of a shown value from
// an answer line. Everything runs on the engine's one thread (the browser worker holds the
// application lock).
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

// The longest answer line: the 27 columns of the entry line.
constexpr int kAnswerLineChars = 27;
// Buffers of the consecutive form of ParseDisplayFieldArray.
constexpr size_t kDisplayFieldBytes = 17;

// One remembered flag per combination of the three digits after "*619"; they last for the
// whole run.
extern uint8_t Command619Flags[10][10][10];

// Edits a posted command string in place before it runs (it only shortens or replaces
// characters). An index at or past the end of the text never matches. Command 030 also stores
// the key assignment, command 9500 runs an edited copy first. Returns 0.
int FixupFormCommand(char* text);

// The assignment a key command "*030" text carries (terminal at 5-6, key at 7-8 with 99 for
// key 31, a code of two digits at 9-10 when `short_code_mark` stands at 11, else three at 9-11):
// it becomes the pending function-key request and is stored on the key of the telephone the
// terminal decodes to. 1 when stored; 0 when unreadable, out of range or not assignable.
int AssignKeyFromCommandText(const char* text, char short_code_mark);

// "--P" below means a refused command: RunCommandOnTerminal gives no line for it (a shown value
// that merely holds those characters is an answer).
//
// Fixes `text` up and runs it on the terminal. -1 when the answer shows "--P"; else, with an
// `out` buffer of `out_size` bytes, the result of ParseDisplayFields; else 0.
int RunFormCommand(int terminal, char* text, char* out, size_t out_size);

// Runs `text` unchanged; -1 on "--P", else ParseDisplayFieldArray's result.
int QueryFieldArray(int terminal, const char* text, char* const* outputs, int count, size_t size);

// The value shown in an answer line, with its end character ("c" or "P"), copied into `out`
// (cut to `out_size` - 1 characters, then 0). Returns the command's data-field count, at least 1.
// A line without "=" gives an empty value.
int ParseDisplayFields(const char* line, char* out, size_t out_size);

// As ParseDisplayFields into the first output: with count 0, `outputs` is a list of buffers of
// `size` bytes; with count > 0, outputs[0] is the first of `count` consecutive
// kDisplayFieldBytes-byte buffers. -1 without a first buffer.
int ParseDisplayFieldArray(const char* line, char* const* outputs, int count, size_t size);

// The number of "%" characters in the format; no flow calls it.
int CountConversions(const char* text, const char* format);

// Runs `text` and points at the shown value in the answer line: after "-" when the first of
// "-", "c" and "P" is "-", else after "="; nullptr on "--P". No flow calls it.
const char* QueryDisplayValue(int terminal, const char* text);

// Command strings from values. buffer[0] and buffer[1] say how the values of the address and
// the data fields come: 's' text (const char*), 'd' int. The set form is "*", the command
// digits, every field and "#"; the query form holds the address fields only. The result is the
// text's length, or -1 for an unknown command, another letter or a buffer too small. No flow
// calls these.
int FormatSetCommand(char* buffer, size_t size, const char* number, ...);
int VFormatSetCommand(char* buffer, size_t size, const char* number, va_list values);
int FormatQueryCommand(char* buffer, size_t size, const char* number, ...);
int VFormatQueryCommand(char* buffer, size_t size, const char* number, va_list values);

// Formats a query (outputs given) or a set (no outputs) from `letters` and the values and runs
// it on the terminal: the query's ParseDisplayFieldArray result (count 0, buffers of `size`
// bytes), 0 for a set, -1 when refused. No flow calls it.
int RunFormattedCommand(int terminal, const char* letters, const char* number, char* const* outputs, size_t size, ...);
