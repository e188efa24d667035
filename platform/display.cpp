// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::string cause(const char *chosen, const QStringList &said);

// Qt ends a start-up whose display cannot be opened with a screenful of advice and an abort.
// While the application object is being made, Qt's messages are held back instead; if that ends
// in Qt's fatal error, one line that names the cause replaces them all. Otherwise they are passed
// on as they came.
class HeldMessages {
public:
    HeldMessages(std::string program, const char *chosen)
    {
        m_program = std::move(program);
        m_chosen = chosen;
        m_previous = qInstallMessageHandler(hold);
    }

    ~HeldMessages()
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

    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;

private:
    struct Held {
        QtMsgType type;
        std::string category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtFatalMsg) {
            QStringList said;
            {
                const std::lock_guard lock(m_mutex);
                for (const Held &message : m_held)
                    said.append(message.text);
            }
            said.append(text);
            std::fprintf(stderr, "%s: %s\n", m_program.c_str(), cause(m_chosen, said).c_str());
            std::fflush(stderr);
            // Nothing of the program exists yet that would need an orderly end.
            std::_Exit(EXIT_FAILURE);
        }
        const std::lock_guard lock(m_mutex);
        m_held.push_back({type, context.category ? context.category : "", text});
    }

    static inline std::string m_program;
    static inline const char *m_chosen = nullptr;
    static inline QtMessageHandler m_previous = nullptr;
    static inline std::mutex m_mutex;
    static inline std::vector<Held> m_held;
};

bool anyStartsWith(const QStringList &messages, QLatin1String start)
{
    return std::any_of(messages.begin(), messages.end(),
                       [start](const QString &message) { return message.startsWith(start); });
}

// The file of the platform plugin that Qt finds for `platform`, or an empty string.
QString pluginFile(const std::string &platform)
{
    const QString key = QString::fromStdString(platform);
    for (const QString &folder : QCoreApplication::libraryPaths()) {
        const QDir plugins(folder + QLatin1String("/platforms"));
        for (const QString &file : plugins.entryList(QDir::Files)) {
            const QPluginLoader plugin(plugins.filePath(file));
            const QJsonObject metaData = plugin.metaData().value(QLatin1String("MetaData")).toObject();
            if (metaData.value(QLatin1String("Keys")).toArray().contains(key))
                return plugin.fileName();
        }
    }
    return {};
}

// The cause of a failed opening, for any platform family.
std::string cause(const char *chosen, const QStringList &said)
{
    const char *asked = std::getenv("QT_QPA_PLATFORM");
    const bool userChose = !chosen && asked && *asked;
    const std::string platform = chosen ? chosen : userChose ? asked : display::defaultPlatform();
    // Qt says only that the plugin was found but did not start, which is also what it says when
    // the display cannot be opened; a plugin that cannot be loaded at all (a library of its that
    // is missing, say) is told apart, and why, by loading it once more.
    if (anyStartsWith(said, QLatin1String("Could not load the Qt platform plugin"))) {
        if (const std::string why = display::whyNotLoaded(pluginFile(platform)); !why.empty())
            return "Qt's platform plugin \"" + platform + "\" cannot be loaded: " + why;
    }
    const bool missing = anyStartsWith(said, QLatin1String("Could not find the Qt platform plugin"));
    if (userChose && missing)
        return "QT_QPA_PLATFORM names no display platform that Qt has: \"" + platform + '"';
    return display::failure(platform, chosen && missing);
}

} // namespace

std::unique_ptr<QApplication> openDisplay(const char *program)
{
    const std::string name = QFileInfo(QString::fromLocal8Bit(program)).fileName().toStdString();
    if (const std::string why = display::unavailable(); !why.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
        return nullptr;
    }
    // Qt keeps these for the application's lifetime.
    static char platformOption[] = "-platform";
    static const char *platform = display::platformToChoose();
    static int argc = platform ? 3 : 1;
    static char *argv[] = {const_cast<char *>(program), platformOption, const_cast<char *>(platform), nullptr};
    const HeldMessages held(name, platform);
    return std::make_unique<QApplication>(argc, argv);
}
