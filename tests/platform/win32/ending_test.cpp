// Every way in which the program ends, each in a process of its own (ending_driver): the exit
// code, whether a drill window's close query ran (it requests the end of the loop), and the
// message of a start-up that fails.

#include "Text.h"

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

struct Ending {
    int code = -1;
    std::string output;
};

// Runs the driver with scenario and waits for it to end.
Ending RunDriver(const std::string& scenario)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring driver = self;
    driver = driver.substr(0, driver.find_last_of(L"\\/") + 1) + L"ending_driver.exe";
    std::wstring command = L"\"" + driver + L"\" " + shulin::win32::Widen(scenario);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    CreatePipe(&read, &write, &inherit, 0);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    Ending ending;
    if (!CreateProcessW(driver.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        ending.output = "cannot start the driver";
        return ending;
    }
    CloseHandle(write);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
        ending.output.append(buffer, got);
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        ending.code = static_cast<int>(code);
    } else {
        TerminateProcess(process.hProcess, 99);
        ending.output += "(still running)";
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(read);
    std::string output;
    for (char c : ending.output) {
        if (c != '\r')
            output += c;
    }
    ending.output = output;
    return ending;
}

TEST(Ending, EveryWayOfEndingExitsWithZero)
{
    struct Case {
        const char* scenario;
        const char* output;
    };
    // Every way ends the loop, then the end sequence ends the process through Exit; "end
    // requested": a drill window's close query asked for the end.
    const Case cases[] = {
        {"close-main", "exit 0\n"},
        {"close-addition", "end requested\nexit 0\n"},
        {"close-subtraction", "end requested\nexit 0\n"},
        {"taskbar-close-main", "exit 0\n"},
        {"taskbar-close-addition", "exit 0\n"},
        {"taskbar-close-subtraction", "exit 0\n"},
        {"end-session-main", "exit 0\n"},
        {"end-session-addition", "end requested\nexit 0\n"},
        {"credit-line", "exit 0\n"},
    };
    for (const Case& c : cases) {
        const Ending ending = RunDriver(c.scenario);
        EXPECT_EQ(ending.code, 0) << c.scenario;
        EXPECT_EQ(ending.output, c.output) << c.scenario;
    }
}

TEST(Ending, AStartThatFailsSaysWhyAndExitsWithOne)
{
    struct Case {
        const char* scenario;
        const char* output;
    };
    const Case cases[] = {
        {"broken-Form2", "message: 数林小径: 数林小径无法启动。\n\nthe window Form2 cannot be built: its layout is broken\nreturned 1\n"},
        {"no-resources", "message: 数林小径: 数林小径无法启动。\n\nthe font Shulin Kai cannot be loaded\nreturned 1\n"},
    };
    for (const Case& c : cases) {
        const Ending ending = RunDriver(c.scenario);
        EXPECT_EQ(ending.code, 1) << c.scenario;
        EXPECT_EQ(ending.output, c.output) << c.scenario;
    }
}

} // namespace
