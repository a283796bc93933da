/*
 * Gives every kind of question a non-virtual helper that fills one Prompt with its kind and
 * fields, hands it to the single virtual ask, and turns the PromptAnswer into the caller's result
 * type. The running program's prompter is kept in one atomic pointer that setCurrent writes and
 * current reads. Answers that are cancelled, closed or out of range become an empty optional
 * instead of a value.
 */
#include "util/Prompter.h"

#include <QFileInfo>

#include <atomic>

namespace zentrova {

namespace {
// Atomic, so a worker thread reading current() while the main thread calls setCurrent has no data
// race; it stays null until setCurrent is called.
std::atomic<Prompter*> currentPrompter{nullptr};

Prompt makePrompt(Prompt::Kind kind, MessageType type, const QString& title, const QString& text)
{
    Prompt p;
    p.kind = kind;
    p.type = type;
    p.title = title;
    p.text = text;
    return p;
}
} // namespace

Prompter* Prompter::current()
{
    return currentPrompter.load();
}

void Prompter::setCurrent(Prompter* prompter)
{
    currentPrompter.store(prompter);
}

void Prompter::showMessage(MessageType type, const QString& title, const QString& text)
{
    Prompt p = makePrompt(Prompt::Kind::Message, type, title, text);
    ask(p);
}

int Prompter::confirm(const QString& title, const QString& text, Prompt::Buttons buttons, MessageType type)
{
    Prompt p = makePrompt(Prompt::Kind::Confirm, type, title, text);
    p.buttons = buttons;
    return ask(p).choice;
}

int Prompter::chooseOption(const QString& title, const QString& text, MessageType type, const QStringList& options,
                           int defaultOption)
{
    Prompt p = makePrompt(Prompt::Kind::Options, type, title, text);
    p.options = options;
    p.defaultOption = defaultOption;
    return ask(p).choice;
}

std::optional<QString> Prompter::askText(const QString& title, const QString& text, const QString& initial)
{
    Prompt p = makePrompt(Prompt::Kind::TextInput, MessageType::Question, title, text);
    p.initialText = initial;
    const PromptAnswer a = ask(p);
    // Only OK (0) counts, and CLOSED (-1) or any other index gives nothing, so a cancelled dialog
    // is never mistaken for empty input.
    if (a.choice != OK)
        return std::nullopt;
    return a.text;
}

std::optional<QString> Prompter::askPassphrase(const QString& title, const QString& text)
{
    Prompt p = makePrompt(Prompt::Kind::Passphrase, MessageType::Question, title, text);
    const PromptAnswer a = ask(p);
    if (a.choice != OK)
        return std::nullopt;
    return a.text;
}

std::optional<int> Prompter::chooseFromList(const QString& title, const QString& text, const QStringList& options,
                                            int defaultOption, QObject* over)
{
    Prompt p = makePrompt(Prompt::Kind::Choice, MessageType::Question, title, text);
    p.over = over;
    p.options = options;
    p.defaultOption = defaultOption;
    const PromptAnswer a = ask(p);
    // The index is checked against the options, so with three options a choice of 3 or CLOSED (-1)
    // gives nothing.
    if (a.choice < 0 || a.choice >= options.size())
        return std::nullopt;
    return a.choice;
}

std::optional<PromptAnswer> Prompter::choose(const ChooserRequest& request)
{
    Prompt p;
    p.kind = Prompt::Kind::Chooser;
    p.title = request.title;
    p.chooser = request;
    PromptAnswer a = ask(p);
    // OK with no entries is treated like a cancel, which lets chooseFolder take the first entry
    // without checking.
    if (a.choice != OK || a.files.isEmpty())
        return std::nullopt;
    return a;
}

std::optional<QString> Prompter::chooseFolder(const QString& title, const QString& startFolder)
{
    ChooserRequest request;
    request.title = title;
    request.mode = ChooserMode::Folders;
    request.startFolder = startFolder;
    const std::optional<PromptAnswer> chosen = choose(request);
    if (!chosen)
        return std::nullopt;
    // The first chosen entry is made absolute, resolved against the current folder if the answer
    // holds a relative path.
    return QFileInfo(chosen->files.first()).absoluteFilePath();
}

void Prompter::showNotice(const QString& text, int delayMs, QObject* over)
{
    Prompt p;
    p.over = over;
    p.kind = Prompt::Kind::Notice;
    p.text = text;
    p.delayMs = delayMs;
    ask(p);
}

bool Prompter::confirmFileDeletion(Prompter& prompter)
{
    return prompter.confirm(QStringLiteral("Delete Files Confirmation"), QStringLiteral("You are about to delete files.\n\nAre you sure?"),
                            Prompt::Buttons::OkCancel, MessageType::Warning)
        == OK;
}

} // namespace zentrova
