// Waiting in tests; see waiting.h.
#include "tests/support/waiting.h"

#include <chrono>
#include <cstdio>
#include <thread>

void pause_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool eventually(double seconds, const std::function<bool()>& done) {
    // The steady clock keeps the deadline unaffected by changes to the system time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        pause_ms(50);
    }
    // This last check catches a condition that came true during the final pause, and still asks
    // once when seconds is zero.
    return done();
}

// Empty output can mean that the pipe failed to open or that nothing was printed; the exit status
// is dropped.
std::string command_output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}
