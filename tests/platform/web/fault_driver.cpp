// A page with one window on the browser toolkit whose first label's click handler throws and
// whose second label counts its clicks, for the toolkit's handling of an error that escapes a
// handler: written to the console, and the loop goes on.
#include "Page.h"
#include "WebToolkit.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace shulin;

void Clickable(Form&) {}

constexpr FontSpec kFont{"Arial", -16, false, false, Colour::WindowText, Charset::Default};
constexpr ControlLayout kControls[] = {
    {"Throws", ControlKind::Label, {8, 8, 80, 20}, "throws", PictureId::None, kFont, Colour::SkyBlue, false,
        Pointer::Default, true, "", &Clickable},
    {"Counts", ControlKind::Label, {100, 8, 80, 20}, "0", PictureId::None, kFont, Colour::SkyBlue, false,
        Pointer::Default, true, "", &Clickable},
};
const FormLayout kLayout{"Fault", "TFault", "fault", 16, 16, 200, 40, Colour::MoneyGreen, kFont, Pointer::Default,
    kControls, {}, nullptr, nullptr};

WebToolkit toolkit;

class Program final : public FormEvents, public LoopEvents {
public:
    void Start()
    {
        toolkit.Initialise();
        window_ = toolkit.BuildWindow(kLayout, *this, WindowRole::Main);
        toolkit.Run(*this);
    }

    void Click(int control) override
    {
        if (control == 0)
            throw std::runtime_error("the handler failed");
        window_->SetText(1, std::to_string(++clicks_));
    }
    void Tick(int) override {}
    void CloseQuery(bool&) override {}
    void LoopEnded() override
    {
        window_.reset();
        toolkit.Exit(0);
    }

private:
    std::unique_ptr<NativeWindow> window_;
    int clicks_ = 0;
};

Program program;

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void shulin_event(int event, int window, int index)
{
    toolkit.Deliver(static_cast<page::Event>(event), window, index);
}

extern "C" EMSCRIPTEN_KEEPALIVE void shulin_start()
{
    program.Start();
}

int main()
{
    page::LoadThenStart(BundledStandIn(kFont.face).family, "");
    return 0;
}
