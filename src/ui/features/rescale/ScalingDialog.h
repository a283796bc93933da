#pragma once

#include "event/ChangeListener.h"
#include "event/ListenerList.h"
#include "rescale/Rescale.h"

#include <QDialog>

#include <atomic>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zentrova {

class Prompter;

// The rescale options: destination, direction, fit rule, box, format, output folder. Not modal; it tells its
// change listeners when it ends (confirmed, cancelled or closed). The stand-alone form (the scale monitor)
// starts with "Overwrite Original" and "Scale down only", and goes into monitoring instead of closing.
class ScalingDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString NOT_CONFIRMED = QStringLiteral("Uninitialized or canceled dialog exception");

    ScalingDialog(Prompter& prompter, bool standAlone = false, QWidget* parent = nullptr);
    ~ScalingDialog() override;

    void addChangeListener(ChangeListener* l) { listeners.add(l); }
    void removeChangeListener(ChangeListener* l) { listeners.remove(l); }
    bool isCanceled() const { return canceled; }
    bool isInitialized() const { return initialized; }
    bool isStandAlone() const { return standAlone; }
    // What the dialog was confirmed with (read by the workers after it has closed).
    ScaleOptions options() const { return chosen; }
    // The picture scaled by the confirmed options; NOT_CONFIRMED in *error (and a null image) otherwise.
    QImage getScaledImage(const QImage& source, QString* error) const;

    // Locks the controls but "Cancel" and "Reload", titles "Scale Monitor: WAITING", iconifies (monitor).
    void enterMonitoring();
    void setMonitorTitle(const QString& title);
    // "Reload" pressed while monitoring: the running pass ends before its next file.
    bool takeReloadRequest() { return reloadRequested.exchange(false); }

    QRadioButton *copyAndScale, *overwriteOriginal, *selectedDirectory;
    QRadioButton *upOnly, *downOnly, *bothDirections;
    QRadioButton *fitImage, *longSide, *onWidth, *onHeight;
    QCheckBox* screenSize;
    QLabel *widthLabel, *heightLabel;
    QSpinBox *widthSpin, *heightSpin;
    QRadioButton *toPng, *toJpg, *keepOriginal;
    QPushButton *cancelButton, *reloadButton, *scaleButton;
    QList<QPushButton*> presets;
    QLabel* outputLabel;
    QLineEdit* outputField;
    QPushButton* browseButton;
    QCheckBox *subDirectory, *deleteOriginal;

signals:
    // Monitoring began (stand-alone form): the monitor thread starts.
    void monitoringStarted();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void destinationChanged();
    void screenSizeToggled(bool on);
    void browse();
    void scaleImages();
    void end();
    ScaleOptions read() const;

    Prompter& prompter;
    bool standAlone;
    bool canceled = false, initialized = false, ended = false;
    QSize screen;
    ScaleOptions chosen;
    std::atomic<bool> reloadRequested{false};
    ListenerList<ChangeListener> listeners;
};

} // namespace zentrova
