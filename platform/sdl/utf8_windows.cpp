// UTF-8 and UTF-16; see utf8_windows.h.
#include "platform/sdl/utf8_windows.h"

#include <windows.h>

std::wstring widen(const char* text) {
    // A length of -1 makes the count include the terminating null: "abc" measures 4, and the
    // resize below keeps 3.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

bool narrow(const wchar_t* wide, char* text, size_t size) {
    // The terminator is converted too, so size must leave a byte for it.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, static_cast<int>(size), nullptr, nullptr);
    return n > 0;
}
