// Opening a data file, POSIX form; see data_file_open.h.
#include "audio/data_file_open.h"

#include <fcntl.h>

int open_data_file(const char* path) {
    return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}
