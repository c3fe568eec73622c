// The toolkit's native windows (the file chooser, the question boxes, the focus a window keeps,
// whether a window is laid out) are reached through the GTK library that the toolkit has already
// loaded.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

struct Gtk {
  struct List {
    void* data;
    List* next;
    List* prev;
  };
  template <typename F>
  static F* Get(const char* name) {
    return reinterpret_cast<F*>(dlsym(RTLD_DEFAULT, name));
  }
  List* (*toplevels)() = Get<List*()>("gtk_window_list_toplevels");
  void (*free_list)(List*) = Get<void(List*)>("g_list_free");
  int (*visible)(void*) = Get<int(void*)>("gtk_widget_get_visible");
  unsigned long (*message_type)() = Get<unsigned long()>("gtk_message_dialog_get_type");
  unsigned long (*chooser_type)() = Get<unsigned long()>("gtk_file_chooser_dialog_get_type");
  int (*is_a)(void*, unsigned long) = Get<int(void*, unsigned long)>("g_type_check_instance_is_a");
  void (*respond)(void*, int) = Get<void(void*, int)>("gtk_dialog_response");
  void (*get)(void*, const char*, ...) = Get<void(void*, const char*, ...)>("g_object_get");
  void (*free)(void*) = Get<void(void*)>("g_free");
  void (*set_name)(void*, const char*) = Get<void(void*, const char*)>("gtk_file_chooser_set_current_name");
  int (*set_file)(void*, const char*) = Get<int(void*, const char*)>("gtk_file_chooser_set_filename");
  // The widget that has, or gets when the window is active again, the window's focus.
  void* (*focus)(void*) = Get<void*(void*)>("gtk_window_get_focus");
  int (*mapped)(void*) = Get<int(void*)>("gtk_widget_get_mapped");
  int (*width)(void*) = Get<int(void*)>("gtk_widget_get_allocated_width");
  bool Ok() const {
    return toplevels && free_list && visible && message_type && chooser_type && is_a && respond && get && free &&
           set_name && set_file && focus && mapped && width;
  }
  // GTK gives a shown window its size when it lays it out.
  bool LaidOut(void* widget) const { return mapped && width && mapped(widget) && width(widget) > 1; }
  static constexpr int kAccept = -3, kCancel = -6, kYes = -8, kNo = -9;
};

// Lets the toolkit finish what the test asked: events and idle work are handled a few rounds
// (windows being destroyed go then), and with a window given, until the toolkit has mapped it and
// laid it out, however long that takes. The bound only ends a test whose window never gets there.
inline void Settle(wxWindow* shown = nullptr) {
  constexpr int kRounds = 30;
  constexpr int kBoundRounds = 1000;  // ten seconds of rounds and more
  static const Gtk gtk;
  auto laidOut = [&] { return shown == nullptr || gtk.LaidOut(shown->GetHandle()); };
  for (int i = 0; i < kBoundRounds && (i < kRounds || !laidOut()); ++i) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    wxMilliSleep(10);
  }
  EXPECT_TRUE(laidOut()) << "the window was not laid out";
}
