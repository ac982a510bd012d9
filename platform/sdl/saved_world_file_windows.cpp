// The saved world's file, Windows form; see saved_world_file.h. The folder is
// %APPDATA%\Quillet (the roaming application data folder), every path goes
// through the wide API, and the replace is MoveFileExW's, since rename()
// there refuses to replace an existing file.
#include <shlobj.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sdl/saved_world_file.h"
#include "platform/sdl/utf8_windows.h"

namespace {

// The system's words for the last error, in UTF-8, with no line break.
void describe_last_error(char* text, size_t size) {
    const DWORD code = GetLastError();
    wchar_t wide[256];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                   0, wide, sizeof wide / sizeof wide[0], nullptr);
    if (n == 0 || !narrow(wide, text, size)) {
        snprintf(text, size, "Windows error %lu", static_cast<unsigned long>(code));
        return;
    }
    for (size_t end = strlen(text); end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' ||
                                                text[end - 1] == ' ' || text[end - 1] == '.');)
        text[--end] = '\0';
}

bool fail(char* error, size_t error_size, const char* what, const char* path) {
    char reason[300];
    describe_last_error(reason, sizeof reason);
    snprintf(error, error_size, "%s %s: %s", what, path, reason);
    return false;
}

// The folder and every missing parent, as mkdir -p does.
bool make_folders(const std::wstring& folder, const char* name, char* error, size_t error_size) {
    for (size_t at = 0; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != L'\\' && folder[at] != L'/') continue;
        const std::wstring part = folder.substr(0, at);
        // "C:" and "\\server\share" name no folder to create.
        if (part.empty() || part.back() == L':' || part.find_first_not_of(L"\\/") == std::wstring::npos)
            continue;
        if (CreateDirectoryW(part.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) continue;
        // A share's own name cannot be created, but what lies under it can.
        if (GetLastError() == ERROR_ACCESS_DENIED &&
            GetFileAttributesW(part.c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;
        return fail(error, error_size, "cannot create", name);
    }
    return true;
}

bool write_all(HANDLE file, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

}  // namespace

bool saved_world_folder(char* folder, size_t size, char* error, size_t error_size) {
    // %APPDATA% is the roaming folder itself on any Windows; it comes first so
    // that a test (or a portable setup) can name another one.
    std::wstring base;
    const wchar_t* app_data = _wgetenv(L"APPDATA");
    if (app_data && app_data[0]) {
        base = app_data;
    } else {
        wchar_t* known = nullptr;
        if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &known) != S_OK) {
            CoTaskMemFree(known);
            snprintf(error, error_size, "there is no application data folder (APPDATA)");
            return false;
        }
        base = known;
        CoTaskMemFree(known);
    }
    while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
    base += L"\\Quillet";
    if (!narrow(base.c_str(), folder, size)) {
        snprintf(error, error_size, "the data folder's name is too long");
        return false;
    }
    return true;
}

SavedWorldRead read_saved_world(const char* path, std::vector<uint8_t>* bytes, char* error,
                                size_t error_size) {
    bytes->clear();
    const HANDLE file =
        CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return SavedWorldRead_None;
        describe_last_error(error, error_size);
        return SavedWorldRead_Failed;
    }
    // A device or a pipe by that name is no save.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        snprintf(error, error_size, "not a regular file");
        CloseHandle(file);
        return SavedWorldRead_Failed;
    }
    uint8_t chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            describe_last_error(error, error_size);
            CloseHandle(file);
            return SavedWorldRead_Failed;
        }
        if (got == 0) break;
        bytes->insert(bytes->end(), chunk, chunk + got);
        if (bytes->size() > MAX_SAVED_WORLD_BYTES) {
            snprintf(error, error_size, "larger than %llu bytes",
                     static_cast<unsigned long long>(MAX_SAVED_WORLD_BYTES));
            bytes->clear();
            CloseHandle(file);
            return SavedWorldRead_Failed;
        }
    }
    CloseHandle(file);
    return SavedWorldRead_Bytes;
}

bool write_file_atomically(const char* folder, const char* name, const uint8_t* bytes, size_t size,
                           char* error, size_t error_size) {
    const std::wstring wide_folder = widen(folder);
    if (!make_folders(wide_folder, folder, error, error_size)) return false;
    const std::wstring path = wide_folder + L"\\" + widen(name);
    // A fresh name.<letters>.tmp, created new: never a file someone else
    // holds or has planted.
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    uint64_t mix = static_cast<uint64_t>(counter.QuadPart) ^ (uint64_t{GetCurrentProcessId()} << 40);
    for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        static const wchar_t LETTERS[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::wstring letters;
        for (int i = 0; i < 12; ++i) {
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
            letters += LETTERS[(mix >> 33) % 62];
        }
        temporary = path + L"." + letters + L".tmp";
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) return fail(error, error_size, "cannot write in", folder);
    if (!write_all(file, bytes, size)) {
        fail(error, error_size, "cannot write in", folder);
        CloseHandle(file);
        DeleteFileW(temporary.c_str());
        return false;
    }
    if (!FlushFileBuffers(file)) {
        fail(error, error_size, "cannot sync in", folder);
        CloseHandle(file);
        DeleteFileW(temporary.c_str());
        return false;
    }
    CloseHandle(file);
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        char shown[4200];
        snprintf(shown, sizeof shown, "%s\\%s", folder, name);
        fail(error, error_size, "cannot replace", shown);
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

SavedWorldMove move_to_free_name(const char* from, const char* to, char* reason, size_t reason_size) {
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name in use, in
    // the same call that would take it: nothing set aside is lost.
    if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return SavedWorldMove_Moved;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return SavedWorldMove_Taken;
    describe_last_error(reason, reason_size);
    return SavedWorldMove_Failed;
}

int remove_leftover_temporaries(const char* folder, const char* name) {
    const std::wstring wide_folder = widen(folder);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((wide_folder + L"\\" + widen(name) + L".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int removed = 0;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (DeleteFileW((wide_folder + L"\\" + found.cFileName).c_str())) ++removed;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return removed;
}

SavedWorldClaim claim_saved_world_folder(const char* folder, SavedWorldLock* lock, char* error,
                                         size_t error_size) {
    lock->handle = -1;
    const std::wstring wide_folder = widen(folder);
    if (!make_folders(wide_folder, folder, error, error_size)) return SavedWorldClaim_Failed;
    const std::wstring path = wide_folder + L"\\" + widen(SAVED_WORLD_LOCK_NAME);
    // Opened for this process alone while it runs: a second copy's open
    // fails with a sharing violation, and the system lets go when the
    // process ends, however it ends.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_SHARING_VIOLATION) return SavedWorldClaim_Taken;
        char shown[4200];
        snprintf(shown, sizeof shown, "%s\\%s", folder, SAVED_WORLD_LOCK_NAME);
        fail(error, error_size, "cannot lock", shown);
        return SavedWorldClaim_Failed;
    }
    lock->handle = reinterpret_cast<intptr_t>(file);
    return SavedWorldClaim_Held;
}

void release_saved_world_folder(SavedWorldLock* lock) {
    if (lock->handle != -1) CloseHandle(reinterpret_cast<HANDLE>(lock->handle));
    lock->handle = -1;
}
