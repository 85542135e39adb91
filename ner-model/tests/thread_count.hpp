#pragma once

#include <dirent.h>

#include <cstddef>

// The threads of this process as the kernel lists them: a pool the runtime starts, or leaves behind,
// shows here whatever the runtime says of it.
inline std::size_t thread_count() {
  std::size_t count = 0;
  if (DIR* dir = ::opendir("/proc/self/task")) {
    while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
    ::closedir(dir);
  }
  return count;
}
