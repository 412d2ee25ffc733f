#pragma once

#include "Page.h"
#include "Toolkit.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace shulin {

class WebWindow;

// The program's toolkit in a web page.  The loop is the page's: Run starts it and returns, and
// the page's events (clicks, key presses on the button, timer ticks, close boxes, the page
// going away) come in through Deliver, one at a time, each run to its end.
class WebToolkit final : public Toolkit {
public:
    WebToolkit() = default;
    ~WebToolkit() override;

    WebToolkit(const WebToolkit&) = delete;
    WebToolkit& operator=(const WebToolkit&) = delete;

    void Initialise() override;
    std::unique_ptr<NativeWindow> BuildWindow(const FormLayout& layout, FormEvents& events, WindowRole role) override;
    // Shows the main window and lets the page's events in; returns at once.
    void Run(LoopEvents& loop) override;
    // In a task of the page's own, after what the page has waiting.
    void Later(std::function<void()> step) override;
    void RequestEnd() override;
    // A new tab of the browser, with no way back to this page.
    void OpenUrl(std::string_view url) override;
    // One line in Chinese on the page, with the reason; no window.
    void ReportStartupFailure(std::string_view reason) override;
    // The page tries to close itself, and where the browser keeps it, shows the launcher.
    // Returns.
    void Exit(int code) override;

    // Hands one event of the page to its window: index is the control's row for a click, the
    // timer's for a tick.  Nothing reaches a window before Run or after the loop has ended.  An
    // error that escapes the handler goes to the console and the loop goes on.  Once the
    // handler has asked for the end, or the main window has closed, the loop ends.
    void Deliver(page::Event event, int window, int index);

    // The page's turn for the oldest step that Later keeps.
    void RunLater();

    // The window numbered number is gone.
    void Forget(int number);

private:
    enum class State { Starting, Running, Ended };

    WebWindow* WindowNumbered(int number) const;
    void Close(WebWindow& window);
    // The desktop session ends: the drill window on screen gets its close query, then the loop ends.
    void EndSession();
    void EndLoop();

    State state_ = State::Starting;
    bool endRequested_ = false;
    LoopEvents* loop_ = nullptr;
    WebWindow* main_ = nullptr;
    std::vector<WebWindow*> windows_; // by number; null once destroyed
    std::vector<std::function<void()>> later_; // from nextLater_ on, kept for RunLater
    std::size_t nextLater_ = 0;
};

} // namespace shulin
