#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

// The scenario board program and scenario files written for a test.
inline std::string ScenarioBoardRom() {
    return std::string(FIRMWARE_DIR) + "/scenario_board/scenario_board.mot";
}

// A folder of this test process's own for the files it writes: ctest runs several test
// programs at once, and one must not rewrite a file while another reads it. Removed at exit.
inline const std::string& ScenarioTempDir() {
    struct Folder {
        std::string path;
        Folder() {
            std::string pattern = testing::TempDir() + "corvane-scenario-XXXXXX";
            path = ::mkdtemp(pattern.data()) ? pattern + "/" : testing::TempDir();
        }
        ~Folder() {
            if (path != testing::TempDir()) std::filesystem::remove_all(path);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Writes `text` to a file named `name` in the test's temporary folder; returns its path.
inline std::string WriteScenario(const std::string& name, const std::string& text) {
    const std::string path = ScenarioTempDir() + name;
    std::ofstream(path) << text;
    return path;
}

inline const char kPassing[] = R"(name: switches
version: 1
steps:
  - wait-serial: "P4=F0 P2=FF"
  - set-control: { part-id: sw1, control: pressed, value: 1 }
  - wait-serial: "P4=E0 P2=FF"
  - expect-pin: { part-id: led1, value: 1 }
)";

inline const char kFailing[] = R"(name: never
version: 1
steps:
  - wait-serial: "READY"
  - wait-serial: { text: "NEVER", timeout: 50ms }
  - expect-lcd: { line: 1, text: "HELLO" }
)";
