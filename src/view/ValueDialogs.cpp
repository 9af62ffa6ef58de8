// The installed value dialogs the view asks; without any, every question
// reads as cancelled.
#include "view/ValueDialogs.h"

namespace Sartorine {

namespace {

// Each answer is a refusal and leaves the caller's values untouched, so a caller takes its cancel
// path and needs no null check on Dialogs().
class CancelledValueDialogs final : public ValueDialogs {
public:
    bool AskTranslate(QWidget*, int, TranslateValues&) override { return false; }
    bool AskRectangle(QWidget*, PatternEditor*, const QString&, bool, const Vector2*, float&,
                      float&) override
    {
        return false;
    }
    bool AskDart(QWidget*, PatternEditor*, DartValues&) override { return false; }
    bool AskCircle(QWidget*, PatternEditor*, float&) override { return false; }
    bool AskScale(QWidget*, PatternEditor*, bool, const Vector2&, Vector2&) override { return false; }
    bool AskMemo(QWidget*, QString&) override { return false; }
    bool AskLineLength(QWidget*, PatternEditor*, float, float) override { return false; }
    QString AskOpenFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
};

// Not owned: nothing here deletes it, so whoever installs it must install null or another one
// before destroying it.
ValueDialogs* gInstalledValueDialogs = nullptr;

} // namespace

void SetValueDialogs(ValueDialogs* dialogs) { gInstalledValueDialogs = dialogs; }

ValueDialogs& Dialogs()
{
    // Built on the first call and kept to the program's end. The pointer is read at each call, so
    // a kept reference does not follow a later SetValueDialogs.
    static CancelledValueDialogs cancelled;
    return gInstalledValueDialogs ? *gInstalledValueDialogs : cancelled;
}

} // namespace Sartorine
