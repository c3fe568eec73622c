// The shell's program-wide state and the machine questions its flows ask, behind test seams.
#include "app/app_state.h"

#include "platform/system.h"

char StartupFolder[kFolderBufferBytes] = {};
int32_t FileDialogMode = kFileDialogLoad;
int32_t PhoneBookKind = kPhoneBookNone;

namespace {

// The editor asks for the port of the plain web (the server falls back to a free port when
// this machine does not let the user have it).
constexpr unsigned kEditorPreferredPort = 80;
constexpr char kHtmlFolder[] = "HTMLFiles/";

FreeMemoryFn g_freeMemory;
FreeDiskFn g_freeDisk;
std::string g_documentRoot;
unsigned g_editorPort = kEditorPreferredPort;

}  // namespace

void SetFreeMemoryQuery(FreeMemoryFn query) { g_freeMemory = std::move(query); }
std::optional<std::uint64_t> QueryFreeMemory() {
  return g_freeMemory ? g_freeMemory() : platform::FreePhysicalMemory();
}

void SetFreeDiskQuery(FreeDiskFn query) { g_freeDisk = std::move(query); }
std::optional<std::uint64_t> QueryFreeDisk(const std::string& folder) {
  return g_freeDisk ? g_freeDisk(folder) : platform::FreeDiskBytes(folder);
}

void SetEditorDocumentRoot(const std::string& folder) { g_documentRoot = folder; }
std::string EditorDocumentRoot() {
  return g_documentRoot.empty() ? platform::ProgramFolder() + kHtmlFolder : platform::WithTrailingSlash(g_documentRoot);
}
void SetEditorPort(unsigned port) { g_editorPort = port; }
unsigned EditorPort() { return g_editorPort; }

void ResetAppState() {
  FileDialogMode = kFileDialogLoad;
  PhoneBookKind = kPhoneBookNone;
  g_freeMemory = nullptr;
  g_freeDisk = nullptr;
  g_documentRoot.clear();
  g_editorPort = kEditorPreferredPort;
}
