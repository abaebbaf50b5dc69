#pragma once

namespace labpc {

// The front end of the simulated lab PC: parses the command line, builds
// the machine for the program, runs it and returns the process exit status
// (the program's exit code, 124 at the --until limit, 125 when the program
// waits for something that can never come, 130 when the user quits, 2 for a
// bad command line, 1 for any other fault).
int launch(int argc, char** argv, const char* fixed_program);

}  // namespace labpc
