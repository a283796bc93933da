#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zentrova {

class ImageLoaderThread;
class JobRunner;
struct MainViews;

// The selected image beside the views: the picture, the thumbnail, and the date, size, albums and data read
// by a worker. The image loader shows only the most recent selection; an older reading that finishes late
// is dropped.
class ImagePanel : public QObject {
    Q_OBJECT
public:
    ImagePanel(MainViews& views, JobRunner& jobs, std::function<void(bool)> setBusy, QObject* parent = nullptr);
    ~ImagePanel() override;

    // Shows the file soon, on the image loader (only the latest of a quick run of requests is shown).
    void request(const QString& file);
    // Shows the file now on the calling thread; none (or a file that is gone) empties the panel.
    void loadSelectedImage(const std::optional<QString>& file);
    std::optional<QString> currentSelectedFile() const;
    // Stops the image loader: no new reading starts (the window then waits for the running ones).
    void stop();

private:
    MainViews& v;
    JobRunner& jobs;
    std::function<void(bool)> setBusy;
    mutable std::mutex lock;
    std::optional<QString> shownFile;
    std::unique_ptr<ImageLoaderThread> loader;
};

} // namespace zentrova
