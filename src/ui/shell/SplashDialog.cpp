#include "shell/SplashDialog.h"

#include "widgets/ProgressWindow.h"
#include "widgets/Resources.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace zentrova {

SplashDialog::SplashDialog(const QString& programName, const QString& copyright, const QString& logoResource)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashDialog"));
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("splashFrame"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(3);
    // The id selector keeps the white background on the frame itself; a style sheet with no
    // selector would cascade to the child labels as well.
    frame->setStyleSheet(QStringLiteral("#splashFrame { background: white; }"));
    logo = new QLabel(frame);
    logo->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(programName, frame);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18pt;"));
    auto* copy = new QLabel(copyright, frame);
    copy->setAlignment(Qt::AlignCenter);
    auto* rights = new QLabel(QStringLiteral("All rights reserved."), frame);
    rights->setAlignment(Qt::AlignCenter);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(12, 12, 12, 12);
    box->addWidget(logo);
    box->addWidget(name);
    box->addStretch();
    box->addWidget(copy);
    box->addWidget(rights);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // Loaded before adjustSize so the layout's size hint already counts the logo pixmap;
    // setFixedSize then freezes that size for the splash's lifetime.
    setLogo(logoResource);
    adjustSize();
    setFixedSize(size());
}

void SplashDialog::setLogo(const QString& logoResource)
{
    logoName = logoResource;
    logo->setPixmap(QPixmap::fromImage(Resources::loadImage(logoResource)));
}

void SplashDialog::showCentred()
{
    // Centred before show, so the window first appears at its final place rather than moving after
    // it is mapped.
    centreOnScreen(this);
    show();
    raise();
    activateWindow();
}

} // namespace zentrova
