// Environment variables set and cleared by the tests, the same way on both systems.
#pragma once
#include <stdlib.h>

inline void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

// Windows keeps no empty variables: setting one to "" removes it.
inline void UnsetEnvironment(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}
