// Waiting in tests that drive another process: a plain pause, a bounded poll,
// and what a shell command prints. Every wait here is bounded.
#pragma once

#include <functional>
#include <string>

void pause_ms(int ms);
// Polls `done` every 50 ms for at most `seconds`; its last answer.
bool eventually(double seconds, const std::function<bool()>& done);
// What a shell command prints on standard output.
std::string command_output(const std::string& command);
