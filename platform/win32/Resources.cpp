/*
 * Maps asset file names to resource names, and registers the bundled fonts held in the module's
 * RCDATA resources. RegisterBundledFonts looks up each entry of kBundledFonts by the name that
 * ResourceName gives for its file, and stops at the first font that fails.
 */
#include "Resources.h"

#include "Layout.h"
#include "Text.h"

#include <stdexcept>
#include <string>

namespace shulin::win32 {

std::wstring ResourceName(std::string_view assetFile)
{
    if (const auto slash = assetFile.rfind('/'); slash != std::string_view::npos)
        assetFile.remove_prefix(slash + 1);
    // Only the last extension is cut, so "a.b.ttf" becomes "a.b" and then "A.B".
    if (const auto dot = assetFile.rfind('.'); dot != std::string_view::npos)
        assetFile = assetFile.substr(0, dot);
    std::wstring name = Widen(assetFile);
    // Only ASCII lower-case letters are capitalised; other characters, such as '.', digits or
    // non-Latin letters, are kept as they are.
    for (wchar_t& c : name) {
        if (c == L'-')
            c = L'_';
        else if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return name;
}

void RegisterBundledFonts(HMODULE module)
{
    for (const BundledFont& font : kBundledFonts) {
        const std::wstring name = ResourceName(font.file);
        HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10)); // RT_RCDATA
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        void* data = loaded ? LockResource(loaded) : nullptr;
        DWORD faces = 0;
        // A missing resource, a failed load or lock, a refused font or a resource with no faces
        // all throw; fonts registered by earlier passes of the loop stay registered.
        if (!data || !AddFontMemResourceEx(data, SizeofResource(module, found), nullptr, &faces) || faces == 0)
            throw std::runtime_error("the font " + std::string(font.family) + " cannot be loaded");
    }
}

} // namespace shulin::win32
