#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace shulin::win32 {

// The name of the resource that holds a file under assets/: its name without folder and
// extension, in capitals, '-' as '_' ("pictures/right-a.bmp" and the picture "right-a" are
// RIGHT_A).
std::wstring ResourceName(std::string_view assetFile);

// Registers the bundled font subsets, held as RCDATA in module, for this process only.
// Throws std::runtime_error naming the font that cannot be loaded.
void RegisterBundledFonts(HMODULE module);

} // namespace shulin::win32
