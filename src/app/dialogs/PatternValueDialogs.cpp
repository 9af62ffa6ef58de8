#include "app/dialogs/PatternValueDialogs.h"

#include "app/dialogs/InsertMemoDlg.h"

#include <QPlainTextEdit>

namespace Sartorine {

bool PatternValueDialogs::AskTranslate(QWidget* parent, int toolMode, TranslateValues& values)
{
    return StandInValueDialogs().AskTranslate(parent, toolMode, values);
}

bool PatternValueDialogs::AskRectangle(QWidget* parent, const QString& title, bool keepProportions,
                                       float& width, float& height)
{
    return StandInValueDialogs().AskRectangle(parent, title, keepProportions, width, height);
}

bool PatternValueDialogs::AskDart(QWidget* parent, DartValues& values)
{
    return StandInValueDialogs().AskDart(parent, values);
}

bool PatternValueDialogs::AskCircle(QWidget* parent, float& diameter)
{
    return StandInValueDialogs().AskCircle(parent, diameter);
}

bool PatternValueDialogs::AskScale(QWidget* parent, bool textureMode, const Vector2& sizes,
                                   Vector2& percentages)
{
    return StandInValueDialogs().AskScale(parent, textureMode, sizes, percentages);
}

bool PatternValueDialogs::AskMemo(QWidget*, QString& text)
{
    InsertMemoDlg dialog;
    if (dialog.exec() != QDialog::Accepted) return false;
    text = dialog.plainTextEdit->toPlainText();
    return true;
}

bool PatternValueDialogs::AskLineLength(QWidget* parent, PatternEditor* editor, float firstLength,
                                        float secondLength)
{
    return StandInValueDialogs().AskLineLength(parent, editor, firstLength, secondLength);
}

QString PatternValueDialogs::AskOpenFile(QWidget* parent, const QString& title,
                                         const QString& folder, const QString& filter)
{
    return StandInValueDialogs().AskOpenFile(parent, title, folder, filter);
}

} // namespace Sartorine
