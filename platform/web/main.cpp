#include "Form.h"
#include "Page.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WebToolkit.h"

#include <emscripten/emscripten.h>

#include <set>
#include <string>

namespace {

// The program's toolkit; it lives as long as the page, after main has returned.
shulin::WebToolkit toolkit;

// The names of the pictures and the families of the bundled faces that the windows draw,
// newline-separated.
void AssetsOfTheWindows(std::string& families, std::string& pictures)
{
    std::set<std::string_view> faces, names;
    for (const shulin::FormLayout* layout : {&shulin::TForm1::kLayout, &shulin::TForm2::kLayout, &shulin::TForm3::kLayout}) {
        faces.insert(shulin::BundledStandIn(layout->font.face).family);
        for (const shulin::ControlLayout& control : layout->controls) {
            if (control.kind == shulin::ControlKind::Picture)
                names.insert(shulin::PictureName(control.picture));
            else
                faces.insert(shulin::BundledStandIn(control.font.face).family);
        }
    }
    for (std::string_view face : faces)
        families.append(face).append("\n");
    for (std::string_view name : names)
        pictures.append(name).append("\n");
    if (!families.empty())
        families.pop_back();
    if (!pictures.empty())
        pictures.pop_back();
}

} // namespace

// The page's events; see WebToolkit::Deliver.
extern "C" EMSCRIPTEN_KEEPALIVE void shulin_event(int event, int window, int index)
{
    toolkit.Deliver(static_cast<shulin::page::Event>(event), window, index);
}

// The page's turn for a step that the toolkit put off; see WebToolkit::Later.
extern "C" EMSCRIPTEN_KEEPALIVE void shulin_later()
{
    toolkit.RunLater();
}

// Called by the page once the faces and the pictures are loaded: starts the program, whose
// loop then runs in the page's.
extern "C" EMSCRIPTEN_KEEPALIVE void shulin_start()
{
    shulin::RunProgram(toolkit);
}

int main()
{
    std::string families, pictures;
    AssetsOfTheWindows(families, pictures);
    shulin::page::LoadThenStart(families, pictures);
    return 0;
}
