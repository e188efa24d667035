// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display.h"

#include <QFileInfo>
#include <QLoggingCategory>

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
// on as they came, but for the plugin loader's reasons, which are asked for only to name a cause.
class HeldMessages {
public:
    HeldMessages(std::string program, const char *chosen)
    {
        m_program = std::move(program);
        m_chosen = chosen;
        // Why a plugin that was found could not be loaded is said only at the debug level.
        m_reasonsWanted = !QLoggingCategory(ReasonCategory).isDebugEnabled();
        if (m_reasonsWanted)
            QLoggingCategory::setFilterRules(QStringLiteral("%1.debug=true").arg(QLatin1String(ReasonCategory)));
        m_previous = qInstallMessageHandler(hold);
    }

    ~HeldMessages()
    {
        qInstallMessageHandler(m_previous);
        if (m_reasonsWanted)
            QLoggingCategory::setFilterRules(QString());
        const std::lock_guard lock(m_mutex);
        for (const Held &message : m_held) {
            if (m_reasonsWanted && message.category == ReasonCategory)
                continue;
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
    static constexpr const char *ReasonCategory = "qt.core.library";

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
    static inline bool m_reasonsWanted = false;
    static inline QtMessageHandler m_previous = nullptr;
    static inline std::mutex m_mutex;
    static inline std::vector<Held> m_held;
};

bool anyStartsWith(const QStringList &messages, QLatin1String start)
{
    return std::any_of(messages.begin(), messages.end(),
                       [start](const QString &message) { return message.startsWith(start); });
}

// The cause of a failed opening, for any platform family.
std::string cause(const char *chosen, const QStringList &said)
{
    const char *asked = std::getenv("QT_QPA_PLATFORM");
    const bool userChose = !chosen && asked && *asked;
    const std::string platform = chosen ? chosen : userChose ? asked : display::defaultPlatform();
    for (const QString &message : said) {
        // The loader's own reason for a platform plugin it found and could not load, such as a
        // library of its that is missing.
        const QLatin1String mark("cannot load: ");
        const qsizetype reason = message.indexOf(mark);
        if (reason >= 0 && message.contains(QLatin1String("platforms")))
            return "Qt's platform plugin \"" + platform
                   + "\" cannot be loaded: " + message.mid(reason + mark.size()).trimmed().toStdString();
    }
    if (userChose && anyStartsWith(said, QLatin1String("Could not find the Qt platform plugin")))
        return "QT_QPA_PLATFORM names no display platform that Qt has: \"" + platform + '"';
    return display::failure(platform, chosen != nullptr, said);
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
