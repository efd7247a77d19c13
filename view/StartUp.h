#pragma once
// The program's start-up and message loop.

namespace tidora {

// Runs the terminal until its window closes; returns the program's exit code.
int RunTidora(int& argc, char** argv);

}  // namespace tidora
