// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The window in a browser: the page gives its canvas the window's size and keeps it in the middle
// of the tab (web/index.html).

#include "windowframe.h"

#include <QPointer>
#include <QWidget>

#include <emscripten.h>
#include <emscripten/bind.h>

namespace {

QPointer<QWidget> zoomedWindow;

// Qt's canvas follows a new pixel ratio (browser zoom, a move to another monitor) at once, but the
// window's picture is only drawn anew where something changes, and until then is shown stretched.
void redrawAtNewPixelRatio()
{
    if (zoomedWindow)
        zoomedWindow->update();
}

} // namespace

EMSCRIPTEN_BINDINGS(lexitab_window_frame)
{
    emscripten::function("lexitabRedrawAtNewPixelRatio", &redrawAtNewPixelRatio);
}

// A full-screen window fills the canvas and has no frame of Qt's drawing, so there is nothing to
// drag or maximise; the fixed size keeps the form's layout should the canvas ever differ.
void forbidResizingByBorder(QWidget &window)
{
    window.setFixedSize(window.size());
    window.setWindowState(Qt::WindowFullScreen);
    zoomedWindow = &window;
    // The browser tells of a new ratio only as a change of the media query for the old one, so
    // after each change the query for the new ratio is watched. Safari before 14 (older iPads)
    // has only the older addListener on a media query, and throws on addEventListener. The
    // block is JavaScript, which clang-format would break.
    // clang-format off
    EM_ASM({
        const watch = function () {
            const query = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
            const modern = typeof query.addEventListener === 'function';
            const changed = function () {
                if (modern)
                    query.removeEventListener('change', changed);
                else
                    query.removeListener(changed);
                Module.lexitabRedrawAtNewPixelRatio();
                watch();
            };
            if (modern)
                query.addEventListener('change', changed);
            else
                query.addListener(changed);
        };
        watch();
    });
    // clang-format on
}
