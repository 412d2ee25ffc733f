#pragma once

#include <string>

#include <windows.h>

namespace shulin::win32 {

// A function of one of Windows' own DLLs, loaded from the system folder at the first call for
// it, so that a DLL that most runs never need does not weigh on every run.  Null where the DLL
// or the function is missing.  dll is a file name such as L"shell32.dll".
template <class Function>
Function* SystemFunction(const wchar_t* dll, const char* name)
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const HMODULE module = LoadLibraryW((std::wstring(folder, length) + L'\\' + dll).c_str());
    return module ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

} // namespace shulin::win32
