#include "app/dialogs/PatternValueDialogs.h"

#include "app/dialogs/DialogCreateRectangle.h"
#include "app/dialogs/DialogEditScale.h"
#include "app/dialogs/DialogSetLineLength.h"
#include "app/dialogs/DialogTranslate.h"
#include "app/dialogs/FileDialog.h"
#include "app/dialogs/InsertMemoDlg.h"
#include "app/dialogs/ShapeSizeDialogs.h"

#include <QDoubleSpinBox>
#include <QPlainTextEdit>

namespace Sartorine {

bool PatternValueDialogs::AskTranslate(QWidget* parent, int toolMode, TranslateValues& values)
{
    DialogTranslate dialog(parent, values.totalLength, values.distance, toolMode, values.keepOpen);
    if (dialog.exec() != QDialog::Accepted) return false;
    values.totalLength = dialog.m_TotalLength;
    values.distance = dialog.m_Distance;
    values.keepOpen = dialog.m_ShiftPressed;
    return true;
}

bool PatternValueDialogs::AskRectangle(QWidget* parent, PatternEditor* editor, const QString& title,
                                       bool keepProportions, const Vector2* centre, float& width,
                                       float& height)
{
    DialogCreateRectangle dialog(parent, title, editor, width, height, keepProportions, centre,
                                 centre != nullptr);
    if (dialog.exec() != QDialog::Accepted) return false;
    width = float(dialog.m_Width);
    height = float(dialog.m_Height);
    return true;
}

bool PatternValueDialogs::AskDart(QWidget* parent, PatternEditor* editor, DartValues& values)
{
    Dialog_Create_Dart dialog(parent, QString(), editor);
    if (dialog.exec() != QDialog::Accepted) return false;
    values.up = float(dialog.m_TopHeight);
    values.left = float(dialog.m_LeftWidth);
    values.down = float(dialog.m_BottomHeight);
    values.right = float(dialog.m_RightWidth);
    return true;
}

bool PatternValueDialogs::AskCircle(QWidget* parent, PatternEditor* editor, float& diameter)
{
    DialogCreateCircle dialog(parent, diameter, QString(), editor);
    if (dialog.exec() != QDialog::Accepted) return false;
    diameter = dialog.m_Diameter;
    return true;
}

bool PatternValueDialogs::AskScale(QWidget* parent, PatternEditor* editor, bool textureMode,
                                   const Vector2& sizes, Vector2& percentages)
{
    const float given[2] = {percentages.x, percentages.y};
    const float dimensions[2] = {sizes.x, sizes.y};
    DialogEditScale dialog(parent, editor, given, dimensions, textureMode);
    if (dialog.exec() != QDialog::Accepted) return false;
    percentages = Vector2(float(dialog.per_Width->value()), float(dialog.per_Height->value()));
    return true;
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
    DialogSetLineLength dialog(parent, editor, firstLength, secondLength);
    return dialog.exec() == QDialog::Accepted;
}

QString PatternValueDialogs::AskOpenFile(QWidget* parent, const QString& title,
                                         const QString& folder, const QString& filter)
{
    return FileDialog::GetOpenFileName(parent, title, folder, filter);
}

} // namespace Sartorine
