/*
 * Stands in for the native windowing toolkit during tests: BuildWindow stores a RecordedWindow
 * record for each layout and returns a RecordingWindow that writes texts, visibility and on-screen
 * state into it. Tests send clicks, ticks and closes by window and control name; these reach the
 * form's FormEvents by control index, and after each one AfterEvent checks whether the loop has
 * ended. Lifecycle steps go to log as short strings, and Screen and Changes turn the records into
 * a keyed snapshot and a sorted diff. The loop starts only after a main window has been built, and
 * platformLoop switches between scripted runs and tests that drive events and deferred steps
 * themselves.
 */
#include "RecordingToolkit.h"

#include <stdexcept>
#include <utility>

namespace shulin {

// The index returned is the control number the form's events receive; an unknown name throws
// out_of_range.
int RecordedWindow::Row(std::string_view control) const
{
    for (std::size_t i = 0; i < layout->controls.size(); ++i) {
        if (layout->controls[i].name == control)
            return static_cast<int>(i);
    }
    throw std::out_of_range("no control " + std::string(control) + " in " + std::string(name()));
}

// The window that BuildWindow hands out: it writes into its record, which outlives it.
class RecordingToolkit::RecordingWindow final : public NativeWindow {
public:
    RecordingWindow(RecordingToolkit& toolkit, RecordedWindow& record)
        : toolkit_(toolkit)
        , record_(record)
    {
    }

    ~RecordingWindow() override
    {
        // The record stays in the toolkit after the window is gone; its event pointer is cleared
        // so nothing reaches the gone window's handlers.
        record_.events = nullptr;
        toolkit_.log.push_back("destroy " + std::string(record_.name()));
    }

    void Show() override { Put(true); }
    void Hide() override { Put(false); }

    void SetText(int control, std::string_view text) override
    {
        // at() throws on a control number outside the layout.
        record_.texts.at(static_cast<std::size_t>(control)) = std::string(text);
    }

    void SetVisible(int control, bool visible) override
    {
        record_.visible.at(static_cast<std::size_t>(control)) = visible;
    }

    RecordedWindow& record() { return record_; }

private:
    void Put(bool onScreen)
    {
        // Logs only real changes, so repeated Show or Hide calls add one log line at most.
        if (record_.onScreen == onScreen)
            return;
        record_.onScreen = onScreen;
        toolkit_.log.push_back((onScreen ? "show " : "hide ") + std::string(record_.name()));
    }

    RecordingToolkit& toolkit_;
    RecordedWindow& record_;
};

void RecordingToolkit::Initialise()
{
    // A non-empty initialiseFailure makes start-up fail with that message.
    if (!initialiseFailure.empty())
        throw std::runtime_error(initialiseFailure);
    log.push_back("initialise");
}

std::unique_ptr<NativeWindow> RecordingToolkit::BuildWindow(const FormLayout& layout, FormEvents& events, WindowRole role)
{
    // Logs the attempt before throwing, so tests can see which build failed.
    if (layout.name == unbuildableWindow) {
        log.push_back("cannot build " + std::string(layout.name));
        throw std::runtime_error("its layout is broken");
    }
    RecordedWindow& record = windows_.emplace_back();
    record.layout = &layout;
    record.events = &events;
    // texts and visible run parallel to the layout's controls, starting from each control's
    // caption and visibility.
    for (const ControlLayout& control : layout.controls) {
        record.texts.emplace_back(control.caption);
        record.visible.push_back(control.visible);
    }
    log.push_back("build " + std::string(layout.name));
    // The main record is what StartLoop, Run and OpenUrl use.
    if (role == WindowRole::Main)
        main_ = &record;
    auto window = std::make_unique<RecordingWindow>(*this, record);
    // The hook sees the record after it is filled in, before the caller gets the window.
    if (onBuilt)
        onBuilt(record);
    return window;
}

void RecordingToolkit::StartLoop(LoopEvents& loop)
{
    if (!main_ || main_->destroyed())
        throw std::logic_error("the loop starts with no main window");
    loop_ = &loop;
    looping_ = true;
    // Showing the main window here is logged like any other show.
    if (!main_->onScreen) {
        main_->onScreen = true;
        log.push_back("show " + std::string(main_->name()));
    }
}

void RecordingToolkit::Run(LoopEvents& loop)
{
    StartLoop(loop);
    // With platformLoop the test delivers the events itself, so Run returns right after starting.
    if (platformLoop)
        return;
    for (const auto& action : script) {
        action();
        // An action that ended the loop stops the script at once.
        if (!looping_)
            return;
    }
    // A script that runs out closes the main window, which ends the loop unless CloseQuery
    // refuses.
    Close(main_->name());
}

void RecordingToolkit::RequestEnd()
{
    // LoopEnded is not sent here; AfterEvent sends it once the current event finishes.
    looping_ = false;
}

void RecordingToolkit::AfterEvent()
{
    if (looping_ || !loop_)
        return;
    // loop_ is cleared before LoopEnded is called, so the loop is reported as ended only once.
    LoopEvents* loop = std::exchange(loop_, nullptr);
    log.push_back("loop ended");
    loop->LoopEnded();
}

void RecordingToolkit::OpenUrl(std::string_view url)
{
    log.push_back("open " + std::string(url) + " owned by " + std::string(main_->name()));
}

void RecordingToolkit::Later(std::function<void()> step)
{
    // Without platformLoop a deferred step runs at once; otherwise steps wait, first in first out,
    // for RunLater.
    if (!platformLoop) {
        step();
        return;
    }
    later_.push_back(std::move(step));
}

bool RecordingToolkit::RunLater()
{
    if (later_.empty())
        return false;
    // The step is taken off the queue before it runs, so any steps it queues go behind the others.
    const std::function<void()> step = std::move(later_.front());
    later_.pop_front();
    step();
    return true;
}

void RecordingToolkit::ReportStartupFailure(std::string_view reason)
{
    log.push_back("report " + std::string(reason));
}

void RecordingToolkit::Exit(int code)
{
    looping_ = false;
    log.push_back("exit " + std::to_string(code));
    // In scripted mode the throw unwinds the program like a real exit; with platformLoop only the
    // log records it.
    if (!platformLoop)
        throw ProgramEnded{code};
}

RecordedWindow& RecordingToolkit::Window(std::string_view name)
{
    // Searches newest first, so a window built again under the same name returns its latest
    // record.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (it->name() == name)
            return *it;
    }
    throw std::out_of_range("no window " + std::string(name) + " was built");
}

const RecordedWindow& RecordingToolkit::Window(std::string_view name) const
{
    return const_cast<RecordingToolkit&>(*this).Window(name);
}

RecordedWindow& RecordingToolkit::Live(std::string_view name)
{
    // Events are accepted only while the loop runs and only for a window that has not been
    // destroyed.
    if (!looping_)
        throw std::logic_error("an event for " + std::string(name) + " while no loop runs");
    RecordedWindow& window = Window(name);
    if (window.destroyed())
        throw std::logic_error("an event for " + std::string(name) + " after it was destroyed");
    return window;
}

void RecordingToolkit::Click(std::string_view window, std::string_view control)
{
    RecordedWindow& target = Live(window);
    target.events->Click(target.Row(control));
    AfterEvent();
}

void RecordingToolkit::Tick(std::string_view window, std::string_view timer)
{
    RecordedWindow& target = Live(window);
    const auto& timers = target.layout->timers;
    for (std::size_t i = 0; i < timers.size(); ++i) {
        if (timers[i].name == timer) {
            target.events->Tick(static_cast<int>(i));
            AfterEvent();
            return;
        }
    }
    throw std::out_of_range("no timer " + std::string(timer) + " in " + std::string(window));
}

void RecordingToolkit::Close(std::string_view window)
{
    RecordedWindow& target = Live(window);
    log.push_back("close " + std::string(window));
    bool canClose = true;
    // The form can veto the close by setting canClose to false; the close is still logged, and
    // AfterEvent still runs.
    target.events->CloseQuery(canClose);
    if (canClose) {
        if (target.onScreen) {
            target.onScreen = false;
            log.push_back("hide " + std::string(window));
        }
        // Only closing the main window ends the loop.
        if (&target == main_)
            looping_ = false;
    }
    AfterEvent();
}

std::map<std::string, std::string> RecordingToolkit::Screen() const
{
    std::map<std::string, std::string> screen;
    for (const RecordedWindow& window : windows_) {
        // Destroyed windows are left out, so their keys show in Changes with "(none)" after the
        // arrow.
        if (window.destroyed())
            continue;
        const std::string name(window.name());
        screen[name] = window.onScreen ? "on screen" : "hidden";
        for (std::size_t i = 0; i < window.layout->controls.size(); ++i) {
            // Keys read "Form.Control" for the text and "Form.Control visible" for the visibility.
            const std::string control = name + "." + std::string(window.layout->controls[i].name);
            screen[control] = window.texts[i];
            screen[control + " visible"] = window.visible[i] ? "yes" : "no";
        }
    }
    return screen;
}

std::vector<std::string> Changes(const std::map<std::string, std::string>& before,
    const std::map<std::string, std::string>& after)
{
    // "(none)" marks a key that is missing on one side, so added and removed keys show as changes.
    std::map<std::string, std::pair<std::string, std::string>> both;
    for (const auto& [key, value] : before)
        both[key] = {value, "(none)"};
    for (const auto& [key, value] : after) {
        auto [it, added] = both.try_emplace(key, "(none)", value);
        if (!added)
            it->second.second = value;
    }
    std::vector<std::string> changes;
    // The map is ordered, so changes come out sorted by key, e.g. "Form2.Label25: a -> b".
    for (const auto& [key, values] : both) {
        if (values.first != values.second)
            changes.push_back(key + ": " + values.first + " -> " + values.second);
    }
    return changes;
}

} // namespace shulin
