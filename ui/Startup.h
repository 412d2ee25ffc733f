#pragma once

#include "Toolkit.h"

namespace shulin {

class Form;

// The program on a toolkit: sets the application up, creates the three windows, runs the
// message loop until the main window closes, then ends.  Returns the exit code: 0 on every
// way of ending, 1 when the toolkit or a window cannot start, which the toolkit reports.
int RunProgram(Toolkit& toolkit);

// Creates Form1, Form2 and Form3 in that order on toolkit, each hidden and holding its opening
// content.  Throws std::runtime_error naming the window that cannot be built, with its
// reference reset to none and the windows before it still in place.
// Precondition: toolkit is initialised and no window exists.
void CreateForms(Toolkit& toolkit);

// The main window: the first window created; null before CreateForms.
Form* MainForm();

// Destroys the windows, the last created first.
void DestroyForms();

// The toolkit that the windows were created on.  Precondition: CreateForms or RunProgram has
// been called.
Toolkit& TheToolkit();

// The end of the program from inside an event handler: every window goes off screen, the
// windows are destroyed and the toolkit ends the process with code 0.  No handler of the
// program runs after it.
[[noreturn]] void EndProgramNow();

} // namespace shulin
