#pragma once
// The program's start-up and message loop.

namespace tidora {

class TFormTidora;

// Shows the window and makes it the active one.
void ShowTerminal(TFormTidora& AForm);

// Runs the terminal until its window closes; returns the program's exit code.
int RunTidora(int& argc, char** argv);

}  // namespace tidora
