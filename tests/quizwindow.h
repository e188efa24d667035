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
    {"Arial", "Lexitab Sans"},
    {"Century Gothic", "Lexitab Gothic"},
    {"Arial Rounded MT Bold", "Lexitab Rounded"},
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

// A quiz window for a test, and its controls found by the names the form gives them. The
// controls are looked up once, when the window opens: a missing one fails the test that opened
// the window with its name, and the other tests still run.
class QuizWindow {
protected:
    std::unique_ptr<TForm1> window;

    // A new window, shown and active, in place of any earlier one. False, with the test failed,
    // when a control is missing or the window does not become active.
    bool openWindow()
    {
        window = std::make_unique<TForm1>();
        if (!findControls())
            return false;
        window->show();
        return QTest::qWaitForWindowActive(window.get());
    }

    PageControl *pages() const { return m_pages; }
    PictureSlot *slot(int k) const { return m_slots.at(k - 1); }
    QWidget *sheet(int n) const { return m_sheets.at(n - 1); }
    Label *label(int n) const { return m_labels.at(n - 1); }

    // Any control of the window by its name, or the test failed with that name and null.
    template<typename T>
    T *child(const QString &name) const
    {
        auto *found = window->findChild<T *>(name);
        if (!found)
            QTest::qFail(qPrintable(QStringLiteral("the window has no %1 named %2")
                                        .arg(QLatin1String(T::staticMetaObject.className()), name)),
                         __FILE__, __LINE__);
        return found;
    }

    // As a pupil answers: the slot's page to the front, then a click in the middle of its picture.
    void click(int k) const
    {
        pages()->setCurrentWidget(sheet(quiz::pageOfSlot(k)));
        QTest::mouseClick(slot(k), Qt::LeftButton, {}, QPoint(110, 75));
    }

private:
    template<typename T>
    bool find(QList<T *> &into, const QString &name, int count)
    {
        into.clear();
        for (int n = 1; n <= count; ++n) {
            into.append(child<T>(name.arg(n)));
            if (!into.last())
                return false;
        }
        return true;
    }

    bool findControls()
    {
        m_pages = child<PageControl>(QStringLiteral("PageControl1"));
        return m_pages && find(m_slots, QStringLiteral("Image%1"), quiz::SlotCount)
               && find(m_sheets, QStringLiteral("TabSheet%1"), quiz::PageCount)
               && find(m_labels, QStringLiteral("Label%1"), 13);
    }

    PageControl *m_pages = nullptr;
    QList<PictureSlot *> m_slots;
    QList<QWidget *> m_sheets;
    QList<Label *> m_labels;
};
