#pragma once

#include "Toolkit.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A toolkit without a screen, for the windows' tests: it keeps what each window would show,
// writes what the program asks of it into one ordered log, and lets a test act as the pupil
// and the desktop by delivering events to the windows.
namespace shulin {

// What Exit throws on a toolkit that owns its loop, as a process's exit would end everything.
// Not a std::exception: nothing in the program may catch it.
struct ProgramEnded {
    int code;
};

// One window as the toolkit built it.  Kept after the window is destroyed.
struct RecordedWindow {
    const FormLayout* layout = nullptr;
    FormEvents* events = nullptr; // null once destroyed
    bool onScreen = false;
    std::vector<std::string> texts;   // per control, from the layout's captions on
    std::vector<bool> visible;        // per control, from the layout on

    std::string_view name() const { return layout->name; }
    bool destroyed() const { return events == nullptr; }
    // The row of control; throws std::out_of_range when the layout has none of that name.
    int Row(std::string_view control) const;
    const std::string& Text(std::string_view control) const { return texts[static_cast<std::size_t>(Row(control))]; }
    bool Visible(std::string_view control) const { return visible[static_cast<std::size_t>(Row(control))]; }
};

class RecordingToolkit final : public Toolkit {
public:
    // The log, in the order things happened:
    //   "initialise", "build Form1", "cannot build Form3", "show Form2", "hide Form1" (only
    //   when the window comes on or goes off screen), "close Form2" (a close request
    //   delivered), "destroy Form3", "open <address> owned by Form1", "report <reason>",
    //   "loop ended", "exit 0".  Tests may add lines of their own.
    std::vector<std::string> log;

    // Switches for a start that fails: Initialise throws with this reason when it is set, and
    // BuildWindow throws "its layout is broken" for the window of this name.
    std::string initialiseFailure;
    std::string unbuildableWindow;

    // Called as BuildWindow returns a window, before the window's FormCreate runs.
    std::function<void(const RecordedWindow&)> onBuilt;

    // Whether the loop belongs to the platform, as a web page's does: Run starts it and
    // returns at once, the test delivers the events, Later keeps its steps for RunLater, and
    // Exit returns.  Otherwise Run runs the script, Later runs its step at once and Exit
    // throws ProgramEnded.
    bool platformLoop = false;

    // Runs the oldest step that Later keeps; false when none is kept.
    bool RunLater();

    // What the pupil and the desktop do while Run's loop runs, one action after the other.
    // The loop ends when the main window closes or the program asks for its end; if the
    // script runs out first, the loop delivers a close request to the main window, as the
    // user closing it would.
    std::vector<std::function<void()>> script;

    // Starts the loop as Run does, for a test that then delivers events itself: shows the
    // main window.  When the loop ends, loop hears of it after the event that ended it.
    void StartLoop(LoopEvents& loop);
    bool looping() const { return looping_; }

    // The latest window built under name; throws std::out_of_range when there is none.
    RecordedWindow& Window(std::string_view name);
    const RecordedWindow& Window(std::string_view name) const;

    // Delivering events, as the loop does.  Each throws std::logic_error when the loop is not
    // running or the window is not there (never built, or destroyed).  An event after which
    // the loop ends is followed by the loop's end.
    void Click(std::string_view window, std::string_view control);
    void Tick(std::string_view window, std::string_view timer);
    // A close request: the window's close query, then, if it lets the window close, the window
    // goes off screen and, for the main window, the loop stops.
    void Close(std::string_view window);

    // Everything a pupil could see of the live windows: "Form2" -> "on screen" or "hidden";
    // "Form2.Label20" -> its text; "Form2.Image1 visible" -> "yes" or "no".
    std::map<std::string, std::string> Screen() const;

    // Toolkit
    void Initialise() override;
    std::unique_ptr<NativeWindow> BuildWindow(const FormLayout& layout, FormEvents& events, WindowRole role) override;
    void Run(LoopEvents& loop) override;
    void Later(std::function<void()> step) override;
    void RequestEnd() override;
    void OpenUrl(std::string_view url) override;
    void ReportStartupFailure(std::string_view reason) override;
    void Exit(int code) override;

private:
    class RecordingWindow;

    RecordedWindow& Live(std::string_view name);
    // Ends the loop if the event just delivered stopped it.
    void AfterEvent();

    std::deque<RecordedWindow> windows_; // stable addresses
    RecordedWindow* main_ = nullptr;
    LoopEvents* loop_ = nullptr;
    bool looping_ = false;
    std::deque<std::function<void()>> later_;
};

// The keys whose values differ between two screens, as "key: before -> after", in key order;
// a key missing on one side reads "(none)".
std::vector<std::string> Changes(const std::map<std::string, std::string>& before,
    const std::map<std::string, std::string>& after);

} // namespace shulin
