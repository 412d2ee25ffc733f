#include "Guard.h"

#include "Text.h"

#include <string>

#include <windows.h>

namespace shulin::win32 {

void ReportHandlerError(std::string_view reason)
{
    static bool reporting = false;
    if (reporting)
        return;
    reporting = true;
    try {
        const std::wstring text = L"数林小径出了一个错误，接着运行。\n\n" + Widen(reason);
        MessageBoxW(nullptr, text.c_str(), L"数林小径", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    } catch (...) {
        // No memory even for the message: the loop goes on without it.
    }
    reporting = false;
}

} // namespace shulin::win32
