// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "lookalikefonts.h"

#include "resourcedata.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QStringList>
#include <QWidget>

namespace {

struct LookAlike {
    const char *family;
    QStringList fonts; // resource paths, all of one family
};

// The files are made by tools/make-fonts, which names their family, so the look-alike's family
// name is read from each file rather than written here.
const LookAlike LookAlikes[] = {
    {"Arial", {":/fonts/LexitabSans-Regular.ttf", ":/fonts/LexitabSans-Bold.ttf"}},
    {"Century Gothic", {":/fonts/LexitabGothic-Regular.otf"}},
    {"Arial Rounded MT Bold", {":/fonts/LexitabRounded-ExtraBold.ttf"}},
};

// Registers the look-alike's files and returns its family name, or an empty string when none
// of them could be loaded.
QString registerFonts(const LookAlike &lookAlike)
{
    QString lookAlikeFamily;
    for (const QString &path : lookAlike.fonts) {
        // The fonts are stored uncompressed, so FreeType reads them where they lie in the
        // program: nothing is unpacked or copied at start-up.
        const int id = QFontDatabase::addApplicationFontFromData(resourceData(path));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qWarning("Cannot load the font %s that stands in for %s; the system chooses the font instead.",
                     qPrintable(path), lookAlike.family);
            continue;
        }
        lookAlikeFamily = families.first();
    }
    return lookAlikeFamily;
}

// Each family that stands in for a missing one, by the missing family's name in lower case.
QHash<QString, QString> &standIns()
{
    static QHash<QString, QString> families;
    return families;
}

} // namespace

void registerLookAlikeFonts()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Only the names of real fonts count as installed. QFontDatabase::hasFamily() would also
    // accept what fontconfig maps the name to (Arial to Liberation Sans where fonts-liberation2
    // is installed), and the window would then depend on that package after all.
    const QStringList installed = QFontDatabase::families();
    for (const LookAlike &lookAlike : LookAlikes) {
        const QString family = QString::fromLatin1(lookAlike.family);
        if (installed.contains(family, Qt::CaseInsensitive))
            continue;
        const QString lookAlikeFamily = registerFonts(lookAlike);
        if (lookAlikeFamily.isEmpty())
            continue;
        // Anything that still asks for the missing family gets the look-alike too.
        QFont::insertSubstitution(family, lookAlikeFamily);
        standIns().insert(family.toLower(), lookAlikeFamily);
    }
}

QStringList lookAlikeFonts(const QString &family)
{
    for (const LookAlike &lookAlike : LookAlikes) {
        if (family.compare(QLatin1String(lookAlike.family), Qt::CaseInsensitive) == 0)
            return lookAlike.fonts;
    }
    return {};
}

void askForLookAlike(QWidget &widget)
{
    const QString standIn = standIns().value(widget.font().family().toLower());
    if (standIn.isEmpty())
        return;
    QFont lookAlike = widget.font();
    lookAlike.setFamilies({standIn});
    lookAlike.setStyleStrategy(QFont::StyleStrategy(lookAlike.styleStrategy() | QFont::NoFontMerging));
    widget.setFont(lookAlike);
}
