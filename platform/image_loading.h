// The image service (slot 2 of PlatformServices): PNG files decoded by
// stb_image into RGBA8, top row first, and the drawn 64 x 64 picture that
// stands in for any file that cannot be used.
//
// It never fails from the caller's side: every failure prints
// "Failed to load image: '<path>'" and a "   reason: " line on standard error
// and returns a fresh fallback picture. It never frees what it returns and
// does not cache, so every call allocates anew (free_image returns it).
//
// A file is opened once and only if it is a regular file (a FIFO would block
// the start, a directory or a device has no picture), read whole into memory,
// and that one buffer serves every look: the chunk walk, the size check and
// the decode. Files too large to hold a picture of ours, images wider or
// taller than 8192 pixels or of more than 16 Mi pixels, and PNG chunk lists
// that would lead the decoder astray are refused with a reason of ours before
// the decoder allocates anything. It does not convert colour spaces, read
// other formats or keep the file open.
#pragma once

#include "platform/game_platform.h"

LoadedImage load_image(const char* path);
LoadedImage make_fallback_image();
// load_image in two halves, for a file read ahead on another thread: the
// decode, which prints nothing and gives {0, 0, nullptr} with *reason set on
// failure, and the report of that reason (the two lines and a fresh fallback).
LoadedImage read_image_file(const char* path, const char** reason);
LoadedImage report_image_failure(const char* path, const char* reason);
// Returns the pixels of an image either of the two gave.
void free_image(LoadedImage image);
