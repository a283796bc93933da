/*
 * Builds the scaling options window and keeps its controls consistent. The destination choice
 * enables the format, sub-directory and output-folder controls, and the screen-size box locks the
 * size spins and presets. Scale Images checks the output folder and freezes the options into
 * chosen. In the main program it then ends the dialog; stand alone it disables the controls, shows
 * Reload and stays open minimized while monitoring. Change listeners hear once when monitoring
 * starts and once when the dialog ends, by Cancel, the close button or a confirmed scale;
 * getScaledImage works only with the frozen options.
 */
#include "features/rescale/ScalingDialog.h"

#include "util/FileUtil.h"
#include "util/Prompter.h"
#include "util/ScalingSettings.h"
#include "widgets/ProgressWindow.h"
#include "widgets/Resources.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>


namespace zentrova {

namespace {
// Membership in the group makes the buttons exclusive; an empty tip leaves no tooltip.
QRadioButton* radio(const QString& text, QButtonGroup* group, const QString& tip = {})
{
    auto* b = new QRadioButton(text);
    group->addButton(b);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}
} // namespace

ScalingDialog::ScalingDialog(Prompter& p, bool alone, QWidget* parent) : QDialog(parent, Qt::Window), prompter(p), standAlone(alone)
{
    // The settings are loaded before any control reads them, such as the output field's last
    // folder below.
    ScalingSettings::loadForDialog();
    setWindowTitle(QStringLiteral("Image Scaling Dialog"));
    setWindowIcon(QIcon(QPixmap::fromImage(Resources::iconImage())));
    setModal(false);
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen, 1024 x 768 is assumed for the spins' start value and for the
    // screen-size option.
    screen = s ? s->geometry().size() : QSize(1024, 768);

    auto* destinations = new QButtonGroup(this);
    copyAndScale = radio(QStringLiteral("Copy and scale"), destinations, QStringLiteral("This option creates a scaled copy of the original"));
    overwriteOriginal = radio(QStringLiteral("Overwrite Original"), destinations, QStringLiteral("This rescaled the original"));
    selectedDirectory = radio(QStringLiteral("Scale to selected directory"), destinations);
    auto* directions = new QButtonGroup(this);
    upOnly = radio(QStringLiteral("Scale up only"), directions, QStringLiteral("Scales only images that are smaller in scale"));
    downOnly = radio(QStringLiteral("Scale down only"), directions, QStringLiteral("Scales only images that are larger in scale"));
    bothDirections = radio(QStringLiteral("Scale both directions"), directions, QStringLiteral("This scales all images to the set scale"));
    auto* fits = new QButtonGroup(this);
    fitImage = radio(QStringLiteral("Scale image to fit"), fits);
    longSide = radio(QStringLiteral("Scale on image long side"), fits);
    onWidth = radio(QStringLiteral("Scale on image width"), fits);
    onHeight = radio(QStringLiteral("Scale on image height"), fits);
    screenSize = new QCheckBox(QStringLiteral("Scale to screen size"));
    screenSize->setToolTip(QStringLiteral("Use this setting to scale for viewing purposes on this computer"));
    widthLabel = new QLabel(QStringLiteral("Scale width"));
    heightLabel = new QLabel(QStringLiteral("Scale height"));
    // Both spins start at the screen's longer side: 1920 for 1920 x 1080. The range clamps it, so
    // a 3840-wide screen starts at 3000.
    const int longer = std::max(screen.width(), screen.height());
    for (QSpinBox** spin : {&widthSpin, &heightSpin}) {
        *spin = new QSpinBox;
        (*spin)->setRange(100, 3000);
        (*spin)->setValue(longer);
    }
    auto* formats = new QButtonGroup(this);
    toPng = radio(QStringLiteral("Scale to PNG"), formats, QStringLiteral("This is a lossless format but creates abigger file"));
    toJpg = radio(QStringLiteral("Scale to JPG"), formats, QStringLiteral("This is a lossy format but is compressed to a smaller size file"));
    keepOriginal = radio(QStringLiteral("Keep original"), formats);
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    reloadButton = new QPushButton(QStringLiteral("Reload"));
    scaleButton = new QPushButton(QStringLiteral("Scale Images"));
    // The order must match the sizes list used further down: Minimum and Maximum map to the ends
    // of the spins' range, 100 and 3000.
    for (const char* text : {"1280x1024", "1280x800", "1024x768", "800x600", "640x480", "320x240", "Minimum", "Maximum"})
        presets << new QPushButton(QString::fromLatin1(text));
    outputLabel = new QLabel(QStringLiteral("Output Directory"));
    outputField = new QLineEdit(ScalingSettings::value(ScalingSettings::LAST_OUTPUT_DIR));
    browseButton = new QPushButton(QStringLiteral("..."));
    subDirectory = new QCheckBox(QStringLiteral("Scale to sub directory in current directory"));
    deleteOriginal = new QCheckBox(QStringLiteral("Delete Original File"));

    // Layout, in the order the controls are read.
    auto* main = new QVBoxLayout(this);
    auto* destinationBox = new QGroupBox(QStringLiteral("Destination"));
    auto* d = new QHBoxLayout(destinationBox);
    for (QWidget* w : {copyAndScale, overwriteOriginal, selectedDirectory})
        d->addWidget(w);
    main->addWidget(destinationBox);
    auto* grid = new QGridLayout;
    grid->addWidget(upOnly, 0, 0);
    grid->addWidget(downOnly, 0, 1);
    grid->addWidget(bothDirections, 0, 2);
    grid->addWidget(fitImage, 1, 0);
    grid->addWidget(longSide, 1, 1);
    grid->addWidget(onWidth, 2, 0);
    grid->addWidget(onHeight, 2, 1);
    grid->addWidget(screenSize, 2, 2);
    grid->addWidget(widthLabel, 3, 0);
    grid->addWidget(widthSpin, 3, 1);
    grid->addWidget(heightLabel, 4, 0);
    grid->addWidget(heightSpin, 4, 1);
    main->addLayout(grid);
    auto* formatBox = new QGroupBox(QStringLiteral("Format"));
    auto* f = new QHBoxLayout(formatBox);
    for (QWidget* w : {toPng, toJpg, keepOriginal})
        f->addWidget(w);
    main->addWidget(formatBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QWidget* w : {cancelButton, reloadButton, scaleButton})
        buttons->addWidget(w);
    main->addLayout(buttons);
    auto* presetGrid = new QGridLayout;
    // Four per row: index 5 goes to row 1, column 1, so the eight presets fill two rows.
    for (int i = 0; i < presets.size(); ++i)
        presetGrid->addWidget(presets[i], i / 4, i % 4);
    main->addLayout(presetGrid);
    auto* output = new QHBoxLayout;
    output->addWidget(outputLabel);
    output->addWidget(outputField, 1);
    output->addWidget(browseButton);
    main->addLayout(output);
    main->addWidget(subDirectory);
    main->addWidget(deleteOriginal);

    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(12);
    // This runs after the layout is built, so every child widget, group boxes included, gets bold
    // 12-point text; Reload alone is then set to 11 points.
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(bold);
    QFont small = bold;
    small.setPointSize(11);
    reloadButton->setFont(small);

    bothDirections->setChecked(true);
    fitImage->setChecked(true);
    subDirectory->setChecked(true);
    // Reload is hidden and disabled until monitoring starts.
    reloadButton->hide();
    reloadButton->setEnabled(false);
    (standAlone ? overwriteOriginal : copyAndScale)->setChecked(true);
    if (standAlone)
        downOnly->setChecked(true);
    // Run once here so the enabled states match the default destination before any click.
    destinationChanged();

    // buttonClicked is not emitted by setChecked, so the defaults set above do not call it again.
    connect(destinations, &QButtonGroup::buttonClicked, this, &ScalingDialog::destinationChanged);
    connect(screenSize, &QCheckBox::toggled, this, &ScalingDialog::screenSizeToggled);
    const QList<QSize> sizes = {{1280, 1024}, {1280, 800}, {1024, 768}, {800, 600}, {640, 480}, {320, 240}, {100, 100}, {3000, 3000}};
    for (int i = 0; i < presets.size(); ++i)
        connect(presets[i], &QPushButton::clicked, this, [this, size = sizes[i]] {
            widthSpin->setValue(size.width());
            heightSpin->setValue(size.height());
        });
    connect(browseButton, &QPushButton::clicked, this, &ScalingDialog::browse);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        canceled = true;
        end();
    });
    // Reload only raises a flag, which a monitor pass reads through takeReloadRequest.
    connect(reloadButton, &QPushButton::clicked, this, [this] { reloadRequested = true; });
    connect(scaleButton, &QPushButton::clicked, this, &ScalingDialog::scaleImages);
    adjustSize();
    // Centred after adjustSize, so the final size is what gets centred.
    centreOnScreen(this);
}

ScalingDialog::~ScalingDialog() = default;

void ScalingDialog::destinationChanged()
{
    // The format and sub-directory controls matter only for copy and scale. Every change of
    // destination resets the format: copy selects PNG, and the other destinations select Keep
    // original.
    const bool copy = copyAndScale->isChecked(), chosenFolder = selectedDirectory->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(toPng), static_cast<QWidget*>(toJpg), static_cast<QWidget*>(keepOriginal),
                       static_cast<QWidget*>(subDirectory)})
        w->setEnabled(copy);
    (copy ? toPng : keepOriginal)->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(outputLabel), static_cast<QWidget*>(outputField), static_cast<QWidget*>(browseButton)})
        w->setEnabled(chosenFolder);
    // Overwriting leaves no separate original, so Delete Original is cleared and disabled for it.
    if (overwriteOriginal->isChecked())
        deleteOriginal->setChecked(false);
    deleteOriginal->setEnabled(!overwriteOriginal->isChecked());
}

void ScalingDialog::screenSizeToggled(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(widthSpin), static_cast<QWidget*>(heightSpin), static_cast<QWidget*>(widthLabel),
                       static_cast<QWidget*>(heightLabel)})
        w->setEnabled(!on);
    for (QPushButton* b : presets)
        b->setEnabled(!on);
    // Turning the box on fills the spins with the screen size; turning it off keeps those values.
    if (on) {
        widthSpin->setValue(screen.width());
        heightSpin->setValue(screen.height());
    }
}

void ScalingDialog::browse()
{
    ChooserRequest request;
    request.mode = ChooserMode::Folders;
    request.startFolder = ScalingSettings::value(ScalingSettings::LAST_OUTPUT_DIR);
    const std::optional<PromptAnswer> answer = prompter.choose(request);
    if (!answer)
        return;
    // The remembered folder is the answer's folder, or its first entry when it has none; the field
    // shows that first entry as an absolute path.
    ScalingSettings::setValue(ScalingSettings::LAST_OUTPUT_DIR, answer->folder.isEmpty() ? answer->files.first() : answer->folder);
    outputField->setText(QFileInfo(answer->files.first()).absoluteFilePath());
}

ScaleOptions ScalingDialog::read() const
{
    ScaleOptions o;
    // Each group maps its checked button. With nothing checked, the destination falls back to copy
    // and scale, the direction to both, the fit to FIT and the format to PNG.
    o.destination = overwriteOriginal->isChecked() ? ScaleOptions::OVERWRITE_ORIGINAL
                    : selectedDirectory->isChecked() ? ScaleOptions::SELECTED_DIRECTORY
                                                     : ScaleOptions::COPY_AND_SCALE;
    o.direction = upOnly->isChecked() ? ScaleOptions::UP_ONLY : downOnly->isChecked() ? ScaleOptions::DOWN_ONLY : ScaleOptions::BOTH_DIRECTIONS;
    o.fit = longSide->isChecked() ? ScaleOptions::LONG_SIDE : onWidth->isChecked() ? ScaleOptions::WIDTH
                                                            : onHeight->isChecked() ? ScaleOptions::HEIGHT
                                                                                    : ScaleOptions::FIT;
    o.format = toJpg->isChecked() ? ScaleOptions::JPG : keepOriginal->isChecked() ? ScaleOptions::KEEP_ORIGINAL : ScaleOptions::PNG;
    o.width = widthSpin->value();
    o.height = heightSpin->value();
    o.subDirectory = subDirectory->isChecked();
    o.deleteOriginal = deleteOriginal->isChecked();
    o.outputDir = outputField->text();
    return o;
}

void ScalingDialog::scaleImages()
{
    // The folder is checked only for Scale to selected directory. An existing folder must be
    // writable, and a missing one is created with its parents. Each refusal keeps the dialog open
    // with focus in the field.
    if (selectedDirectory->isChecked()) {
        const QString folder = outputField->text();
        auto refuse = [this](const QString& text) {
            prompter.showMessage(MessageType::Error, QStringLiteral("Message"), text);
            outputField->setFocus();
        };
        if (folder.isEmpty())
            return refuse(QStringLiteral("No directory entered"));
        const QFileInfo info(folder);
        if (info.exists() && !FileUtil::isWritableFolder(info.absoluteFilePath()))
            return refuse(QStringLiteral("Cannot write to selected output directory\n\n") + folder + QStringLiteral("\n\n"));
        if (!info.exists() && !QDir().mkpath(folder))
            return refuse(QStringLiteral("Cannot create output directory\n\n") + folder + QStringLiteral("\n\n"));
    }
    // The options and flags are set before monitoring starts or the dialog ends, so the listeners
    // called there already see a confirmed dialog.
    chosen = read();
    initialized = true;
    canceled = false;
    if (standAlone) {
        enterMonitoring();
        return;
    }
    end();
}

void ScalingDialog::enterMonitoring()
{
    // Every button, line edit and spin box is disabled, radios and presets included; only Cancel
    // is enabled again, and Reload is shown.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QSpinBox*>(w))
            w->setEnabled(false);
    cancelButton->setEnabled(true);
    reloadButton->show();
    reloadButton->setEnabled(true);
    setMonitorTitle(QStringLiteral("Scale Monitor: WAITING"));
    // The signal goes out first so the monitor starts before the listeners run; the stand-alone
    // listener then returns because the dialog is not cancelled.
    emit monitoringStarted();
    listeners.notify([this](ChangeListener* l) { l->stateChanged(this); });
    showMinimized();
}

void ScalingDialog::setMonitorTitle(const QString& title)
{
    setWindowTitle(title);
}

QImage ScalingDialog::getScaledImage(const QImage& source, QString* error) const
{
    // Before confirmation or after a cancel, the result is an empty image, with NOT_CONFIRMED in
    // error when error is given.
    if (!initialized || canceled) {
        if (error)
            *error = NOT_CONFIRMED;
        return {};
    }
    return Rescale::getScaledImage(source, chosen);
}

void ScalingDialog::end()
{
    // Cancel calls end, and close then reaches closeEvent; the flag keeps that second path from
    // re-entering, so listeners are notified only once.
    if (ended)
        return;
    ended = true;
    listeners.notify([this](ChangeListener* l) { l->stateChanged(this); });
    close();
}

void ScalingDialog::closeEvent(QCloseEvent* event)
{
    // This also covers closing the window while monitoring, which marks the dialog cancelled and
    // so ends the monitoring.
    if (!ended) { // the window's close button: cancelled
        canceled = true;
        end();
    }
    QDialog::closeEvent(event);
}

} // namespace zentrova
