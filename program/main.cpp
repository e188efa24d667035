// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "iconpixels.h"
#include "resourcedata.h"
#include "unit1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Matches the file names of the menu entry, the icons and the AppStream data.
constexpr auto ApplicationId = "org.lexitab.Lexitab";

std::string programName;

#ifdef Q_OS_WIN
constexpr bool onWindows = true;
#else
constexpr bool onWindows = false;
#endif

const char *environment(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

// The Qt platform to run on, unless the user chose one (Windows has only its own). An X display
// comes first, also where it is XWayland on a Wayland desktop: there the window manager places
// the window in the middle of the desktop and keeps its border fixed, which a Wayland compositor
// does not let a client ask for.
const char *platformToChoose()
{
    if (onWindows || environment("QT_QPA_PLATFORM"))
        return nullptr;
    if (environment("DISPLAY"))
        return "xcb";
    if (environment("WAYLAND_DISPLAY"))
        return "wayland";
    return nullptr;
}

// Qt ends a start-up whose display cannot be opened with a screenful of advice and an abort.
// While the application object is being made, Qt's messages are held back instead; if that
// ends in Qt's fatal error, one line saying which display could not be opened replaces them
// all. Otherwise they are passed on as they came.
class DisplayOpening {
public:
    explicit DisplayOpening(const char *chosenPlatform)
    {
        m_chosenPlatform = chosenPlatform;
        m_previous = qInstallMessageHandler(hold);
    }

    ~DisplayOpening()
    {
        qInstallMessageHandler(m_previous);
        const std::lock_guard lock(m_mutex);
        for (const Held &message : m_held) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
            if (m_previous)
                m_previous(message.type, context, message.text);
            else
                std::fprintf(stderr, "%s\n", qPrintable(message.text));
        }
    }

    DisplayOpening(const DisplayOpening &) = delete;
    DisplayOpening &operator=(const DisplayOpening &) = delete;

private:
    struct Held {
        QtMsgType type;
        std::string category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s: %s\n", programName.c_str(), failure().c_str());
            std::fflush(stderr);
            // Nothing of the program exists yet that would need an orderly end.
            std::_Exit(EXIT_FAILURE);
        }
        const std::lock_guard lock(m_mutex);
        m_held.push_back({type, context.category ? context.category : "", text});
    }

    static std::string failure()
    {
        // On Windows neither may be set: Qt then starts its only platform.
        const char *named = m_chosenPlatform ? m_chosenPlatform : environment("QT_QPA_PLATFORM");
        const std::string platform = named ? named : "windows";
        const std::lock_guard lock(m_mutex);
        for (const Held &message : m_held) {
            if (message.text.startsWith(QLatin1String("Could not find the Qt platform plugin")))
                return "QT_QPA_PLATFORM names no display platform that Qt has: \"" + platform + '"';
        }
        if (platform.starts_with("xcb")) {
            const char *display = environment("DISPLAY");
            return display ? "cannot open the X display \"" + std::string(display) + '"'
                           : "cannot open an X display: DISPLAY is not set";
        }
        if (platform.starts_with("wayland")) {
            const char *display = environment("WAYLAND_DISPLAY");
            return "cannot connect to the Wayland display \"" + std::string(display ? display : "wayland-0") + '"';
        }
        return "the display platform \"" + platform + "\" could not start";
    }

    static inline const char *m_chosenPlatform = nullptr;
    static inline QtMessageHandler m_previous = nullptr;
    static inline std::mutex m_mutex;
    static inline std::vector<Held> m_held;
};

// The icon's sizes are stored as ready pixels and used where they lie in the program: nothing
// is decoded or copied to show them.
QIcon applicationIcon()
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString &file : sizes.entryList(QDir::Files)) {
        const QImage pixels = iconFromPixels(resourceData(sizes.filePath(file)));
        if (pixels.isNull()) {
            qWarning("The icon size %s is damaged; the window shows the other sizes.", qPrintable(file));
            continue;
        }
        icon.addPixmap(QPixmap::fromImage(pixels));
    }
    return icon;
}

// A window that cannot be built is reported in a box titled with the program's name, and on
// stderr for whoever started it from a terminal or a script.
int reportStartupError(const char *what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), what);
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), QString::fromUtf8(what),
                          QMessageBox::Ok | QMessageBox::Cancel);
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *program = argc > 0 ? argv[0] : "lexitab";
    programName = QFileInfo(QString::fromLocal8Bit(program)).fileName().toStdString();
    // Windows always has its display; Wine may pass DISPLAY on, which means nothing there.
    if (!onWindows && !environment("DISPLAY") && !environment("WAYLAND_DISPLAY") && !environment("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "%s: no display to show the quiz on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                     programName.c_str());
        return EXIT_FAILURE;
    }
    // The quiz takes nothing from its command line, so Qt is not shown the arguments either;
    // only the platform chosen above.
    const char *platform = platformToChoose();
    int qtArgc = platform ? 3 : 1;
    char platformOption[] = "-platform";
    char *qtArgv[] = {const_cast<char *>(program), platformOption, const_cast<char *>(platform), nullptr};
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
    std::unique_ptr<QApplication> application;
    {
        const DisplayOpening opening(platform);
        application = std::make_unique<QApplication>(qtArgc, qtArgv);
    }
    QApplication::setWindowIcon(applicationIcon());
    try {
        new TForm1;
    } catch (const std::exception &error) {
        return reportStartupError(error.what());
    }
    Form1->show();
    // Where no window manager gives the window the focus, take it, so the tab row has the keys.
    Form1->activateWindow();
    const int code = QApplication::exec();
    delete Form1;
    return code;
}
