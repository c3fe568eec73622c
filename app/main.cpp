#include "platform/wx/main_window.h"

int main(int argc, char** argv) { return platform::RunMainWindow(argc, argv); }
