// The choice between a face of the desktop and the bundled stand-in where the desktop has faces
// of the tests' own (tests/fonts/with-faces.conf): "黑体", which holds the digits and the ASCII
// signs and nothing else, and "Liberation Sans", which the desktop offers for "Arial", each drawn
// wider than the bundled face.  Where the desktop lacks a layout face, tst_windows and tst_assets
// see the stand-in.

#include "BundledFonts.h"
#include "QtToolkit.h"
#include "QtWindow.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

using namespace shulin;

namespace {

// The faces that draw text in font, one per run of characters, in order.
QStringList FacesDrawing(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces << run.rawFont().familyName();
    return faces;
}

QWidget* ControlNamed(const Form& form, const char* name)
{
    return QtWindowOf(form).findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

} // namespace

class FacesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterBundledFonts();
        QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("黑体")) && QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")),
                 "runs on the tests' faces: FONTCONFIG_FILE=tests/fonts/with-faces.conf");
        CreateForms(toolkit_);
    }

    void cleanupTestCase() { DestroyForms(); }

    void layoutFaceShouldDrawTheTextsItHolds_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("drawnIn");
        QTest::newRow("黑体: a problem") << "黑体" << "99999+1=" << "黑体";
        QTest::newRow("黑体: the wide plus sign it lacks") << "黑体" << "＋" << "Shulin Sans";
        QTest::newRow("Arial: its metric twin") << "Arial" << ">>>>>>>>>>" << "Liberation Sans";
        QTest::newRow("MS Sans Serif: missing, no twin") << "MS Sans Serif" << ">>>>>>>>" << "Shulin Sans";
        QTest::newRow("楷体_GB2312: missing") << "楷体_GB2312" << "数林小径" << "Shulin Kai";
    }

    void layoutFaceShouldDrawTheTextsItHolds()
    {
        QFETCH(QString, face);
        QFETCH(QString, text);
        QFETCH(QString, drawnIn);
        const QFont font = LayoutFont(face.toStdString(), 48, true, false);
        QCOMPARE(FacesDrawing(font, text), QStringList{drawnIn});
    }

    // The same in the windows, and drawn in the face a text is as wide as the face makes it.
    void windowsShouldDrawInTheDesktopsFaces()
    {
        auto* plus = qobject_cast<QLabel*>(ControlNamed(*Form1, "Label2"));
        QVERIFY(plus);
        QCOMPARE(FacesDrawing(plus->font(), plus->text()), QStringList{"Shulin Sans"});

        auto* question = qobject_cast<QLabel*>(ControlNamed(*Form2, "Label20"));
        QVERIFY(question);
        QtWindowOf(*Form2).SetText(kQuestionRow, "7+2=");
        QCOMPARE(FacesDrawing(question->font(), question->text()), QStringList{"黑体"});
        QFont standIn(BundledFamily("黑体"));
        standIn.setPixelSize(question->font().pixelSize());
        QVERIFY(QFontMetrics(question->font()).horizontalAdvance(question->text()) >
                QFontMetrics(standIn).horizontalAdvance(question->text()) * 6 / 5);

        auto* subtractionNext = qobject_cast<QPushButton*>(ControlNamed(*Form3, "Button1"));
        auto* additionNext = qobject_cast<QPushButton*>(ControlNamed(*Form2, "Button1"));
        QVERIFY(subtractionNext && additionNext);
        QCOMPARE(FacesDrawing(subtractionNext->font(), subtractionNext->text()), QStringList{"Liberation Sans"});
        QCOMPARE(FacesDrawing(additionNext->font(), additionNext->text()), QStringList{"Shulin Sans"});
    }

    // As in the Windows and browser versions, a text with a character that the face lacks is
    // drawn wholly in the stand-in, which the control then keeps.
    void aTextTheFaceCannotDrawShouldTurnTheControlToTheStandInForGood()
    {
        auto* question = qobject_cast<QLabel*>(ControlNamed(*Form2, "Label20"));
        QVERIFY(question);
        QtWindow& addition = QtWindowOf(*Form2);
        addition.SetText(kQuestionRow, "99999+1=");
        QCOMPARE(FacesDrawing(question->font(), question->text()), QStringList{"黑体"});
        addition.SetText(kQuestionRow, "范围是10");
        QCOMPARE(FacesDrawing(question->font(), question->text()), QStringList{"Shulin Sans"});
        addition.SetText(kQuestionRow, "99999+1=");
        QCOMPARE(FacesDrawing(question->font(), question->text()), QStringList{"Shulin Sans"});
    }

private:
    static constexpr int kQuestionRow = 19; // Label20 of a drill window
    QtToolkit toolkit_{nullptr};
};

QTEST_MAIN(FacesTest)
#include "tst_faces.moc"
