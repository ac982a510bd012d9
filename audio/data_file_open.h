// Opening one of the game's data files (a picture, a sound) for reading, the
// same way on every desktop: as bytes, not inherited by child processes, and
// without waiting on a FIFO, so that the caller's check of the open
// descriptor (a regular file, nothing else) can refuse it. The path is UTF-8.
//
// Two forms, chosen at build time: data_file_open.cpp (POSIX: open with
// O_NONBLOCK and O_CLOEXEC) and data_file_open_windows.cpp (the wide _wopen in
// binary mode: in text mode every CR LF and ^Z in a PNG or WAV is mangled).
#pragma once

// A descriptor for read(), fstat() and close(), or -1 with errno set.
int open_data_file(const char* path);
