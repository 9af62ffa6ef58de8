/*
 * Sorts argument lists by shape: how many elements there are, and which words stand at which
 * positions. ApplyCommandLineGate tries its accepted forms from the plainest to the most specific,
 * and the first that matches settles the answer. The list helpers work on the same layout, with
 * the program path at element 0.
 */
#include "app/startup/CommandLineGate.h"

#include "app/startup/AutomationAccess.h"

#include <QFileInfo>

namespace Sartorine {

namespace {

bool IsOneOf(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (text == QLatin1String(w)) return true;
    return false;
}

} // namespace

QStringList SplitArgumentList(const QString& message)
{
    // Empty parts must stay, since positions carry meaning: "app^-o^f^" gives four elements, the
    // last one empty, which TrimmedArgumentList drops.
    return message.split(QLatin1Char('^'), Qt::KeepEmptyParts);
}

QStringList TrimmedArgumentList(const QStringList& full)
{
    return full.isEmpty() ? full : QStringList(full.mid(0, full.size() - 1));
}

bool IsGraphicSwitchList(const QStringList& elements, int from)
{
    if (from >= elements.size()) return false;
    for (int k = from; k < elements.size(); k += 2) {
        // A switch without its value refuses the whole list: from 1, "app -Use_Shader true"
        // passes, while "app -Use_Shader" fails at k = 1.
        if (k + 1 >= elements.size()) return false;
        const QString& name = elements[k];
        const QString& value = elements[k + 1];
        if (name == QLatin1String("-View_Shadow") || name == QLatin1String("-Use_Shader")) {
            if (!IsOneOf(value, {"true", "false"})) return false;
        } else if (name == QLatin1String("-Anti_Aliasing")) {
            if (!IsOneOf(value, {"off", "2", "4", "8", "16", "32"})) return false;
        } else {
            return false;
        }
    }
    return true;
}

GateDecision ApplyCommandLineGate(const QStringList& collected, const QString& secret)
{
    GateDecision d;
    // The count includes the program path, so up to 2 means at most one argument, such as a file
    // to open.
    const int n = collected.size();
    if (n <= 2) {
        d.accept = true;
        return d;
    }
    if (IsGraphicSwitchList(collected, 1)) {
        d.accept = true;
        return d;
    }
    const bool unlocked = UnlocksAutomation(collected[1], secret);
    if (n == 3) {
        d.accept = unlocked;
        return d;
    }
    // Once these first two words match, the form alone decides: a wrong count returns refused and
    // never reaches the secret test at the end.
    if (AutomationBuilt() && n >= 5 && collected[1] == QLatin1String("-Test") &&
        IsOneOf(collected[2], {"-Install", "-Open", "-UI"})) {
        const QString& form = collected[2];
        const bool met =
            (form == QLatin1String("-Install") && n == 5) ||
            (form == QLatin1String("-Open") && n == 6 && IsExistingRegularFile(collected[5])) ||
            (form == QLatin1String("-UI") && n == 7);
        if (met) d.accept = d.testMode = d.autoAccept = true;
        return d;
    }
    if (AutomationBuilt() && n == 4 && collected[1] == QLatin1String("-Open_test") &&
        collected[2] == QLatin1String("-crashed") && IsExistingRegularFile(collected[3])) {
        d.accept = d.testMode = true;
        return d;
    }
    // At least four elements are left here: the program, the secret, one of these commands and its
    // first operand.
    d.accept = unlocked &&
               IsOneOf(collected[2], {"-o", "-i", "-Load_Avatar", "-Load_Cloth", "-Save_Image"});
    return d;
}

QStringList AbsoluteFileArguments(const QStringList& arguments)
{
    QStringList out;
    out.reserve(arguments.size());
    for (int k = 0; k < arguments.size(); ++k) {
        const QString& a = arguments[k];
        // A graphic switch's value stays as typed, even if a file bears its name.
        const bool value =
            k > 0 && IsOneOf(arguments[k - 1], {"-View_Shadow", "-Use_Shader", "-Anti_Aliasing"});
        const QFileInfo info(a);
        out << (!value && !a.isEmpty() && info.isFile() ? info.absoluteFilePath() : a);
    }
    return out;
}

} // namespace Sartorine
