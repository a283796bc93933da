/*
 * Provides scope guards that each save one piece of process-wide state on construction and put it
 * back in their destructor: the current prompter, the default locale, the Qt message handler, the
 * TZ variable and the current folder. Each guard cannot be copied, so a saved value is restored by
 * only one destructor. ModelTesterFailures builds on MessageHandlerGuard to count failure messages
 * while passing every message on.
 */
#pragma once

// Process-wide state a test changes comes back when the test ends, also when an assertion returns early.

#include "image/ExifTagUtil.h"
#include "util/Prompter.h"

#include <QByteArray>
#include <QDir>
#include <QLocale>
#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <ctime>

namespace zentrova::test {

class PrompterGuard {
public:
    explicit PrompterGuard(Prompter* p) : old(Prompter::current()) { Prompter::setCurrent(p); }
    ~PrompterGuard() { Prompter::setCurrent(old); }
    PrompterGuard(const PrompterGuard&) = delete;
    PrompterGuard& operator=(const PrompterGuard&) = delete;

private:
    Prompter* old;
};

class LocaleGuard {
public:
    // QLocale() is the current default here, captured before setDefault replaces it.
    explicit LocaleGuard(const QLocale& locale) : old(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(old); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    QLocale old;
};

class MessageHandlerGuard {
public:
    // qInstallMessageHandler returns the handler it replaces, which is kept both for restoring and
    // for chaining.
    explicit MessageHandlerGuard(QtMessageHandler handler) : old(qInstallMessageHandler(handler)) {}
    ~MessageHandlerGuard() { qInstallMessageHandler(old); }
    QtMessageHandler previous() const { return old; }
    MessageHandlerGuard(const MessageHandlerGuard&) = delete;
    MessageHandlerGuard& operator=(const MessageHandlerGuard&) = delete;

private:
    QtMessageHandler old;
};

// The local time zone of the process (TZ), e.g. "Europe/Berlin".
class TimeZoneGuard {
public:
    // had tells the destructor whether to put TZ back or unset it, so an absent TZ is not restored
    // as an empty one; tzset makes the C time functions reread TZ.
    explicit TimeZoneGuard(const char* zone) : had(qEnvironmentVariableIsSet("TZ")), old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneGuard()
    {
        if (had)
            qputenv("TZ", old);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneGuard(const TimeZoneGuard&) = delete;
    TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

private:
    bool had;
    QByteArray old;
};

class CurrentDirGuard {
public:
    explicit CurrentDirGuard(const QString& dir) : old(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~CurrentDirGuard() { QDir::setCurrent(old); }
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

private:
    QString old;
};


// Counts what QAbstractItemModelTester reports (in its warning mode) while this lives, so a test can fail
// on it; the messages still reach the handler before.
class ModelTesterFailures {
public:
    // The counter and previous handler are function statics because a plain function-pointer
    // handler cannot reach this object; construction resets the counter, so a second instance
    // alive at the same time would share and reset it.
    ModelTesterFailures() : guard(&ModelTesterFailures::handle)
    {
        count() = 0;
        previous() = guard.previous();
    }
    int failures() const { return count().load(); }

private:
    static std::atomic<int>& count()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler p = nullptr;
        return p;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // A message counts as a failure when it contains "FAIL!".
        if (message.contains(QLatin1String("FAIL!")))
            ++count();
        // Forwarding to the handler that was installed before keeps the messages visible as usual.
        if (previous())
            previous()(type, context, message);
    }
    MessageHandlerGuard guard;
};

} // namespace zentrova::test
