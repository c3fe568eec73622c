#include "webedit/editor_data.h"

#include "webedit/core_editor_data.h"

namespace {

EditorDataPort* g_port = nullptr;

}  // namespace

EditorDataPort& EditorData() { return g_port ? *g_port : CoreData(); }

void SetEditorData(EditorDataPort* port) { g_port = port; }
