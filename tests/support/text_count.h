// How often a line or phrase turns up in what a program printed.
#pragma once

#include <cstddef>
#include <string>

// Occurrences of part in text, overlapping ones included.
size_t count_of(const std::string& text, const std::string& part);
