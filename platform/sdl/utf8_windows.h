// UTF-8 and Windows' UTF-16 both ways, for the wide API every Windows form
// of the platform calls: narrow paths and getenv lose the letters outside
// the code page. Windows only.
#pragma once

#include <cstddef>
#include <string>

// The UTF-8 text as UTF-16; empty for text that is not UTF-8.
std::wstring widen(const char* text);
// The UTF-16 text as UTF-8 into text; false when it does not fit.
bool narrow(const wchar_t* wide, char* text, size_t size);
