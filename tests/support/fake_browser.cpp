// Stands in for the system browser in tests: records the address it was given and exits with the
// code it was told to. Usage: fake_browser <exit code> <record file> <release file or -> <address>
// With a release file it first waits until that file exists, so a test can act while the launch is
// still pending.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 5) {
        return 2;
    }
    const std::filesystem::path release = argv[3];
    if (release != "-") {
        while (!std::filesystem::exists(release)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Binary, so that Windows writes the same bytes as Linux and no carriage return joins the address.
    std::ofstream(argv[2], std::ios::app | std::ios::binary) << argv[4] << '\n';
    return std::atoi(argv[1]);
}
