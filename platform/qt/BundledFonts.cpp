#include "BundledFonts.h"

#include "Layout.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QStringList>

namespace shulin {

namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The desktop's face for a layout face: the face itself where the desktop has it, else a metric
// twin of it that the desktop has, else none (empty).  Asking once per name spares the toolkit a
// search through the desktop's fallbacks for every font of a face it does not have.
QString DesktopFace(std::string_view layoutFace)
{
    static QHash<QString, QString> known;
    const QString face = FromUtf8(layoutFace);
    const auto found = known.constFind(face);
    if (found != known.constEnd())
        return *found;
    QString chosen;
    if (QFontDatabase::hasFamily(face)) {
        chosen = face;
    } else {
        for (std::string_view twin : MetricTwins(layoutFace)) {
            if (QFontDatabase::hasFamily(FromUtf8(twin))) {
                chosen = FromUtf8(twin);
                break;
            }
        }
    }
    return known.insert(face, chosen).value();
}

} // namespace

void RegisterBundledFonts()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const BundledFont& font : kBundledFonts)
        QFontDatabase::addApplicationFont(QStringLiteral(":/") + FromUtf8(font.file));
}

QString BundledFamily(std::string_view layoutFace)
{
    return FromUtf8(BundledStandIn(layoutFace).family);
}

QFont LayoutFont(std::string_view layoutFace, int pixels, bool bold, bool italic)
{
    QStringList families;
    const QString face = DesktopFace(layoutFace);
    if (!face.isEmpty())
        families << face;
    families << BundledFamily(layoutFace);
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont FontForText(const QFont& font, const QString& text)
{
    const QStringList families = font.families();
    if (families.size() < 2)
        return font;
    QFont desktopFace(font);
    desktopFace.setFamilies({families.first()});
    desktopFace.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(desktopFace);
    for (const char32_t c : text.toUcs4()) {
        if (!metrics.inFontUcs4(c)) {
            QFont standIn(font);
            standIn.setFamilies({families.last()});
            return standIn;
        }
    }
    return font;
}

} // namespace shulin
