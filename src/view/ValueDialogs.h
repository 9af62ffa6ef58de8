// ValueDialogs: the dialogs the 2D pattern window opens to ask for exact
// values (move distance and seam length, rectangle, dart, circle, scale,
// memo, line split) and for an image file, one operation each. Each answers
// whether the user accepted and fills the values only then. The installed
// one is not owned (the main window installs the program's dialogs); without
// one every question reads as cancelled.
// Lengths in millimetres. GUI thread only.
#pragma once

#include "core/Vector2.h"

#include <QString>

class QWidget;

namespace Sartorine {

class PatternEditor;

class ValueDialogs {
public:
    virtual ~ValueDialogs() = default;

    // Move by distance and seam length: in mode 6 ("Create Sewing Line") the
    // length only, in modes 7 and 14 the distance only.
    struct TranslateValues {
        float totalLength = 0.0f;
        float distance = 0.0f;
        bool keepOpen = false;
    };
    virtual bool AskTranslate(QWidget* parent, int toolMode, TranslateValues& values) = 0;
    // The preview goes round the editor's press point, or round the centre
    // when one is given.
    virtual bool AskRectangle(QWidget* parent, PatternEditor* editor, const QString& title,
                              bool keepProportions, const Vector2* centre, float& width,
                              float& height) = 0;
    // Up, left, down and right from the click.
    struct DartValues {
        float up = 100.0f;
        float left = 100.0f;
        float down = 100.0f;
        float right = 100.0f;
    };
    // The editor's preview follows the typed values (the press point is the
    // shape's); the editor may be null.
    virtual bool AskDart(QWidget* parent, PatternEditor* editor, DartValues& values) = 0;
    virtual bool AskCircle(QWidget* parent, PatternEditor* editor, float& diameter) = 0;
    // Percentages in and out, sizes in millimetres; the editor's preview
    // copies (or, in texture mode, its selection's texture) follow.
    virtual bool AskScale(QWidget* parent, PatternEditor* editor, bool textureMode,
                          const Vector2& sizes, Vector2& percentages) = 0;
    virtual bool AskMemo(QWidget* parent, QString& text) = 0;
    // Splits the editor's current line; the dialog previews on the editor.
    virtual bool AskLineLength(QWidget* parent, PatternEditor* editor, float firstLength,
                               float secondLength) = 0;
    // An existing file, or empty when cancelled.
    virtual QString AskOpenFile(QWidget* parent, const QString& title, const QString& folder,
                                const QString& filter) = 0;
};

// Null leaves none installed.
void SetValueDialogs(ValueDialogs* dialogs);
ValueDialogs& Dialogs();

} // namespace Sartorine
