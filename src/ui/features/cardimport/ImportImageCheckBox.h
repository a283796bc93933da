#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QCheckBox;

namespace zentrova {

// A tile of the import window: the picture's thumbnail at its top left, its longer side SIZE, and a check
// box with the file name. The thumbnail is kept compressed and drawn through the pixmap cache, so a card of
// thousands of pictures costs a few megabytes, not one decoded image per tile.
class ImportImageCheckBox : public QWidget {
    Q_OBJECT
public:
    // The screen height times 0.24, rounded, fixed for the program run.
    static int SIZE();

    // A thumbnail made on a worker: decoded upright at a reduced DCT scale, scaled with the cubic filter.
    struct Thumbnail {
        QByteArray encoded; // empty when the picture could not be decoded
        QSize size;
    };
    static Thumbnail makeThumbnail(const QString& file, int size, QString* error = nullptr);

    ImportImageCheckBox(const QString& file, const Thumbnail& thumbnail, QWidget* parent = nullptr);

    QString getFile() const { return file; }
    bool isSelected() const;
    void setSelected(bool on);
    QCheckBox* checkBox() const { return box; }
    QSize thumbnailSize() const { return thumb.size; }
    QImage thumbnail() const;

    QSize sizeHint() const override { return {SIZE(), SIZE()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString file;
    Thumbnail thumb;
    QCheckBox* box;
    QString cacheKey;
};

} // namespace zentrova
