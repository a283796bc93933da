#pragma once

#include "models/FileTableModel.h"
#include "shell/FeatureHost.h"
#include "thread/JobRunner.h"
#include "util/Prompter.h"

#include <QStringList>
#include <QWidget>

#include <atomic>

namespace zentrova::test {

// A host for one feature's controller: a real catalogue, the scripted prompter, real jobs; catalogue changes
// run at once; reloads and loads are recorded.
class FakeHost : public FeatureHost {
public:
    // The catalogue is the host's own, or the one given (a view's test hands its model).
    explicit FakeHost(Prompter& prompter, FileTableModel* model = nullptr) : ask(prompter), external(model) {}
    ~FakeHost() override { jobRunner.waitForAll(); }

    QStringList selection;
    QStringList lastLoad;
    QList<QStringList> reloads; // the changed files of each reload asked for (empty: a plain reload)
    QList<QStringList> loads;
    QStringList errors;
    std::atomic<int> busy{0};
    QString root;
    int fileViews = 0;
    FileTableModel table;
    QWidget widget;

    QStringList currentViewSelection() const override { return selection; }
    void showNoSelectionMadeDialog() override
    {
        ask.showMessage(MessageType::Information, QStringLiteral("No Selection Made Dialog..."), QStringLiteral("No selections made in the list"));
    }
    FileTableModel& catalogue() override { return external ? *external : table; }
    void changeCatalogue(std::function<void()> change) override { change(); }
    void reload(const QStringList& changed = {}) override { reloads << changed; }
    QStringList getLastLoad() const override { return lastLoad; }
    QString rootDir() const override { return root; }
    void setRootDir(const QString& folder) override { root = folder; }
    void showFileView() override { ++fileViews; }
    void loadFiles(const QStringList& paths, bool) override
    {
        loads << paths;
        catalogue().setFiles(paths);
    }
    void waitForLoadsToEnd() const override {}
    Prompter& prompter() override { return ask; }
    JobRunner& jobs() override { return jobRunner; }
    void setBusy(bool on) override { busy += on ? 1 : -1; }
    void handleException(const QString& message) override { errors << message; }
    QWidget* window() override { return &widget; }

private:
    Prompter& ask;
    FileTableModel* external;
    JobRunner jobRunner;
};

} // namespace zentrova::test
