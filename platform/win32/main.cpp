// 数林小径 on Windows: the program's windows on the Win32 API.
#include "Application.h"
#include "Startup.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    shulin::win32::Application application(instance);
    return shulin::RunProgram(application);
}
