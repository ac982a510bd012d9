// Small file helpers for tests: what a file holds, read whole.
#pragma once

#include <string>

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::string& path);
