// A second process for tests that need one, started through QProcess so that the same tests run on
// Windows and POSIX systems. Usage:
//   notara_test_helper update-note <database> <id> <payload>
//       rewrites one note's payload through a connection of this process
//   notara_test_helper hold-file <path> <ready file> <milliseconds>
//       keeps <path> open the way a virus scanner or an editor does (on Windows without sharing
//       delete, so that nothing can replace or remove it), creates <ready file> once it holds it,
//       lets go after the given time and then creates <ready file>.released
// Under any other name (a copy called rundll32.exe or xdg-open) it stands in for a system program:
// it appends each of its arguments as one line to the file named by NOTARA_STAND_IN_RECORD.
#include "storage/sqlite.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

int updateNote(const char* databasePath, const char* id, const char* payload) {
    try {
        notara::SqliteDatabase database = notara::SqliteDatabase::openReadWriteCreate(databasePath);
        database.execute("PRAGMA busy_timeout = 1500");
        database.prepare("UPDATE notes SET payload = ? WHERE id = ?")
            .bindText(1, payload)
            .bindText(2, id)
            .run();
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

int holdFile(const char* path, const char* readyFile, int milliseconds) {
#ifdef _WIN32
    const std::wstring wide = std::filesystem::path(path).wstring();
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return 1;
    }
#else
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) {
        return 1;
    }
#endif
    std::ofstream(readyFile) << "held\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
#ifdef _WIN32
    CloseHandle(handle);
#else
    ::close(fd);
#endif
    std::ofstream(std::string(readyFile) + ".released") << "released\n";
    return 0;
}

int standIn(int argc, char** argv) {
    const char* record = std::getenv("NOTARA_STAND_IN_RECORD");
    if (record == nullptr) {
        return 3;
    }
    // Binary, so that Windows writes the same "\n" line ends as POSIX systems.
    std::ofstream out(record, std::ios::app | std::ios::binary);
    for (int i = 1; i < argc; ++i) {
        out << argv[i] << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (std::filesystem::path(argv[0]).stem() != "notara_test_helper") {
        return standIn(argc, argv);
    }
    if (argc == 5 && std::strcmp(argv[1], "update-note") == 0) {
        return updateNote(argv[2], argv[3], argv[4]);
    }
    if (argc == 5 && std::strcmp(argv[1], "hold-file") == 0) {
        return holdFile(argv[2], argv[3], std::atoi(argv[4]));
    }
    return 2;
}
