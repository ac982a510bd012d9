// Opening a data file, Windows form; see data_file_open.h.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <vector>

#include "audio/data_file_open.h"

// Measures the path in UTF-16, then converts and opens it; malformed UTF-8 fails before any open.
int open_data_file(const char* path) {
    // Passing -1 counts the terminating null too, so "a.wav" gives 6 and wide ends terminated for
    // _wopen.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (length <= 0) {
        // MultiByteToWideChar reports through GetLastError, not errno, so errno is set here.
        errno = EINVAL;
        return -1;
    }
    std::vector<wchar_t> wide(static_cast<size_t>(length));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length);
    return _wopen(wide.data(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
