// Which data port the editing pages use: the one a test installed, else the program's own.
#include "webedit/editor_data.h"

#include "webedit/core_editor_data.h"

namespace {

EditorDataPort* g_port = nullptr;

}  // namespace

EditorDataPort& EditorData() { return g_port ? *g_port : CoreData(); }

void SetEditorData(EditorDataPort* port) { g_port = port; }
