/*
 * Scripts the answers to prompts. expect and its shorthands append expectations, and ask takes
 * them from the front in order, checking kind, title and optionally text before returning the
 * scripted answer. Every asked prompt goes into the transcript, and one mutex guards both lists,
 * so prompts from other threads are handled in order.
 */
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace zentrova::test {

ScriptedPrompter& ScriptedPrompter::expect(Prompt::Kind kind, const QString& title, PromptAnswer answer,
                                           std::optional<QString> text)
{
    std::lock_guard lock(mutex);
    // Appended at the back and taken from the front by ask, so expectations are answered first in,
    // first out.
    queue.append({kind, title, std::move(text), std::move(answer)});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectChoice(Prompt::Kind kind, const QString& title, int choice)
{
    PromptAnswer a;
    a.choice = choice;
    return expect(kind, title, a);
}

ScriptedPrompter& ScriptedPrompter::expectText(Prompt::Kind kind, const QString& title, const QString& text)
{
    PromptAnswer a;
    a.choice = Prompter::OK;
    // A text answer also carries OK as its choice.
    a.text = text;
    return expect(kind, title, a);
}

ScriptedPrompter& ScriptedPrompter::expectChosen(const QString& title, const QStringList& files)
{
    PromptAnswer a;
    a.choice = Prompter::OK;
    a.files = files;
    return expect(Prompt::Kind::Chooser, title, a);
}

PromptAnswer ScriptedPrompter::ask(const Prompt& prompt)
{
    std::lock_guard lock(mutex);
    // The prompt is recorded before any check, so even a failing prompt appears in the transcript.
    seen.append(prompt);
    if (queue.isEmpty()) {
        ADD_FAILURE() << "unexpected prompt \"" << prompt.title.toStdString() << "\": " << prompt.text.toStdString();
        // A default-constructed answer is returned whenever the test has failed.
        return {};
    }
    const Expected next = queue.takeFirst();
    // The text is compared only when the expectation gave one. A mismatch still uses up that
    // expectation.
    if (next.kind != prompt.kind || next.title != prompt.title || (next.text && *next.text != prompt.text)) {
        ADD_FAILURE() << "expected prompt \"" << next.title.toStdString() << "\", got \""
                      << prompt.title.toStdString() << "\": " << prompt.text.toStdString();
        return {};
    }
    return next.answer;
}

QList<Prompt> ScriptedPrompter::transcript() const
{
    std::lock_guard lock(mutex);
    return seen;
}

int ScriptedPrompter::pending() const
{
    std::lock_guard lock(mutex);
    return static_cast<int>(queue.size());
}

} // namespace zentrova::test
