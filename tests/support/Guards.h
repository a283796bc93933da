#pragma once

// Process-wide state a test changes comes back when the test ends, also when an assertion returns early.

#include "util/Prompter.h"

#include <QByteArray>
#include <QDir>
#include <QLocale>
#include <QtGlobal>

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
    explicit LocaleGuard(const QLocale& locale) : old(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(old); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    QLocale old;
};

class MessageHandlerGuard {
public:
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

} // namespace zentrova::test
