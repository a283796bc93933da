/*
 * Builds the album commands' policy for a non-JPEG picture: a callable that asks a Yes/No question
 * showing only the file's name, and returns true only for Yes.
 */
#include "features/albums/ConversionQuestion.h"

#include "util/Prompter.h"

#include <QFileInfo>

namespace zentrova {

ExifTagUtil::ConversionPolicy askToConvert(Prompter& prompter)
{
    // The prompter is captured by reference, so it must outlive every copy of the returned policy.
    return [&prompter](const QString& file) {
        return prompter.confirm(QStringLiteral("Invalid File Type Dialog"),
                                QStringLiteral("The file:\n\n") + QFileInfo(file).fileName() + QStringLiteral("\n\n")
                                    + QStringLiteral("Is not a JPEG file and cannot be tagged.\n")
                                    + QStringLiteral("Would you like to convert it?\n\n"),
                                Prompt::Buttons::YesNo)
            == Prompter::YES;
    };
}

} // namespace zentrova
