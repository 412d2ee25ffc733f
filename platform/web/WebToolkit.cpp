/*
 * Runs the program's windows inside a web page whose own event loop drives everything. BuildWindow
 * numbers each window by its slot in windows_, and Run shows the main window and lets the page's
 * events in. Deliver then routes each event by window number to that window's FormEvents, and ends
 * the loop once endRequested_ is set. Later queues steps and asks the page for one shulin_later
 * call per step, which RunLater answers in order. state_ goes from Starting to Running in Run and
 * to Ended in EndLoop, and Deliver acts only while Running.
 */
#include "WebToolkit.h"

#include "WebWindow.h"

#include <emscripten/emscripten.h>

#include <exception>
#include <utility>

namespace shulin {

WebToolkit::~WebToolkit() = default;

void WebToolkit::Initialise()
{
    // The page has loaded the faces and the pictures before the program started.
}

std::unique_ptr<NativeWindow> WebToolkit::BuildWindow(const FormLayout& layout, FormEvents& events, WindowRole role)
{
    // The number is the table's size before the push: the first window is 0, the next 1. The slot
    // is filled only after the constructor returns, so a window whose construction throws leaves a
    // null slot and its number is never handed out again.
    const int number = static_cast<int>(windows_.size());
    windows_.push_back(nullptr);
    auto window = std::make_unique<WebWindow>(*this, number, layout, events);
    windows_[static_cast<std::size_t>(number)] = window.get();
    if (role == WindowRole::Main)
        main_ = window.get();
    return window;
}

void WebToolkit::Run(LoopEvents& loop)
{
    loop_ = &loop;
    state_ = State::Running;
    // Run needs the main window to have been built first, since main_ is dereferenced here.
    main_->Show();
    page::StartLoop();
}

void WebToolkit::Later(std::function<void()> step)
{
    later_.push_back(std::move(step));
    page::CallLater();
}

void WebToolkit::RunLater()
{
    // Each CallLater asks for one call, so a call normally finds a step; an empty queue is simply
    // ignored.
    if (nextLater_ == later_.size())
        return;
    const std::function<void()> step = std::move(later_[nextLater_++]);
    // The queue is reset before the step runs, so a step that calls Later pushes onto a fresh
    // queue. Example: with A and B queued, the second call takes B, sets nextLater_ to 2, which
    // equals the size, clears, and then runs B; a C queued by B lands at index 0.
    if (nextLater_ == later_.size()) {
        later_.clear();
        nextLater_ = 0;
    }
    try {
        step();
    } catch (const std::exception& error) {
        page::ReportError(error.what());
    } catch (...) {
        page::ReportError("an unknown error");
    }
}

void WebToolkit::RequestEnd()
{
    endRequested_ = true;
}

void WebToolkit::OpenUrl(std::string_view url)
{
    page::OpenUrl(url);
}

void WebToolkit::ReportStartupFailure(std::string_view reason)
{
    page::ReportFailure(reason);
}

void WebToolkit::Exit(int)
{
    page::ShowEnded();
}

void WebToolkit::Deliver(page::Event event, int number, int index)
{
    if (state_ != State::Running)
        return;
    // A session end concerns every window, so its window number is not looked up.
    if (event == page::Event::SessionEnd) {
        EndSession();
        return;
    }
    WebWindow* window = WindowNumbered(number);
    // Numbers of destroyed or unknown windows find a null and are dropped.
    if (!window)
        return;
    try {
        switch (event) {
        case page::Event::Click: window->events().Click(index); break;
        case page::Event::Tick: window->events().Tick(index); break;
        case page::Event::Close: Close(*window); break;
        case page::Event::SessionEnd: break;
        }
    } catch (const std::exception& error) {
        page::ReportError(error.what());
    } catch (...) {
        page::ReportError("an unknown error");
    }
    // Checked even after a handler threw, so a RequestEnd made before the error still ends the
    // loop.
    if (endRequested_)
        EndLoop();
}

void WebToolkit::Forget(int number)
{
    // Compared before the slot is cleared, because WindowNumbered reads that same slot. number
    // must be in range: it indexes the table directly.
    if (WindowNumbered(number) == main_)
        main_ = nullptr;
    windows_[static_cast<std::size_t>(number)] = nullptr;
}

WebWindow* WebToolkit::WindowNumbered(int number) const
{
    if (number < 0 || static_cast<std::size_t>(number) >= windows_.size())
        return nullptr;
    return windows_[static_cast<std::size_t>(number)];
}

void WebToolkit::Close(WebWindow& window)
{
    bool canClose = true;
    // The handler may veto by clearing canClose. The main window is not hidden; Deliver's check of
    // endRequested_ ends the loop instead.
    window.events().CloseQuery(canClose);
    if (!canClose)
        return;
    if (&window == main_)
        endRequested_ = true;
    else
        window.Hide();
}

void WebToolkit::EndSession()
{
    // Only the first shown window other than the main one is asked, its answer does not stop the
    // end, and the loop ends in any case.
    for (WebWindow* window : windows_) {
        if (window && window != main_ && window->shown()) {
            bool canClose = true;
            try {
                window->events().CloseQuery(canClose);
            } catch (const std::exception& error) {
                page::ReportError(error.what());
            }
            break;
        }
    }
    EndLoop();
}

void WebToolkit::EndLoop()
{
    // Set first so that any event arriving during LoopEnded is dropped by Deliver. loop_ is set,
    // since Running is reached only through Run.
    state_ = State::Ended;
    page::StopLoop();
    loop_->LoopEnded();
}

} // namespace shulin
