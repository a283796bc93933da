#include "image/ImageDateTime.h"

#include "image/ExifFile.h"
#include "util/Console.h"
#include "util/FileUtil.h"
#include "util/Names.h"
#include "util/PathLock.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <sys/stat.h>

namespace zentrova {


namespace {

enum class CreateDate { FOUND, NONE, READ_FAILED, NOT_NUMERIC };

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
qint64 floorMod(qint64 a, qint64 b) { return a - floorDiv(a, b) * b; }

// The date text of the first field with this tag: FOUND, NONE (no EXIF, no field), READ_FAILED or NOT_NUMERIC.
CreateDate readDateField(const ExifFile::Contents& exif, uint16_t tag, const QString& path, QDateTime* out, QString* error)
{
    if (!exif.hasExif)
        return CreateDate::NONE;
    const TiffEntry* e = exif.block.findFirst(tag);
    if (!e)
        return CreateDate::NONE;
    if (!e->valueValid) {
        if (error)
            *error = QStringLiteral("EXIF date 0x%1 lies outside the EXIF block of ").arg(tag, 4, 16, QLatin1Char('0')) + path;
        return CreateDate::READ_FAILED;
    }
    QByteArray bytes = exif.block.value(*e);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const std::optional<QDateTime> parsed = ImageDateTime::parseExifDate(QString::fromLatin1(bytes), error);
    if (!parsed)
        return CreateDate::NOT_NUMERIC;
    *out = *parsed;
    return CreateDate::FOUND;
}

// A capture date a camera wrote: every field present and in range (no "0000:00:00 00:00:00", no blanks).
bool isCameraDate(const QByteArray& raw)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4}):(\\d{2}):(\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(raw));
    if (!m.hasMatch())
        return false;
    const int year = m.captured(1).toInt();
    const QDate day(year, m.captured(2).toInt(), m.captured(3).toInt());
    return year >= 1 && day.isValid() && QTime::isValid(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
}

// The picture date of a JPEG: CreateDate (0x9004). When it is missing or unusable and DateTimeOriginal
// (0x9003) holds a camera's date, that date is the picture date: *fromOriginal says so, and the caller
// stamps it into CreateDate alone, so the capture date is never replaced.
CreateDate createDateIn(const ExifFile::Contents& exif, const QString& path, QDateTime* out, QString* error, bool* fromOriginal)
{
    if (fromOriginal)
        *fromOriginal = false;
    const CreateDate r = readDateField(exif, ExifTag::CREATE_DATE, path, out, error);
    if (r == CreateDate::FOUND)
        return r;
    const TiffEntry* original = exif.hasExif ? exif.block.findFirst(ExifTag::DATE_TIME_ORIGINAL) : nullptr;
    QDateTime taken;
    if (original && isCameraDate(exif.block.value(*original))
        && readDateField(exif, ExifTag::DATE_TIME_ORIGINAL, path, &taken, nullptr) == CreateDate::FOUND) {
        *out = taken;
        if (fromOriginal)
            *fromOriginal = true;
        return CreateDate::FOUND;
    }
    return r;
}

CreateDate readCreateDate(const QString& path, QDateTime* out, QString* error, bool* fromOriginal = nullptr)
{
    if (fromOriginal)
        *fromOriginal = false;
    ExifFile::Contents exif;
    if (!ExifFile::read(path, &exif, error))
        return CreateDate::READ_FAILED;
    return createDateIn(exif, path, out, error, fromOriginal);
}

// A wall-clock time in the local zone. A time the clocks skipped (the spring-forward hour) is read with the
// offset in force before the skip, which lands as far after the gap as it lay inside it (02:30 becomes
// 03:30 where 02:00 jumps to 03:00), so every EXIF text gives a picture date.
QDateTime localInstant(const QDate& day, const QTime& time)
{
    const QDateTime local(day, time, Qt::LocalTime);
    if (local.isValid() || !day.isValid())
        return local;
    const QDateTime wall(day, time, Qt::UTC);
    for (int hours = 1; hours <= 48; ++hours) {
        const QDateTime earlier = wall.addSecs(-3600 * hours);
        const QDateTime before(earlier.date(), earlier.time(), Qt::LocalTime);
        if (before.isValid())
            return wall.addSecs(-before.offsetFromUtc()).toLocalTime();
    }
    return local;
}


QString styledDateFormat(const QLocale& locale, ImageDateTime::Style style)
{
    switch (style) {
    case ImageDateTime::Style::FULL:
        return locale.dateFormat(QLocale::LongFormat);
    case ImageDateTime::Style::LONG:
    case ImageDateTime::Style::MEDIUM: {
        // The long form without the weekday; medium also shortens the month name.
        QString f = locale.dateFormat(QLocale::LongFormat);
        f.remove(QRegularExpression(QStringLiteral("dddd[,.]?\\s*")));
        if (style == ImageDateTime::Style::MEDIUM)
            f.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
        return f.trimmed();
    }
    case ImageDateTime::Style::SHORT:
        break;
    }
    return locale.dateFormat(QLocale::ShortFormat);
}

QString styledTimeFormat(const QLocale& locale, ImageDateTime::Style style)
{
    switch (style) {
    case ImageDateTime::Style::FULL:
    case ImageDateTime::Style::LONG:
        return locale.timeFormat(QLocale::LongFormat);
    case ImageDateTime::Style::MEDIUM: {
        QString f = locale.timeFormat(QLocale::LongFormat);
        f.remove(QRegularExpression(QStringLiteral("\\s*t+")));
        return f.trimmed();
    }
    case ImageDateTime::Style::SHORT:
        break;
    }
    return locale.timeFormat(QLocale::ShortFormat);
}

} // namespace

bool ImageDateTime::isJpegName(const QString& path)
{
    return Names::isDatedJpegName(path);
}

std::optional<QDateTime> ImageDateTime::parseExifDate(const QString& text, QString* error)
{
    static const QRegularExpression separators(QStringLiteral("[': ]"));
    const QStringList tokens = text.trimmed().split(separators, Qt::SkipEmptyParts);
    qint64 f[6] = {0, 0, 0, 0, 0, 0};
    // A decimal integer is a sign at most and digits, nothing else: no blanks or tabs around them, which the
    // library's conversion would quietly skip.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    for (int i = 0; i < tokens.size() && i < 6; ++i) {
        bool ok = decimal.match(tokens[i]).hasMatch();
        if (ok)
            f[i] = tokens[i].toInt(&ok, 10);
        if (!ok) {
            if (error)
                *error = QStringLiteral("For input string: \"%1\"").arg(tokens[i]);
            return std::nullopt;
        }
    }
    // Out-of-range values carry into the next larger unit, the way a lenient calendar builds a date.
    qint64 year = f[0] + floorDiv(f[1] - 1, 12);
    const int month = int(floorMod(f[1] - 1, 12)) + 1;
    const qint64 seconds = f[3] * 3600 + f[4] * 60 + f[5];
    const qint64 days = f[2] - 1 + floorDiv(seconds, 86400);
    // A calendar year 0 is 1 BC, which the date type calls year -1.
    const QDate first(int(year > 0 ? year : year - 1), month, 1);
    const QDate day = first.addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(floorMod(seconds, 86400)));
    return localInstant(day, time);
}

QString ImageDateTime::formatExifDate(const QDateTime& instant)
{
    const QDateTime local = instant.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QStringLiteral("%1:%2:%3 %4:%5:%6")
        .arg(eraYear(d), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

ImageDateTime::ImageDateTime(const QString& path)
{
    QDateTime found;
    if (isJpegName(path)) {
        QString error;
        bool fromOriginal = false;
        CreateDate r = readCreateDate(path, &found, &error, &fromOriginal);
        if (r != CreateDate::FOUND || fromOriginal) {
            // Read again under the file's lock: another thread may have stamped it meanwhile, and the
            // modification time read after its write would be the time of that write.
            const PathLock exclusive(path);
            r = readCreateDate(path, &found, &error, &fromOriginal);
            if (r == CreateDate::READ_FAILED || r == CreateDate::NOT_NUMERIC)
                Console::err(error);
            if (r == CreateDate::FOUND && fromOriginal) {
                stampCreateDate(path, found);
            } else if (r != CreateDate::FOUND) {
                found = FileUtil::modificationTime(path);
                setImageDateTime(path, found);
            }
        }
    } else {
        found = FileUtil::modificationTime(path);
    }
    calendar = found.toLocalTime();
    date = calendar;
}

std::optional<qint64> ImageDateTime::getMilliseconds(QString* error) const
{
    if (!date.isValid()) {
        if (error)
            *error = QStringLiteral("Date value is null");
        return std::nullopt;
    }
    return date.toMSecsSinceEpoch();
}

int ImageDateTime::eraYear(const QDate& d)
{
    return d.year() > 0 ? d.year() : -d.year();
}

std::optional<QString> ImageDateTime::getYearString() const
{
    if (!isValid())
        return std::nullopt;
    return QString::number(eraYear(calendar.date()));
}

std::optional<QString> ImageDateTime::getMonthString() const
{
    if (!isValid())
        return std::nullopt;
    return Names::monthName(calendar.date().month());
}

std::optional<QString> ImageDateTime::getDateFileNameString() const
{
    if (!isValid())
        return std::nullopt;
    const QDate d = calendar.date();
    return QStringLiteral("%1_%2_%3").arg(eraYear(d)).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QString> ImageDateTime::getDateTimeString(Style dateStyle, Style timeStyle) const
{
    if (!isValid())
        return std::nullopt;
    const QLocale locale;
    return locale.toString(calendar.date(), styledDateFormat(locale, dateStyle)) + QLatin1Char(' ')
        + locale.toString(calendar.time(), styledTimeFormat(locale, timeStyle));
}

std::optional<QDateTime> ImageDateTime::getImageDateTime(const QString& path)
{
    if (!isJpegName(path))
        return FileUtil::modificationTime(path);
    QDateTime found;
    QString error;
    switch (readCreateDate(path, &found, &error)) {
    case CreateDate::FOUND:
        return found;
    case CreateDate::READ_FAILED:
        Console::err(QStringLiteral("getImageDateTime: ") + error);
        return std::nullopt;
    case CreateDate::NONE:
        return std::nullopt;
    case CreateDate::NOT_NUMERIC:
        Console::err(error);
        return FileUtil::modificationTime(path);
    }
    return std::nullopt;
}

std::optional<QDateTime> ImageDateTime::createDateInHeader(const ExifFile::Contents& exif, const QString& path)
{
    QDateTime found;
    bool fromOriginal = false;
    if (createDateIn(exif, path, &found, nullptr, &fromOriginal) == CreateDate::FOUND && !fromOriginal)
        return found;
    return std::nullopt; // the long way says why, once
}

namespace {

// Writes the date text into the given fields (each removed everywhere first); a failed rewrite sets the
// image aside, unchanged, under ".errored" so a broken stamp is not tried again at every look.
bool stampFields(const QString& path, const QDateTime& instant, std::vector<uint16_t> tags)
{
    const QByteArray text = ImageDateTime::formatExifDate(instant).toLatin1();
    ExifChange change;
    change.removeEverywhere = tags;
    for (uint16_t tag : tags)
        change.addToExif.push_back({tag, TiffType::ASCII, text});

    ExifFile::RewriteOptions options;
    options.tempName = ExifFile::TempName::DOT_TMP;
    options.keepTempOnWriteFailure = true;
    ExifFile::Failure failure;
    QString error;
    const PathLock exclusive(path);
    if (ExifFile::rewrite(path, change, options, &failure, &error))
        return true;
    Console::err(QStringLiteral("setImageDateTime: ") + path + QStringLiteral(": ") + error);
    if (failure == ExifFile::Failure::WRITE_FAILED || failure == ExifFile::Failure::TEMP_FAILED) {
        const QString target = ExifFile::resolvedPath(path);
        if (!QFile::rename(target, target + QStringLiteral(".errored")))
            Console::err(QStringLiteral("setImageDateTime: cannot rename ") + target + QStringLiteral(" to .errored"));
    }
    return false;
}

} // namespace

bool ImageDateTime::setImageDateTime(const QString& path, const QDateTime& instant)
{
    if (!isJpegName(path))
        return false;
    return stampFields(path, instant, {ExifTag::CREATE_DATE, ExifTag::DATE_TIME_ORIGINAL});
}

bool ImageDateTime::stampCreateDate(const QString& path, const QDateTime& instant)
{
    if (!isJpegName(path))
        return false;
    return stampFields(path, instant, {ExifTag::CREATE_DATE});
}

} // namespace zentrova
