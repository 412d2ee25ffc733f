#include "Startup.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <exception>
#include <stdexcept>
#include <string>

namespace shulin {

namespace {

Toolkit* toolkit = nullptr;
Form* mainForm = nullptr;
bool ending = false;

// Allocates a window into reference, then builds it; on failure reference is reset to none.
template <class T>
void CreateForm(T*& reference)
{
    reference = new T;
    const std::string name(reference->layout().name);
    try {
        reference->Load(*toolkit, mainForm ? WindowRole::Other : WindowRole::Main);
    } catch (const std::exception& error) {
        delete reference;
        reference = nullptr;
        throw std::runtime_error("the window " + name + " cannot be built: " + error.what());
    }
    if (!mainForm)
        mainForm = reference;
}

void HideForms()
{
    for (Form* form : {static_cast<Form*>(Form1), static_cast<Form*>(Form2), static_cast<Form*>(Form3)}) {
        if (form && form->native())
            form->Hide();
    }
}

class Loop final : public LoopEvents {
public:
    void LoopEnded() override { EndSequence(); }
};

Loop loop;

// The windows in the order they are created; the first is the main window.
void (*const kCreateSteps[])() = {
    [] { CreateForm(Form1); },
    [] { CreateForm(Form2); },
    [] { CreateForm(Form3); },
};
constexpr std::size_t kForms = std::size(kCreateSteps);

bool startFailed = false; // a window of this start-up could not be built

// Creates the window numbered next and those after it, each in a turn of the toolkit's loop of
// its own, then runs the loop; a window that cannot be built ends the start-up as CreateForms
// does, reported.  Precondition: next < kForms.
void CreateFormsFrom(std::size_t next)
{
    try {
        kCreateSteps[next]();
    } catch (const std::exception& error) {
        DestroyForms();
        toolkit->ReportStartupFailure(error.what());
        startFailed = true;
        return;
    }
    if (next + 1 < kForms)
        toolkit->Later([next] { CreateFormsFrom(next + 1); });
    else
        toolkit->Run(loop);
}

} // namespace

Toolkit& TheToolkit()
{
    return *toolkit;
}

LoopEvents& ProgramLoop()
{
    return loop;
}

void CreateForms(Toolkit& on)
{
    toolkit = &on;
    ending = false;
    for (const auto create : kCreateSteps)
        create();
}

Form* MainForm()
{
    return mainForm;
}

void DestroyForms()
{
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    mainForm = nullptr;
}

bool ProgramEnding()
{
    return ending;
}

void EndProgramNow()
{
    if (ending)
        return;
    ending = true;
    toolkit->RequestEnd();
}

void EndSequence()
{
    if (!mainForm)
        return;
    ending = true;
    HideForms();
    DestroyForms();
    toolkit->Exit(EXIT_SUCCESS);
}

int RunProgram(Toolkit& on)
{
    toolkit = &on;
    ending = false;
    startFailed = false;
    try {
        toolkit->Initialise();
    } catch (const std::exception& error) {
        toolkit->ReportStartupFailure(error.what());
        return EXIT_FAILURE;
    }
    CreateFormsFrom(0);
    return startFailed ? EXIT_FAILURE : EXIT_SUCCESS;
}

} // namespace shulin
