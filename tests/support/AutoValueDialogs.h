// Value dialogs that answer by themselves, for the 2D window's tests: each
// call is recorded by name with the values it was opened with; accept says
// whether it answers OK, and the typed values are the ones set here (a
// value left unset keeps what the window proposed). Installed for a test's
// life.
#pragma once

#include "view/ValueDialogs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace VstTest {

class AutoValueDialogs : public Sartorine::ValueDialogs {
public:
    AutoValueDialogs() { Sartorine::SetValueDialogs(this); }
    ~AutoValueDialogs() override { Sartorine::SetValueDialogs(nullptr); }
    AutoValueDialogs(const AutoValueDialogs&) = delete;
    AutoValueDialogs& operator=(const AutoValueDialogs&) = delete;

    bool AskTranslate(QWidget*, int mode, TranslateValues& values) override
    {
        calls << QStringLiteral("translate %1 %2 %3")
                     .arg(mode)
                     .arg(double(values.totalLength))
                     .arg(double(values.distance));
        if (accept && typedLength) values.totalLength = *typedLength;
        if (accept && typedDistance) values.distance = *typedDistance;
        return Answer();
    }
    bool AskRectangle(QWidget*, Sartorine::PatternEditor*, const QString& title, bool keep,
                      const Sartorine::Vector2* centre, float& width, float& height) override
    {
        rectangleCentre = centre ? std::optional<Sartorine::Vector2>(*centre) : std::nullopt;
        calls << QStringLiteral("rectangle %1 %2 %3 %4")
                     .arg(title)
                     .arg(double(width))
                     .arg(double(height))
                     .arg(keep ? "kept" : "free");
        if (!accept) return false;
        if (size) {
            width = size->first;
            height = size->second;
        }
        return true;
    }
    bool AskDart(QWidget*, Sartorine::PatternEditor*, DartValues& values) override
    {
        calls << QStringLiteral("dart");
        if (!accept) return false;
        if (dart) values = *dart;
        return true;
    }
    bool AskCircle(QWidget*, Sartorine::PatternEditor*, float& diameter) override
    {
        calls << QStringLiteral("circle %1").arg(double(diameter));
        if (!accept) return false;
        if (this->diameter) diameter = *this->diameter;
        return true;
    }
    bool AskScale(QWidget*, Sartorine::PatternEditor*, bool textureMode,
                  const Sartorine::Vector2& sizes,
                  Sartorine::Vector2& percentages) override
    {
        calls << (textureMode ? QStringLiteral("texture scale") : QStringLiteral("scale"));
        shownScale = {sizes, percentages};
        if (accept && typedPercentages) percentages = *typedPercentages;
        return Answer();
    }
    bool AskMemo(QWidget*, QString& text) override
    {
        calls << QStringLiteral("memo");
        if (!accept) return false;
        text = memo;
        return true;
    }
    bool AskLineLength(QWidget*, Sartorine::PatternEditor* editor, float first,
                       float second) override
    {
        calls << QStringLiteral("line length %1 %2").arg(double(first)).arg(double(second));
        // What the user's typing previews on the editor.
        if (split && editor) split(*editor);
        return Answer();
    }
    QString AskOpenFile(QWidget*, const QString& title, const QString& folder,
                        const QString& filter) override
    {
        calls << QStringLiteral("open %1").arg(title);
        openedFolder = folder;
        openedFilter = filter;
        return accept ? file : QString();
    }

    bool accept = true;
    std::optional<std::pair<float, float>> size;
    // The explicit centre the last rectangle question was given.
    std::optional<Sartorine::Vector2> rectangleCentre;
    std::optional<DartValues> dart;
    std::optional<float> diameter;
    // The length typed into the moving-distance dialog's length field.
    std::optional<float> typedLength;
    // The distance typed in modes 7 and 14.
    std::optional<float> typedDistance;
    // The scale dialog's answer, and the sizes and percentages it was
    // opened with.
    std::optional<Sartorine::Vector2> typedPercentages;
    std::pair<Sartorine::Vector2, Sartorine::Vector2> shownScale;
    std::function<void(Sartorine::PatternEditor&)> split;
    QString memo;
    QString file;
    QString openedFolder;
    QString openedFilter;
    QStringList calls;

private:
    bool Answer() const { return accept; }
};

} // namespace VstTest
