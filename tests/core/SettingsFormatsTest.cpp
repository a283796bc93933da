/*
 * Tests three settings formats: a text properties writer and reader with its escaping rules, an
 * XML properties document checked by its own reader and by the Java runtime's reader, and
 * ValueFile's binary encodings. awkwardValues supplies keys and values that need escaping and is
 * shared by the text and XML round trips. Every failing read must return false and leave the
 * target map exactly as it was, and the damaged-input tests check this each time.
 */
#include "ImageFixtures.h"
#include "TempHome.h"
#include "util/TextProperties.h"
#include "util/ValueFile.h"
#include "util/XmlProperties.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace zentrova;

namespace {
// Each entry needs escaping somewhere: a backslash and colon, leading blanks, key separators and
// comment signs in both key and value, non-ASCII up to a character beyond 16 bits, control
// characters, an empty value and a value ending in a backslash.
Properties awkwardValues()
{
    return {
        {QStringLiteral("lastOutputDir"), QStringLiteral("C:\\Photos")},
        {QStringLiteral("key with blanks"), QStringLiteral("  leading blanks")},
        {QStringLiteral("a=b:c#d!e"), QStringLiteral("x=y:z#w!v")},
        {QStringLiteral("unicode"), QStringLiteral("Fotos \u00e9t\u00e9 \u65e5\u672c \U0001F600")},
        {QStringLiteral("controls"), QStringLiteral("tab\there\nline\rcr\fform")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("trailing"), QStringLiteral("ends with backslash\\")},
    };
}
} // namespace

TEST(TextProperties, RoundTripsEveryEscape)
{
    const Properties props = awkwardValues();
    // A fixed UTC time keeps the second comment line predictable, so it can be compared byte for
    // byte.
    const QByteArray text = TextProperties::write(props, QStringLiteral("Properties for ScaleMonitor"),
                                                  QDateTime(QDate(2025, 12, 9), QTime(12, 21, 7), QTimeZone::utc()));
    // Only printable ASCII and line ends reach the file.
    for (char c : text)
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << int(c);
    const QList<QByteArray> lines = text.split('\n');
    EXPECT_EQ(lines.at(0), "#Properties for ScaleMonitor");
    EXPECT_EQ(lines.at(1), "#Tue Dec 09 12:21:07 UTC 2025");
    // The backslash is doubled and the colon escaped, so a reader cannot take the colon as the
    // separator.
    EXPECT_TRUE(text.contains("lastOutputDir=C\\:\\\\Photos\n"));
    // Blanks inside a key are escaped, but a value escapes only its leading blanks, since a reader
    // strips blanks only after the separator.
    EXPECT_TRUE(text.contains("key\\ with\\ blanks=\\  leading blanks\n"));
    // Separators and comment signs are escaped in the key and in the value alike.
    EXPECT_TRUE(text.contains("a\\=b\\:c\\#d\\!e=x\\=y\\:z\\#w\\!v\n"));
    EXPECT_TRUE(text.contains("\\u00E9"));
    EXPECT_TRUE(text.contains("\\uD83D\\uDE00"));

    Properties back;
    QString error;
    ASSERT_TRUE(TextProperties::read(text, &back, &error)) << error.toStdString();
    EXPECT_EQ(back, props);
}

// Files written by other properties writers, following the format's rules by hand.
TEST(TextProperties, ReadsHandWrittenFiles)
{
    // The cases cover comment lines with # or !, blank lines, =, : or blanks as the separator with
    // surrounding blanks dropped, CRLF and lone CR line ends, a trailing backslash that joins
    // lines and drops the next line's leading blanks, an even run of backslashes that does not
    // join, raw bytes read as Latin-1, an unknown escape giving its plain letter, an indented #
    // line still being a comment, and a lone backslash at the very end being dropped.
    struct Case {
        const char* text;
        Properties expected;
    } cases[] = {
        {"#comment\n!other comment\n\nlastMonitorDir=C\\:\\\\Scans\n", {{"lastMonitorDir", "C:\\Scans"}}},
        {"   indented = value with = sign\r\nsecond:colon\rthird blank separated\n",
         {{"indented", "value with = sign"}, {"second", "colon"}, {"third", "blank separated"}}},
        {"multi = first \\\n      second \\\n   third\n", {{"multi", "first second third"}}},
        {"even\\\\\nnext=1\n", {{"even\\", ""}, {"next", "1"}}},
        {"latin1=\xe9t\xe9\nesc=\\u00e9\\x\n", {{"latin1", QStringLiteral("\u00e9t\u00e9")}, {"esc", QStringLiteral("\u00e9x")}}},
        {"keyonly\n  # not a comment? yes it is\n", {{"keyonly", ""}}},
        {"k=v\\", {{"k", "v"}}},
    };
    for (const Case& c : cases) {
        Properties back;
        QString error;
        ASSERT_TRUE(TextProperties::read(QByteArray(c.text), &back, &error)) << c.text << error.toStdString();
        EXPECT_EQ(back, c.expected) << c.text;
    }
}

TEST(TextProperties, MalformedUnicodeEscapeFailsAndKeepsOldValues)
{
    Properties props{{"kept", "yes"}};
    QString error;
    // G is not a hex digit, and the next input ends after two digits; both fail with the same
    // message, and props keeps its earlier content.
    EXPECT_FALSE(TextProperties::read("a=\\u12G4\n", &props, &error));
    EXPECT_FALSE(TextProperties::read("a=\\u12", &props, &error));
    EXPECT_EQ(error, QStringLiteral("Malformed \\uxxxx encoding."));
    EXPECT_EQ(props, (Properties{{"kept", "yes"}}));
}

TEST(XmlProperties, RoundTripsWithDeclarationDoctypeAndComment)
{
    Properties props = awkwardValues();
    props.remove(QStringLiteral("controls")); // XML 1.0 cannot carry form feeds
    // Quotes, ampersand, apostrophe and angle brackets must be escaped on writing and restored on
    // reading.
    props.insert(QStringLiteral("markup"), QStringLiteral("<a href=\"x\">&amp;'</a>"));
    const QByteArray xml = XmlProperties::write(props, QStringLiteral("ImageTagFrame properties"));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"));
    EXPECT_TRUE(xml.contains("\n<!DOCTYPE properties SYSTEM \"http://java.sun.com/dtd/properties.dtd\">\n"));
    EXPECT_TRUE(xml.contains("<comment>ImageTagFrame properties</comment>"));
    EXPECT_TRUE(xml.contains("<entry key=\"lastOutputDir\">C:\\Photos</entry>"));
    Properties back;
    QString error;
    ASSERT_TRUE(XmlProperties::read(xml, &back, &error)) << error.toStdString();
    EXPECT_EQ(back, props);
}

TEST(XmlProperties, TheFormatsOwnReaderAcceptsOurDocument)
{
    // The format's standard reader refuses a document without its exact document type; run it when present.
    if (!test::toolInstalled("java"))
        GTEST_SKIP() << "java is not installed: the standard reader of the format cannot be run";
    test::TempHome home;
    const Properties props{{"lastdir", "/home/anna/Fotos & Filme"}, {"logging", "true"}, {"markup", "<b>\u00e9</b>"}};
    const QString file = home.write("Zentrova.props", XmlProperties::write(props, QStringLiteral("ImageTagFrame properties")));
    // The program loads the file with Properties.loadFromXML and prints the entries sorted by key,
    // one per line, so the whole output can be compared as one string.
    const QString reader = home.write("Read.java",
                                      "import java.util.*; import java.io.*;\n"
                                      "public class Read { public static void main(String[] a) throws Exception {\n"
                                      "  Properties p = new Properties(); p.loadFromXML(new FileInputStream(a[0]));\n"
                                      "  for (String k : new TreeSet<>(p.stringPropertyNames())) System.out.print(k + \"=\" + p.getProperty(k) + \"\\n\");\n"
                                      "} }\n");
    int status = -1;
    QByteArray errors;
    // UTF-8 for both the file and stdout lets the accented character compare exactly with the
    // expected string.
    const QByteArray out = test::runTool("java", {"-Dfile.encoding=UTF-8", "-Dstdout.encoding=UTF-8", reader, file}, &status, &errors);
    ASSERT_EQ(status, 0) << errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(out), "lastdir=/home/anna/Fotos & Filme\nlogging=true\nmarkup=<b>\u00e9</b>\n");
}

TEST(XmlProperties, ReadsOtherWritersAndRefusesBadDocuments)
{
    // A document as another writer lays it out, with an external DTD that must never be fetched.
    const QByteArray foreign =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<!DOCTYPE properties SYSTEM \"http://127.0.0.1:9/never-fetched.dtd\">\n"
        "<properties>\n<comment>ImageTagFrame properties</comment>\n"
        "<entry key=\"lastdir\">/home/anna/Fotos &amp; Filme</entry>\n"
        "<entry key=\"logging\">true</entry>\n<entry key=\"empty\"/>\n</properties>\n";
    Properties back;
    QString error;
    ASSERT_TRUE(XmlProperties::read(foreign, &back, &error)) << error.toStdString();
    // The self-closing entry reads as an empty value, and &amp; is decoded to a plain ampersand.
    EXPECT_EQ(back, (Properties{{"lastdir", "/home/anna/Fotos & Filme"}, {"logging", "true"}, {"empty", ""}}));

    // A document with a different system identifier in its doctype must still be accepted.
    ASSERT_TRUE(XmlProperties::read("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                                    "<!DOCTYPE properties SYSTEM \"urn:zentrova:properties\">\n" // earlier builds
                                    "<properties><entry key=\"k\">v</entry></properties>", &back, &error));
    EXPECT_EQ(back, (Properties{{"k", "v"}}));
    // A bare properties element with no declaration or doctype is read too.
    ASSERT_TRUE(XmlProperties::read("<properties><entry key=\"k\">v</entry></properties>", &back, &error));
    EXPECT_EQ(back, (Properties{{"k", "v"}}));

    // Plain text, an unclosed entry, a wrong root element, an entry without a key and an empty
    // document each must fail and leave kept untouched.
    for (const char* bad : {"not xml at all", "<properties><entry key=\"k\">v</properties>", "<other/>",
                            "<properties><entry>no key</entry></properties>", ""}) {
        Properties kept{{"x", "y"}};
        EXPECT_FALSE(XmlProperties::read(bad, &kept, &error)) << bad;
        EXPECT_EQ(kept, (Properties{{"x", "y"}}));
    }
}

TEST(ValueFile, RoundTripsEachKind)
{
    // The round trips cover non-ASCII text, a list containing an empty string, the empty list, and
    // records mixing text, booleans and signed 32-bit numbers, including an empty record.
    const QString path = QStringLiteral("/Fotos/\u00e9t\u00e9 2010");
    EXPECT_EQ(ValueFile::decodeText(ValueFile::encodeText(path)), path);
    const QStringList tags{"Holiday", QString(), QStringLiteral("F\u00fcr Oma")};
    EXPECT_EQ(ValueFile::decodeTextList(ValueFile::encodeTextList(tags)), tags);
    EXPECT_EQ(ValueFile::decodeTextList(ValueFile::encodeTextList({})), QStringList());
    const QList<ValueFile::Record> records{{QStringLiteral("IMG_"), true, qint32(2), false}, {}, {qint32(-7)}};
    EXPECT_EQ(ValueFile::decodeRecords(ValueFile::encodeRecords(records)), records);
}

TEST(ValueFile, AnythingUndecodableIsAFailedRead)
{
    const QByteArray good = ValueFile::encodeTextList({"a", "b"});
    QByteArray huge = ValueFile::encodeTextList({});
    huge[6] = char(0x7f); // a count far beyond the bytes that follow
    QByteArray badUtf8 = ValueFile::encodeText("ab");
    // 0xff can never appear in valid UTF-8, so decoding must fail once this byte is set.
    badUtf8[10] = char(0xff);
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("ZVAL"),
        good.left(good.size() - 1),       // truncated
        good + 'x',                        // trailing bytes
        ValueFile::encodeText("a"),        // another type
        QByteArray("ZVAL\x02\x02", 6) + good.mid(6), // unknown version
        huge,
        badUtf8,
    };
    for (const QByteArray& bytes : cases) {
        QString error;
        EXPECT_FALSE(ValueFile::decodeTextList(bytes, &error).has_value()) << bytes.toHex().toStdString();
        // Every case must fail for decodeText except encodeText("a"), which is valid text and
        // wrong only for the list decoder.
        EXPECT_FALSE(ValueFile::decodeText(bytes, &error).has_value() && bytes != ValueFile::encodeText("a"));
    }
    QByteArray badTag = ValueFile::encodeRecords({{true}});
    // Overwriting this byte with 'Q' must make the whole record list fail to decode rather than
    // yield a partial result.
    badTag[14] = 'Q';
    EXPECT_FALSE(ValueFile::decodeRecords(badTag).has_value());
}
