/*
 * Builds three dark frames that style themselves: each constructor sets its object name, pins it
 * with KeepName, then sets a style sheet whose %1 selector is that name. The order matters, since
 * KeepName captures the name present at its call and the sheet reads it once.
 */
#include "app/widgets/STFrame.h"

namespace Sartorine {

namespace {
const char kInnerFramePattern[] =
    "border: 1px solid; border-color: %3; border-bottom-color: %4; border-right-color: %4;}";

// The style sheet selects the frame by its name: a form that renames the
// frame afterwards must not lose the style.
void KeepName(QFrame* frame)
{
    const QString name = frame->objectName();
    // A rename emits the signal, the lambda sets the old name back, and that emits once more; the
    // lambda's second setObjectName finds the name unchanged and emits nothing, so the recursion
    // ends there.
    QObject::connect(frame, &QObject::objectNameChanged, frame,
                     [frame, name] { frame->setObjectName(name); });
}
} // namespace

STOutterFrame::STOutterFrame(QWidget* parent) : QFrame(parent, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("frame_Outter"));
    KeepName(this);
    setStyleSheet(QStringLiteral("QFrame#%1 {background: %2; border: 1px solid %3;}")
                      .arg(objectName(), QStringLiteral("#2C2C2E"), QStringLiteral("#000000")));
}

STSubFrame::STSubFrame(QWidget* parent) : QFrame(parent, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("frame_Sub"));
    KeepName(this);
    setStyleSheet((QStringLiteral("QFrame#%1 {background-color: %2; ") +
                   QLatin1String(kInnerFramePattern))
                      .arg(objectName(), QStringLiteral("#1D1D1F"), QStringLiteral("#000000"),
                           QStringLiteral("#0C0C0D")));
}

STSubInnerFrame::STSubInnerFrame(QWidget* parent) : QFrame(parent, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("frame_SubInner"));
    KeepName(this);
    setStyleSheet((QStringLiteral("QFrame#%1 {background: %2; ") + QLatin1String(kInnerFramePattern))
                      .arg(objectName(), QStringLiteral("#202021"), QStringLiteral("#000000"),
                           QStringLiteral("#0C0C0D")));
}

} // namespace Sartorine
