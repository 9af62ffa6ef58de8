// PatternValueDialogs: the program's answers to the pattern window's value
// questions, installed by the main window for its life: each runs the
// program's own dialog. GUI thread only.
#pragma once

#include "view/ValueDialogs.h"

namespace Sartorine {

class PatternValueDialogs : public ValueDialogs {
public:
    bool AskTranslate(QWidget* parent, int toolMode, TranslateValues& values) override;
    // "Create Rectangle" (or the title), previewing on the editor.
    bool AskRectangle(QWidget* parent, PatternEditor* editor, const QString& title,
                      bool keepProportions, const Vector2* centre, float& width,
                      float& height) override;
    // "Create Dart" and "Create Circle", previewing on the editor.
    bool AskDart(QWidget* parent, PatternEditor* editor, DartValues& values) override;
    bool AskCircle(QWidget* parent, PatternEditor* editor, float& diameter) override;
    // "Transform", previewing on the editor; the typed percentages on OK.
    bool AskScale(QWidget* parent, PatternEditor* editor, bool textureMode, const Vector2& sizes,
                  Vector2& percentages) override;
    // "Memo Insertion", without a parent; the text is set only on OK.
    bool AskMemo(QWidget* parent, QString& text) override;
    bool AskLineLength(QWidget* parent, PatternEditor* editor, float firstLength,
                       float secondLength) override;
    QString AskOpenFile(QWidget* parent, const QString& title, const QString& folder,
                        const QString& filter) override;
};

} // namespace Sartorine
