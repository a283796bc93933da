#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace zentrova {

// A small copy of one picture, its longer side `size` pixels, centred on black.
class ThumbnailPanel : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailPanel(int size, QWidget* parent = nullptr);
    // None or a missing file clears it; a picture that cannot be decoded leaves the old one. May be called
    // on any thread: the decoding happens there, the showing on the UI thread.
    void setFile(const std::optional<QString>& file);
    // The same from a picture already decoded for that file (any reduction; `full` is the picture's own
    // size), so it is not read twice. A null picture leaves the old thumbnail.
    void setPicture(const std::optional<QString>& file, const QImage& picture, QSize full);
    std::optional<QString> getFile() const { return file; }
    const QImage& thumbnail() const { return image; }
    QSize sizeHint() const override;

private:
    void showThumbnail(const std::optional<QString>& file, const QImage& small);
    class Inner;
    int size;
    std::optional<QString> file;
    QImage image;
    Inner* inner;
};

} // namespace zentrova
