#pragma once

#include "Toolkit.h"

namespace shulin {

class Form;

// The program on a toolkit: sets the application up, creates the three windows as CreateForms
// does, each in a turn of the toolkit's loop of its own (Toolkit::Later), and starts the
// message loop; when the loop ends, the end sequence runs (EndSequence).  Returns 1 when the
// toolkit or a window cannot start, which the toolkit reports; else 0 once Run has returned,
// which a toolkit that owns its loop never does (its Exit ends the process first).  Where the
// toolkit takes the later turns after this has returned, it returns 0 and a window that then
// cannot be built is reported then.
int RunProgram(Toolkit& toolkit);

// Creates Form1, Form2 and Form3 in that order on toolkit, each hidden and holding its opening
// content; Form1 is the main window.  Throws std::runtime_error naming the window that cannot
// be built, with its reference reset to none and the windows before it still in place.
// Precondition: toolkit is initialised and no window exists.
void CreateForms(Toolkit& toolkit);

// The main window: the first window created; null before CreateForms.
Form* MainForm();

// Destroys the windows, the last created first.
void DestroyForms();

// The toolkit that the windows were created on.  Precondition: CreateForms or RunProgram has
// been called.
Toolkit& TheToolkit();

// What start-up hands the toolkit's loop: when the loop ends, the end sequence runs.
LoopEvents& ProgramLoop();

// The end sequence: every window goes off screen, the windows are destroyed, the last created
// first, and the toolkit ends the program with code 0.  Runs once a run; later calls do
// nothing.
void EndSequence();

// Ends the program at once from inside an event handler: from now on no handler of the
// program runs, and the loop ends as soon as this handler returns, whereupon the end sequence
// runs.
void EndProgramNow();

// Whether the end has begun: EndProgramNow was called or the loop has ended.  Reset by
// CreateForms.
bool ProgramEnding();

} // namespace shulin
