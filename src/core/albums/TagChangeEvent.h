/*
 * Carries one change of album names on files: the sender, whether the name was removed (0) or
 * added (1), the files and the name; TagChangeListener is what receives it.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zentrova {

// Album names were added to or taken from files.
class TagChangeEvent {
public:
    static constexpr int TAG_REMOVED = 0, TAG_ADDED = 1;
    static inline const QStringList TYPE_STRINGS = {QStringLiteral("Tag removed"), QStringLiteral("Tag added")};

    TagChangeEvent(const void* source, int type, QStringList files, QString tag)
        : source(source), type(type), files(std::move(files)), tag(std::move(tag))
    {
    }
    const void* getSource() const { return source; }
    int getType() const { return type; }
    const QStringList& getFiles() const { return files; }
    const QString& getTag() const { return tag; }
    std::optional<QString> getTypeString() const
    {
        // Any type outside 0 and 1 has no text; type 1 gives "Tag added".
        if (type < 0 || type >= TYPE_STRINGS.size())
            return std::nullopt;
        return TYPE_STRINGS[type];
    }

private:
    // The class only stores and returns this pointer.
    const void* source;
    int type;
    QStringList files;
    QString tag;
};

class TagChangeListener {
public:
    virtual ~TagChangeListener() = default;
    virtual void fileTagsChanged(const TagChangeEvent& event) = 0;
};

} // namespace zentrova
