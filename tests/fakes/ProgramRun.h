#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "fakes/TempDir.h"

namespace minzaro::test {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The real program in the folder given, with a settings folder there and no display at
// all: what it does there must not need one. `args` is shell text.
inline ProgramRun runMinzaro(const TempDir& dir, const std::string& args) {
    const std::string folder = dir.path().string();
    const std::string command = "cd '" + folder + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                "-u QT_QPA_PLATFORM XDG_CONFIG_HOME='" + folder + "/config' " +
                                MINZARO_BINARY + " " + args + " 2>'" + folder + "/err'";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream err(dir.path() / "err");
    std::ostringstream text;
    text << err.rdbuf();
    run.err = text.str();
    return run;
}

}  // namespace minzaro::test
