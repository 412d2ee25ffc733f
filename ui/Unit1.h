#pragma once

#include "Form.h"

namespace shulin {

// The credit line and the maker's home page that a click on it opens.
inline constexpr char kCreditLine[] = "小禾工作室出品，2026年12月发布";
inline constexpr char kHomePage[] = "https://xiaohe-studio.example/";

// The main window: the title, the photograph, the way into the two drills and the greeting.
class TForm1 : public Form {
public:
    TForm1();

    // The layout, one row per control.
    static const FormLayout kLayout;

    TImage Image1; // the photograph
    TLabel Label1; // the title
    TLabel Label2; // "＋", into the addition drill
    TLabel Label3; // "－", into the subtraction drill
    TLabel Label4; // the credit line
    TLabel Label5; // the greeting ticker, empty until the first tick

    // Asks the desktop to open the home page, once, whatever comes of it.
    void Label4Click();
    // Hides this window, then shows the addition window.
    void Label2Click();
    // Hides this window, then shows the subtraction window.
    void Label3Click();
    // Shows the next step of the greeting in Label5.
    void Timer1Timer();
    void FormCreate();
};

// The one main window, set as soon as start-up has allocated it.
extern TForm1* Form1;

} // namespace shulin
