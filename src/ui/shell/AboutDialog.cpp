/*
 * Builds the non-modal About dialog and keeps the start-up facts for the whole process. One mutex
 * guards the stored arguments and start directory, and the runtime tab is filled from whatever
 * setStartupFacts stored before the dialog is built. The log tab copies the log's current text and
 * then subscribes for new entries, which reach the widget through queued calls on the application
 * object. The destructor drops that subscription.
 */
#include "shell/AboutDialog.h"

#include "widgets/ProgressWindow.h"
#include "widgets/Resources.h"
#include "util/AppLog.h"
#include "util/RuntimeInfo.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <mutex>

namespace zentrova {

namespace {
// Guards factArgs and factStartDir; the getters return copies taken under the lock.
std::mutex factsMutex;
QStringList factArgs;
std::optional<QString> factStartDir;

// Read-only text in the system's fixed-width font. A points value of zero or less keeps that
// font's own size.
QPlainTextEdit* makeText(QWidget* parent, const QString& text, int points)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (points > 0)
        font.setPointSize(points);
    edit->setFont(font);
    edit->setPlainText(text);
    return edit;
}

QLabel* boldLabel(const QString& text, int points, QWidget* parent, Qt::Alignment align = Qt::AlignCenter)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(points);
    label->setFont(font);
    label->setAlignment(align);
    return label;
}
} // namespace

void AboutDialog::logMessage(const QString& message)
{
    AppLog::logMessage(message);
}

void AboutDialog::setStartupFacts(const QStringList& args, const std::optional<QString>& startDirectory)
{
    std::lock_guard lock(factsMutex);
    factArgs = args;
    factStartDir = startDirectory;
}

QStringList AboutDialog::startupArguments()
{
    std::lock_guard lock(factsMutex);
    return factArgs;
}

std::optional<QString> AboutDialog::startDirectory()
{
    std::lock_guard lock(factsMutex);
    return factStartDir;
}

AboutDialog::AboutDialog(QWidget* owner, const QString& maker, const QStringList& credits, const QString& copyright,
                         const QString& programName, const QString& version, const QImage& logo)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutDialog"));
    // The dialog is deleted once closed, so each showing needs a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("About ") + programName + QStringLiteral(" by ") + maker);
    setWindowIcon(QPixmap::fromImage(Resources::iconImage()));

    tabWidget = new QTabWidget(this);
    tabWidget->setStyleSheet(QStringLiteral("QTabBar::tab { font-weight: bold; font-size: 11pt; background: #d3d3d3; "
                                            "padding: 4px 10px; } QTabBar::tab:selected { background: #ececec; }"));
    tabWidget->addTab(makeAboutTab(maker, credits, copyright, programName, version, logo),
                      QStringLiteral("About Program"));

    runtime = makeText(tabWidget, RuntimeInfo::text(startupArguments(), startDirectory()), 13);
    tabWidget->addTab(runtime, QStringLiteral("Java Runtime Info"));

    log = makeText(tabWidget, AppLog::text(), 0);
    tabWidget->addTab(log, QStringLiteral("Log Messages"));
    // Entries already queued when the dialog is deleted see a null pointer and do nothing.
    QPointer<QPlainTextEdit> logView(log);
    // The observer itself never touches the widget. It posts a queued call on the application
    // object, so the text edit is changed only on that object's thread. Moving the cursor to the
    // end first keeps new entries from landing where the user clicked.
    logObserver = AppLog::addObserver([logView](const QString& entry) {
        QMetaObject::invokeMethod(
            qApp,
            [logView, entry] {
                if (!logView)
                    return;
                logView->moveCursor(QTextCursor::End);
                logView->insertPlainText(entry);
            },
            Qt::QueuedConnection);
    });

    Resources::init();
    QString licence;
    // Read from the Qt resources. If the file fails to open, the License tab is simply empty.
    QFile file(QStringLiteral(":/text/license.txt"));
    if (file.open(QIODevice::ReadOnly))
        licence = QString::fromUtf8(file.readAll());
    license = makeText(tabWidget, licence, 0);
    tabWidget->addTab(license, QStringLiteral("License"));

    // The first credit line also appears on the About tab. The Credits tab, listing every line,
    // appears only when there are two or more.
    if (credits.size() > 1) {
        auto* page = new QWidget(tabWidget);
        auto* box = new QVBoxLayout(page);
        box->setSpacing(6);
        for (const QString& line : credits)
            box->addWidget(boldLabel(line, 12, page, Qt::AlignLeft | Qt::AlignVCenter));
        box->addStretch();
        tabWidget->addTab(page, QStringLiteral("Credits"));
    }

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(tabWidget);
    resize(640, 560);
}

AboutDialog::~AboutDialog()
{
    // Removes the subscription, so no new entries are posted for this dialog.
    AppLog::removeObserver(logObserver);
}

QWidget* AboutDialog::makeAboutTab(const QString& maker, const QStringList& credits, const QString& copyright,
                                   const QString& programName, const QString& version, const QImage& logo)
{
    auto* page = new QWidget(tabWidget);
    auto* box = new QVBoxLayout(page);
    box->addWidget(boldLabel(programName, 16, page));
    auto* versionLabel = new QLabel(QStringLiteral("Version ") + version, page);
    versionLabel->setAlignment(Qt::AlignCenter);
    box->addWidget(versionLabel);
    if (!credits.isEmpty())
        box->addWidget(boldLabel(credits.first(), 12, page));

    auto* frame = new QFrame(page);
    frame->setObjectName(QStringLiteral("logoFrame"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    // The ID selector gives only the frame itself a white background, not the labels inside it.
    frame->setStyleSheet(QStringLiteral("#logoFrame { background: white; }"));
    auto* frameBox = new QVBoxLayout(frame);
    auto* logoLabel = new QLabel(frame);
    logoLabel->setAlignment(Qt::AlignCenter);
    logoLabel->setPixmap(QPixmap::fromImage(logo));
    frameBox->addWidget(logoLabel, 1);
    auto* notice = new QLabel(QStringLiteral("Copyright \u00a9 ") + maker + QLatin1Char(' ') + copyright, frame);
    notice->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    frameBox->addWidget(notice);
    box->addWidget(frame, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), page);
    ok->setObjectName(QStringLiteral("jbOK"));
    // Closing also deletes the dialog, because of WA_DeleteOnClose.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    box->addWidget(ok, 0, Qt::AlignCenter);
    return page;
}

void AboutDialog::showCentred()
{
    centreOnScreen(this);
    show();
    // The License view is moved back to its top each time the dialog is shown this way.
    license->verticalScrollBar()->setValue(0);
    raise();
}

QString AboutDialog::runtimeText() const
{
    return runtime->toPlainText();
}

QString AboutDialog::logText() const
{
    // Includes entries appended by the observer since the dialog was built.
    return log->toPlainText();
}

QString AboutDialog::licenseText() const
{
    return license->toPlainText();
}

} // namespace zentrova
