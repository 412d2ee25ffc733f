#pragma once

#include "Toolkit.h"

#include <QApplication>

#include <memory>

namespace shulin {

class QtWindow;

// The program's toolkit on Linux: Qt 6 Widgets.
class QtToolkit final : public Toolkit {
public:
    // programName is what the toolkit sees as the command line: no argument reaches it.
    explicit QtToolkit(char* programName);
    ~QtToolkit() override;

    // Makes the QApplication.  A toolkit that cannot start (no display, no usable platform
    // plugin) does not throw: it writes one line on stderr and ends the process with code 1.
    void Initialise() override;
    std::unique_ptr<NativeWindow> BuildWindow(const FormLayout& layout, FormEvents& events, WindowRole role) override;
    void Run(LoopEvents& loop) override;
    void RequestEnd() override;
    void OpenUrl(std::string_view url) override;
    // One line on stderr: "shulin: cannot start: " and the reason.
    void ReportStartupFailure(std::string_view reason) override;
    // Ends the process; never returns.
    [[noreturn]] void Exit(int code) override;

private:
    int argc_ = 1;
    char* argv_[2];
    std::unique_ptr<QApplication> application_;
    QtWindow* main_ = nullptr;
};

} // namespace shulin
