// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "label.h"
#include "pagecontrol.h"
#include "pictureslot.h"
#include "unit1.h"

#include <QFontDatabase>
#include <QMap>
#include <QTest>

#include <memory>

// What the program carries for each family the form asks for (fonts/CREDITS.md).
inline const QMap<QString, QString> LookAlikes{
    {"Arial", "Liberation Sans"},
    {"Century Gothic", "TeX Gyre Adventor"},
    {"Arial Rounded MT Bold", "Nunito"},
};

inline bool installed(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The family a control asks for where the form names `family`: the family itself where it is
// installed, else the look-alike the program carries for it.
inline QString askedFamily(const QString &family)
{
    return installed(family) ? family : LookAlikes.value(family, family);
}

// A quiz window for a test, and its controls found by the names the form gives them. A control
// that is missing stops the test with its name, instead of a crash on a null pointer.
class QuizWindow {
protected:
    std::unique_ptr<TForm1> window;

    // A new window, shown and active, in place of any earlier one.
    bool openWindow()
    {
        window = std::make_unique<TForm1>();
        window->show();
        return QTest::qWaitForWindowActive(window.get());
    }

    template<typename T>
    T *child(const QString &name) const
    {
        auto *found = window->findChild<T *>(name);
        if (!found)
            qFatal("the window has no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return found;
    }

    PageControl *pages() const { return child<PageControl>("PageControl1"); }
    PictureSlot *slot(int k) const { return child<PictureSlot>(QStringLiteral("Image%1").arg(k)); }
    QWidget *sheet(int n) const { return child<QWidget>(QStringLiteral("TabSheet%1").arg(n)); }
    Label *label(int n) const { return child<Label>(QStringLiteral("Label%1").arg(n)); }

    // As a pupil answers: the slot's page to the front, then a click in the middle of its picture.
    void click(int k) const
    {
        pages()->setCurrentWidget(sheet(quiz::pageOfSlot(k)));
        QTest::mouseClick(slot(k), Qt::LeftButton, {}, QPoint(110, 75));
    }
};
