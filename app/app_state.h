// Program-wide state of the shell: the start-up folder, the two integers of the local file flows,
// and the few machine questions the flows ask, behind seams that tests replace.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Room for a folder path as the flows keep it: 260 characters and the terminator.
constexpr int kFolderBufferBytes = 261;

// The current directory at start-up, without a trailing separator: the work folder of every
// exchange and local file of the read and write flows.
extern char StartupFolder[kFolderBufferBytes];

// 0 = the menu dialog asked for a load, 1 = for a save.
constexpr int32_t kFileDialogLoad = 0;
constexpr int32_t kFileDialogSave = 1;
extern int32_t FileDialogMode;

// 1 = common phone book, 2 = personal phone books; also the kind handed to the file functions.
constexpr int32_t kPhoneBookNone = 0;
constexpr int32_t kPhoneBookCommon = 1;
constexpr int32_t kPhoneBookMy = 2;
extern int32_t PhoneBookKind;

// ---- Seams ----------------------------------------------------------------------------------
// The setters and ResetAppState are for tests; no flow calls them. Each empty function restores
// the machine's own answer.

// Bytes of physical memory free for new work; nullopt when unknown.
using FreeMemoryFn = std::function<std::optional<std::uint64_t>()>;
void SetFreeMemoryQuery(FreeMemoryFn query);
std::optional<std::uint64_t> QueryFreeMemory();

// Free bytes of the volume that holds the folder; nullopt when unknown.
using FreeDiskFn = std::function<std::optional<std::uint64_t>(const std::string& folder)>;
void SetFreeDiskQuery(FreeDiskFn query);
std::optional<std::uint64_t> QueryFreeDisk(const std::string& folder);

// The folder of the editing pages (ending in '/') and the editor's preferred port.
void SetEditorDocumentRoot(const std::string& folder);
std::string EditorDocumentRoot();
void SetEditorPort(unsigned port);
unsigned EditorPort();

// Puts the state of the file flows and the seams back as they are after start-up.
void ResetAppState();
