#include "common/command_line.h"

#include <cstdio>
#include <cstring>

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const char* program,
                                       const char* usage) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", program, kProgramVersion);
            return 0;
        }
    }
    return std::nullopt;
}
