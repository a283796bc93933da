/*
 * Gives gtest readable failure messages for QString, QStringList, QDateTime and QByteArray through
 * PrintTo overloads.
 */
#pragma once

// Readable failure messages for Qt values in gtest's equality checks.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *os << ']';
}
inline void PrintTo(const QDateTime& t, std::ostream* os)
{
    *os << t.toString(Qt::ISODateWithMs).toStdString();
}
// Prints the size, then at most the first 64 bytes, with an ellipsis when there are more.
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << b.size() << " bytes: \"" << b.left(64).toStdString() << (b.size() > 64 ? "\"..." : "\"");
}
