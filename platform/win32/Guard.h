#pragma once

#include <exception>
#include <string_view>

namespace shulin::win32 {

// Tells the user of an error that escaped an event handler, in a message box.  While one such
// box is up, later errors are not shown.
void ReportHandlerError(std::string_view reason);

// Runs an event handler.  An error that escapes it (only exhausted memory can cause one) is
// reported, and the loop then goes on with whatever state the handler left.
template <class Handler>
void Guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ReportHandlerError(error.what());
    } catch (...) {
        ReportHandlerError("unknown error");
    }
}

} // namespace shulin::win32
