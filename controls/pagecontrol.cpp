// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pagecontrol.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

namespace {

class TabRow : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
};

// Places the pages at fixed margins inside the control; everything else is the application's
// style. It follows the application style, so it is made anew for each control.
class PageAreaStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        if (element == SE_TabWidgetTabContents && option)
            return option->rect - PageControl::PageMargins;
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

} // namespace

PageControl::PageControl(QWidget *parent) : QTabWidget(parent)
{
    FormFont::follow(*this);
    setTabBar(new TabRow(this));
    auto *style = new PageAreaStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(this);
    setStyle(style);
}

void PageControl::keyPressEvent(QKeyEvent *event)
{
    const bool pageSwitch = event->modifiers() & Qt::ControlModifier
                            && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab
                                || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown);
    if (pageSwitch)
        event->accept();
    else
        QTabWidget::keyPressEvent(event);
}
